#pragma once
// One coin of a coin pile: an interaction area on the coin's object (which also carries a
// rigid body and a box collider). Standing on a coin of a collectible pile collects every
// collectible pile of the shop; JumpCoin is the flight of one coin onto the player.
#include <memory>

#include "player/I_Interactive.h"

namespace easel::game {

class CoinParent;
struct CoinPileFlight;

class Coin : public I_Interactive {
public:
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kRiseScale = 1.5f;
    static constexpr float kJumpPower = 2.0f;

    Ref<CoinParent> coinParent;  // the pile on the parent object, found before the first frame

    // Collects every collectible pile (last found first) unless this coin's pile is not
    // collectible or a collection is already running (the player's cashFull).
    void OnInteractionStay() override;
    // The flight: the coin leaves its pile for the player's child 0, rises by a random offset
    // (x, z in [-1.5, 1.5], y in [2, 5]) growing to 1.5x over 0.5 s, then jumps onto the
    // player in `jumpTime` seconds shrinking to half; as it lands `_coinAmount` is credited
    // to the wallet with a clink whose pitch rises with each coin of the pile.
    void JumpCoin(float jumpTime, int _coinAmount);

    void Start() override;

private:
    void Land(int coinAmount, const std::shared_ptr<CoinPileFlight>& flight);
};

}  // namespace easel::game
