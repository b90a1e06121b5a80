#include "customers/CoinParent.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/core/Log.h"
#include "player/I_Interactive.h"

#include <algorithm>
#include <string>

#include "customers/Coin.h"
#include "customers/FloatingLabel.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SoundPlayer.h"
#include "platform/render/WorldText.h"
#include "player/Player.h"
#include "services/AdsManager.h"

namespace easel::game {

CoinSplit SplitPileWorth(int total, int coinCount) {
    CoinSplit s;
    s.total = total;
    if (coinCount <= 0) {
        s.atOnce = total;
        return s;
    }
    s.perCoin = total / coinCount;
    s.atOnce = total - s.perCoin * coinCount;
    return s;
}

int CoinParent::liveCoinCount() const {
    int n = 0;
    for (const auto& c : coins)
        if (c && c->GetComponent<Coin>()) ++n;
    return n;
}

CoinSplit CoinParent::Split() const {
    int total = kCustomerPileWorth;
    if (isGold)
        total = extra_Coin;
    else if (levelStartMoney != 0)
        total = levelStartMoney;
    return SplitPileWorth(total, liveCoinCount());
}

void CoinParent::Awake() {
    // A copy shares nothing with its template: each pile pays its own pulse.
    flight_ = std::make_shared<CoinPileFlight>();
}

void CoinParent::OnEnable() { JoinList(*this, listed_); }
void CoinParent::OnDisable() { listed_.Leave(); }

void CoinParent::ActivatePhysics() {
    for (const auto& c : coins) {
        if (!c) continue;
        if (Rigidbody* rb = c->GetComponent<Rigidbody>()) {
            rb->isKinematic = false;
            rb->SetAngularVelocity(Vec3(0));
        }
    }
    falling_ = true;
}

void CoinParent::ActivateConfetti() {
    if (!coinConfettiParticlePrefab || coins.empty() || !coins.front()) return;
    Transform& first = coins.front()->transform();
    Instantiate(*coinConfettiParticlePrefab, first.position(), Quat(1, 0, 0, 0), &first);
}

void CoinParent::SetCollectibleTrue(float time) { StartRoutine(CollectibleAfter(time)); }

bool CoinParent::CoinsAtRest() const {
    for (const auto& c : coins) {
        if (!c) continue;
        const Rigidbody* rb = c->GetComponent<Rigidbody>();
        if (rb && !rb->isKinematic && !rb->IsSleeping() && glm::length(rb->velocity()) > kRestSpeed) return false;
    }
    return true;
}

bool CoinParent::SurfaceBelow(Vec3& point) const {
    PhysicsWorld* physics = PhysicsWorld::Of(*this);
    if (!physics) return false;
    const LayerMask solids = kAllLayers & ~LayerBit(kInteractionLayer) & ~LayerBit(kPlayerLayer);
    // Only the shop itself counts (a static collider): not what a person carries past.
    for (const RaycastHit& hit : physics->SphereCastAll(transform().position(), 0, Vec3(0, -1, 0), kInfiniteDistance, solids,
                                                        QueryTriggers::Ignore))
        if (hit.collider && !hit.rigidbody) {
            point = hit.point;
            return true;
        }
    return false;
}

namespace {
// Half the coin's thinnest extent (world units): a coin lying on a surface has its centre at
// least this far above it.
float HalfThickness(const GameObject& coin) {
    const auto* box = coin.GetComponent<BoxCollider>();
    const Vec3 s = glm::abs((box ? box->size() : Vec3(1)) * coin.transform().lossyScale());
    return 0.5f * std::min({s.x, s.y, s.z});
}
}  // namespace

bool CoinParent::IsLost(const GameObject& coin, bool settled) const {
    const Vec3 root = transform().position();
    const Vec3 at = coin.transform().position();
    if (at.y <= root.y - kLostBelowRoot) return true;
    if (!settled) return false;
    const PhysicsWorld* physics = PhysicsWorld::Of(*this);
    if (!physics) return false;
    const LayerMask solids = kAllLayers & ~LayerBit(kInteractionLayer) & ~LayerBit(kPlayerLayer);
    const float top = std::max(root.y, at.y) + kSurfaceProbeAboveRoot;
    RaycastHit hit;
    if (!physics->RaycastFixed(Vec3(at.x, top, at.z), Vec3(0, -1, 0), hit, top - (root.y - kLostBelowRoot), solids))
        return true;
    // The coins landing on the bottom coin press it a little into the floor, and the pile may
    // come to rest before the physics has pushed it back out: only a coin buried whole is lost.
    return at.y < hit.point.y - HalfThickness(coin);
}

int CoinParent::PutBackLostCoins(bool settled) {
    int n = 0;
    Vec3 surface(0);
    bool found = false;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        GameObject* c = coins[i].get();
        if (!c || !IsLost(*c, settled)) continue;
        if (!found && !(found = SurfaceBelow(surface))) return n;
        // Stacked a little apart, as a pile lies, so that the coins do not start inside each other.
        const float k = static_cast<float>(i);
        c->transform().SetPositionAndRotation(surface + Vec3(0.03f * k, 0.05f + 0.08f * k, 0.02f * k), Quat(1, 0, 0, 0));
        if (Rigidbody* rb = c->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vec3(0));
            rb->SetAngularVelocity(Vec3(0));
        }
        Log::Warning("coin pile " + gameObject().name + ": " + c->name + " lay under the floor or off it; put back beside the pile");
        ++n;
    }
    return n;
}

Routine CoinParent::CollectibleAfter(float time) {
    co_await WaitSeconds{time};
    // Coins still falling or tumbling (they met a person on the way down) would be frozen in
    // the air, above the player's feet where the detector finds nothing: a pile nobody can
    // collect. They wait until they lie still two frames in a row (a coin at the top of a
    // bounce is still for a moment), for at most kSettleSeconds more.
    int stillFrames = CoinsAtRest() ? 1 : 0;
    for (float waited = 0; stillFrames < 2 && waited < kSettleSeconds; waited += Time::deltaTime()) {
        co_await WaitFrame{};
        if (PutBackLostCoins(false) > 0) stillFrames = 0;
        else stillFrames = CoinsAtRest() ? stillFrames + 1 : 0;
    }
    PutBackLostCoins(true);
    isCollectible = true;
    // The settled coins stop being bodies: the player walking up would otherwise shove them
    // ahead and never stand on one. As triggers they are still found by the player's detector.
    for (const auto& c : coins) {
        if (!c) continue;
        if (Rigidbody* rb = c->GetComponent<Rigidbody>()) rb->isKinematic = true;
        if (Collider* col = c->GetComponent<Collider>()) col->SetTrigger(true);
    }
}

void CoinParent::Update() {
    // The clink as the dropped coins hit the desk: the first coin was falling and has stopped.
    if (!falling_ || clinked_ || coins.empty() || !coins.front()) return;
    const Rigidbody* rb = coins.front()->GetComponent<Rigidbody>();
    if (!rb) return;
    const float vy = rb->velocity().y;
    if (vy < -1.0f) fallSeen_ = true;
    if (fallSeen_ && vy > -0.3f) {
        clinked_ = true;
        PlaySound(isGold ? "coinTumbleGold" : "coinTumble", 0.8f);
    }
}

void CoinParent::CollectCoin() {
    isCollectible = false;
    const CoinSplit split = Split();
    collected.Raise(split.total);
    if (!isGold && levelStartMoney != 0 && extraCoinFeedBackPrefab) {
        GameObject* label = Instantiate(*extraCoinFeedBackPrefab, transform().position(), Quat(1, 0, 0, 0));
        if (label && label->transform().childCount() > 0)
            if (auto* text = label->transform().GetChild(0)->gameObject().GetComponent<WorldText>())
                text->text = PlusCoins(split.total);
    }
    for (auto it = coins.rbegin(); it != coins.rend(); ++it) {
        GameObject* c = it->get();
        Coin* coin = c ? c->GetComponent<Coin>() : nullptr;
        if (!coin) continue;
        // A flying coin touches nothing: besides being a trigger its collider leaves the
        // physics altogether, so a hundred coins converging on the player cost no contact or
        // trigger tests.
        if (auto* box = c->GetComponent<BoxCollider>()) {
            box->SetTrigger(true);
            box->SetEnabled(false);
        }
        if (auto* rb = c->GetComponent<Rigidbody>()) {
            rb->useGravity = false;
            rb->isKinematic = true;
        }
        coin->JumpCoin(jumpTime, split.perCoin);
        jumpTime += kJumpTimeStep;
    }
    InvokeAfter(0.05f, [this] { CoinFinish(); });
    if (split.atOnce != 0 && Player::Instance) Player::Instance->PlayerCoinIncrease(split.atOnce);
}

void CoinParent::RiseHaptic(CoinPileFlight& flight) {
    if (flight.hapticRise) return;
    flight.hapticRise = true;
    Services::haptics().Medium();
}

void CoinParent::CoinFinish() {
    if (AdsManager::instance) AdsManager::instance->TryToShowInterstitialAd();
    Destroy(&gameObject());
}

void CoinParent::CollectEveryCollectiblePile() {
    Player* player = Player::Instance.get();
    if (!player || player->cashFull) return;
    player->cashFull = true;
    // The listed piles, in the order a walk of the scene finds them (a touch per coin stay: no walk).
    const std::vector<CoinParent*> piles = ListedInOrder<CoinParent>();
    std::vector<Ref<CoinParent>> refs(piles.begin(), piles.end());
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (*it && (*it)->isCollectible) (*it)->CollectCoin();
    player->cashFull = false;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<CoinParent>("CoinParent");
    Fields<CoinParent>()
        .Field("coins", &CoinParent::coins)
        .Field("isCollectible", &CoinParent::isCollectible)
        .Field("jumpTime", &CoinParent::jumpTime)
        .Field("coinConfettiParticlePrefab", &CoinParent::coinConfettiParticlePrefab)
        .Field("isGold", &CoinParent::isGold)
        .Field("extra_Coin", &CoinParent::extra_Coin)
        .Field("levelStartMoney", &CoinParent::levelStartMoney)
        .Field("extraCoinFeedBackPrefab", &CoinParent::extraCoinFeedBackPrefab);
});

}  // namespace easel::game
