#pragma once
// The desk's money tray, where the customers' coin piles land: standing on it counts as
// touching a coin, so the player need not find one small coin among the tumbled ones. Like a
// coin's touch it collects every collectible pile of the shop at once; a pile still settling
// waits, as it does under a coin.
#include "player/I_Interactive.h"

namespace easel::game {

class CoinTray : public I_Interactive {
public:
    void OnInteractionStay() override;
};

}  // namespace easel::game
