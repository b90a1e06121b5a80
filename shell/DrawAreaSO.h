#pragma once
// A draw area's unlock progress (same shape as the artist area's).
#include "platform/data/DataAsset.h"

namespace easel::game {

class DrawAreaSO : public DataAsset {
public:
    bool DrawAreaParentisActive = false;  // unlocked
    int DrawAreaParentOpeningMoney = 0;   // coins still to pay
    int StartMoney = 0;                   // the full price, captured from the opening money
    bool MoneySync = false;               // StartMoney has been captured
};

}  // namespace easel::game
