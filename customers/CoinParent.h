#pragma once
// A pile of coins a paying customer leaves on the cash desk (or one placed in a level). Every
// coin is a child object with a Coin area, a rigid body and a box collider. Dropped piles
// tumble under gravity, become collectible a moment later, and the first touch of any coin
// of a collectible pile collects every collectible pile of the shop: each coin rises beside
// the player and jumps onto them, crediting its share of the pile's worth as it lands.
//
// Worth of a pile (coins):
//   gold (a VIP's payment)        extra_Coin
//   levelStartMoney != 0          levelStartMoney
//   otherwise                     25
// The worth is split over the pile's actual coins: each coin carries worth / coins (integer
// division) and the remainder is credited at once when collection starts, so a pile of any
// size pays exactly its worth (a pile without coins pays it all at once).
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Signal.h"
#include "platform/data/ContentTemplateRef.h"

namespace easel::game {

// How a pile's worth is paid out; see the header comment.
struct CoinSplit {
    int total = 0;     // coins the pile is worth
    int perCoin = 0;   // credited as each coin lands
    int atOnce = 0;    // credited when collection starts
};
CoinSplit SplitPileWorth(int total, int coinCount);

// State a pile's flying coins still need after the pile's own object is gone.
struct CoinPileFlight {
    bool hapticRise = false;  // the pile's one medium pulse has been given
    int landed = 0;           // coins of this pile landed so far (raises the clink's pitch)
};

class CoinParent : public Behaviour {
public:
    static constexpr int kCustomerPileWorth = 25;
    static constexpr float kJumpTimeStep = 0.06f;     // seconds added to jumpTime per coin
    static constexpr int kTweenCapacity = 2000;       // simultaneous tweens asked for by coins
    static constexpr int kSequenceCapacity = 1000;
    static constexpr float kRestSpeed = 0.25f;     // world units per second: a dropped coin lies still
    static constexpr float kSettleSeconds = 5.0f;  // longest wait for the coins to lie still
    // A dropped coin is lost when it lies under the shop: its centre below the top of the
    // first fixed surface straight under it (through the floor, or inside the desk or a wall:
    // by more than half the coin's thickness, so that the coin is buried whole: one lying on a
    // surface has its centre above it, or a little below while the coins that landed on it
    // press it in), no fixed surface under it at all (off the floor's edge), or
    // this far below its pile's root (world units; the landing jump leaves the coins about 2
    // above the desk's tray). A lost coin is put back onto the first static surface under the
    // root, where the player collects the pile.
    static constexpr float kLostBelowRoot = 4.0f;
    // The surface under a coin is looked for from this high above the root, above the desk,
    // the shelves and the walls, so that a coin inside one of them sees its top.
    static constexpr float kSurfaceProbeAboveRoot = 4.0f;

    std::vector<Ref<GameObject>> coins;   // the pile's coins; authored
    bool isCollectible = false;           // authored on level piles; set once a dropped pile settles
    float jumpTime = 0.3f;                // flight time of the next coin onto the player, seconds
    TemplateRef coinConfettiParticlePrefab;  // confetti made when the pile is dropped; authored
    bool isGold = false;                  // a VIP's payment; authored on the gold pile template
    int extra_Coin = 0;                   // the VIP's price given at the drop; 0 for a normal customer
    int levelStartMoney = 0;              // worth of a pile placed in a level; authored
    TemplateRef extraCoinFeedBackPrefab;  // label shown when a level pile is collected; may be absent

    // The pile's worth and how it is paid out.
    CoinSplit Split() const;
    int liveCoinCount() const;

    // The dropped pile's coins stop being kinematic and fall (angular velocity zeroed).
    void ActivatePhysics();
    // A copy of the confetti template at the first coin, as its child.
    void ActivateConfetti();
    // Waits `time` seconds and then until the dropped coins lie still (below kRestSpeed two
    // frames in a row, at most kSettleSeconds more), then makes the pile collectible and its
    // coins still triggers. Run by the pile itself, so that it does not depend on the
    // customer who dropped it staying in the shop. A coin that meanwhile falls kLostBelowRoot
    // below the root (through the floor, off its edge) is put back onto the surface under the
    // root, still, and settles again; once the pile settles, a coin lost in any other way
    // (under the floor however little, inside furniture, over no floor) is put back there too.
    void SetCollectibleTrue(float time);
    // Collection of this pile (a coin's stay): the coins fly to the player.
    // A touch of the shop's money: every collectible pile of the scene is collected, once per
    // touch (the player's cashFull guards against the touch reaching itself again).
    static void CollectEveryCollectiblePile();
    void CollectCoin();
    // The medium pulse, once per pile (the flying coins call it when their rise ends, also
    // after the pile's object is gone).
    static void RiseHaptic(CoinPileFlight& flight);
    void RiseHaptic() { RiseHaptic(*flight_); }
    // After collection: an interstitial may be shown, then the pile's object goes.
    void CoinFinish();

    // The pile's one medium pulse has been given.
    bool hapticRise() const { return flight_->hapticRise; }
    // Shared with the pile's flying coins, which outlive the pile's object.
    const std::shared_ptr<CoinPileFlight>& flight() const { return flight_; }

    // Raised with a pile's worth when its collection starts (play tests, analytics).
    static inline Signal<int> collected;

    void Awake() override;
    void Update() override;
    // Every enabled pile is in its engine's list (ListedInOrder<CoinParent>), for the
    // scripted players that look for a pile to collect every frame.
    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
    Routine CollectibleAfter(float time);
    bool CoinsAtRest() const;  // every coin that is still a moving body has stopped
    // The first static surface straight below the pile's root, if any (people, what they
    // carry, coins and interaction areas left out).
    bool SurfaceBelow(Vec3& point) const;
    // Whether a coin is lost (see kLostBelowRoot). Asks the world as the last step left it
    // (PhysicsWorld::RaycastFixed): a query that applied the scene's pending changes between
    // two steps would alter the later steps of a pile that has lost nothing.
    // Until the pile settles (`settled` false) only a coin kLostBelowRoot down is lost: one
    // that sinks into the floor under the coins landing on it mostly comes back out, pushed by
    // the physics. Once settled, the coins are about to be frozen where they lie, and every
    // rule counts.
    bool IsLost(const GameObject& coin, bool settled) const;
    // Puts every lost coin back onto the surface under the root; returns how many. Looks for
    // that surface only when a coin is lost.
    int PutBackLostCoins(bool settled);
    bool falling_ = false;   // the dropped coins are on their way down (for the clink)
    bool fallSeen_ = false;
    bool clinked_ = false;
    std::shared_ptr<CoinPileFlight> flight_ = std::make_shared<CoinPileFlight>();
};

}  // namespace easel::game
