#pragma once
// The next-level gate's progress (same shape as the artist area's): paying it down wins the level.
#include "platform/data/DataAsset.h"

namespace easel::game {

class NextLevelDataSO : public DataAsset {
public:
    bool NextLevelisActive = false;  // paid and opened
    int NextLevelOpeningMoney = 0;   // coins still to pay
    int StartMoney = 0;              // the full price, captured from the opening money
    bool MoneySync = false;          // StartMoney has been captured
};

}  // namespace easel::game
