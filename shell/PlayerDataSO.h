#pragma once
// The player's progress: the wallet and the carrying-capacity level. One asset, referred to
// by Player. Only the wallet operations of Player change playerCoin.
#include "platform/data/DataAsset.h"

namespace easel::game {

class PlayerDataSO : public DataAsset {
public:
    int playerCoin = 0;         // coins the player holds
    int playerLevelNumber = 0;  // index into PlayerCapacity / PlayerLevelUpMoney of the level's economy

    // A negative capacity level from a save is set to 0 (the upper end depends on the level's
    // economy, whose readers hold on to the table's last entry).
    void CheckLoadedValues(std::vector<std::string>& problems) override;
};

}  // namespace easel::game
