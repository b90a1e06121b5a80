#pragma once
// The player's progress: the wallet and the carrying-capacity level. One asset, referred to
// by Player. Only the wallet operations of Player change playerCoin.
#include "platform/data/DataAsset.h"

namespace easel::game {

class PlayerDataSO : public DataAsset {
public:
    int playerCoin = 0;         // coins the player holds
    int playerLevelNumber = 0;  // index into PlayerCapacity / PlayerLevelUpMoney of the level's economy
};

}  // namespace easel::game
