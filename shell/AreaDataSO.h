#pragma once
// A plain unlockable area (decoration, space). It has no captured start price and is not
// touched by the level reset.
#include "platform/data/DataAsset.h"

namespace easel::game {

class AreaDataSO : public DataAsset {
public:
    bool isAreaActive = false;  // unlocked
    int AreaOpeningMoney = 0;   // coins still to pay; the authored full price at first
};

}  // namespace easel::game
