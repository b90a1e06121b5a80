#include "customers/ShopLoopBot.h"

#include <algorithm>
#include <limits>

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerPoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "player/I_Interactive.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"
#include "products/ArtistAreaParent.h"
#include "products/PlayerStackManager.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"

namespace easel::game {
namespace {

Player* ThePlayer() { return Player::Instance.get(); }

Vec3 PlayerAt() { return ThePlayer() ? ThePlayer()->transform().position() : Vec3(0); }

template <class T>
T* Nearest(const std::vector<T*>& items, const Vec3& from, const auto& where) {
    T* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (T* t : items) {
        const float d = math::GroundDistance(where(*t), from);
        if (d < bestD) {
            bestD = d;
            best = t;
        }
    }
    return best;
}

CoinParent* CollectiblePile() {
    std::vector<CoinParent*> piles;
    for (CoinParent* p : FindObjectsOfType<CoinParent>())
        if (p->isCollectible && p->liveCoinCount() > 0) piles.push_back(p);
    return Nearest(piles, PlayerAt(), [](const CoinParent& p) {
        for (const auto& c : p.coins)
            if (c) return c->transform().position();
        return p.transform().position();
    });
}

Vec3 CoinOf(const CoinParent& p) {
    for (const auto& c : p.coins)
        if (c) return c->transform().position();
    return p.transform().position();
}

// Customers standing at the desk while nobody else serves it: how many, and the longest any
// of them has stood there (its stay timer).
struct Waiting {
    int count = 0;
    float longest = 0;
    bool atPaymentPoint = false;
};
Waiting CustomersWaiting() {
    Waiting w;
    const Cash* desk = FindObjectOfType<Cash>();
    if (!desk) return w;
    if (desk->cashier && (!ThePlayer() || desk->cashier.get() != &ThePlayer()->gameObject())) return w;
    for (CustomerAI* c : FindObjectsOfType<CustomerAI>()) {
        if (c->customerState != CustomerState::Pay || !c->myCustomerCashPoint) continue;
        if (math::GroundDistance(c->transform().position(), c->myCustomerCashPoint->transform().position()) >= 1.0f) continue;
        ++w.count;
        w.longest = std::max(w.longest, c->interactionStayTime);
        w.atPaymentPoint = w.atPaymentPoint || c->myCustomerCashPoint->isPaymentPoint;
    }
    return w;
}
bool CustomerWaiting() { return CustomersWaiting().atPaymentPoint; }

PlayerStackManager* Stack() { return ThePlayer() ? ThePlayer()->gameObject().GetComponent<PlayerStackManager>() : nullptr; }

ShelfInteractionArea* FreeShelfArea() {
    std::vector<ShelfInteractionArea*> areas;
    for (ShelfInteractionArea* a : FindObjectsOfType<ShelfInteractionArea>())
        if (a->GroupUnlocked() && a->FirstFreeShelf()) areas.push_back(a);
    return Nearest(areas, PlayerAt(), [](const ShelfInteractionArea& a) { return a.transform().position(); });
}

StackArea* StockedPile() {
    std::vector<StackArea*> piles;
    for (StackArea* p : FindObjectsOfType<StackArea>())
        if (p->count() > 0) piles.push_back(p);
    return Nearest(piles, PlayerAt(), [](const StackArea& p) { return p.transform().position(); });
}

// While no area of kind T is open: the cheapest locked one the wallet pays for.
template <class T>
LockedArea* FirstPurchase(int wallet) {
    const std::vector<T*> all = FindObjectsOfType<T>(true);
    if (std::any_of(all.begin(), all.end(), [](const T* a) { return a->IsUnlocked(); })) return nullptr;
    LockedArea* best = nullptr;
    for (T* a : all)
        if (a->gameObject().activeInHierarchy() && a->OpeningMoney() <= wallet && (!best || a->OpeningMoney() < best->OpeningMoney()))
            best = a;
    return best;
}

Vec3 ZoneOf(const Component& owner) {
    if (const I_Interactive* zone = owner.gameObject().GetComponentInChildren<I_Interactive>()) return zone->transform().position();
    return owner.transform().position();
}

}  // namespace

void ShopLoopBot::Start() { started_ = Time::time(); }

void ShopLoopBot::Begin(Errand e, const Vec3& goal, const std::string& line) {
    errand_ = e;
    goal_ = goal;
    elapsed_ = 0;
    still_ = 0;
    sidestep_ = 0;
    ++counts_[static_cast<int>(e)];
    if (!line.empty()) Log::Info("bot: " + line);
}

void ShopLoopBot::Decide() {
    target_.reset();
    const int wallet = ThePlayer() ? ThePlayer()->wallet() : 0;
    PlayerStackManager* stack = Stack();
    if (CoinParent* pile = CollectiblePile()) {
        target_ = pile;
        Begin(Errand::Collect, CoinOf(*pile), "collect, wallet " + std::to_string(wallet));
        return;
    }
    const CashierInteractionArea* serve = FindObjectOfType<CashierInteractionArea>();
    // Like a shopkeeper with other work, it lets a short queue form before it serves.
    const Waiting waiting = CustomersWaiting();
    if (serve && waiting.atPaymentPoint && (waiting.count >= queueBeforeServing || waiting.longest >= waitBeforeServing)) {
        Begin(Errand::Serve, serve->transform().position(), "serve");
        return;
    }
    if (stack && stack->carriedCount() > 0)
        if (ShelfInteractionArea* area = FreeShelfArea()) {
            target_ = area;
            Begin(Errand::Stock, area->transform().position(), "stock " + area->transform().parent()->gameObject().name);
            return;
        }
    if (stack && !stack->full())
        if (StackArea* pile = StockedPile()) {
            target_ = pile;
            Begin(Errand::Take, pile->transform().position(), "take from " + pile->gameObject().name);
            return;
        }
    LockedArea* buy = FirstPurchase<ArtistAreaParent>(wallet);
    if (!buy) buy = FirstPurchase<ShelfParent>(wallet);
    if (buy) {
        target_ = buy;
        Begin(Errand::Buy, ZoneOf(*buy), "buy " + buy->gameObject().name + " (price " + std::to_string(buy->OpeningMoney()) +
                                             ", wallet " + std::to_string(wallet) + ")");
        return;
    }
    Begin(Errand::Wait, serve ? serve->transform().position() : PlayerAt(), "");
}

bool ShopLoopBot::Done() const {
    if (elapsed_ > errandSeconds) return true;
    switch (errand_) {
        case Errand::None: return true;
        case Errand::Collect: {
            const auto* pile = static_cast<const CoinParent*>(target_.get());
            return !pile || !pile->isCollectible;
        }
        case Errand::Serve: return elapsed_ > serveSeconds || (elapsed_ > 1.5f && !CustomerWaiting());
        case Errand::Stock: {
            const auto* area = static_cast<const ShelfInteractionArea*>(target_.get());
            const PlayerStackManager* stack = Stack();
            return !area || !stack || stack->carriedCount() == 0 || !area->FirstFreeShelf();
        }
        case Errand::Take: {
            const auto* pile = static_cast<const StackArea*>(target_.get());
            const PlayerStackManager* stack = Stack();
            return !pile || !stack || stack->full() || pile->count() == 0;
        }
        case Errand::Buy: {
            const auto* area = static_cast<const LockedArea*>(target_.get());
            return !area || area->IsUnlocked() || !ThePlayer() || ThePlayer()->wallet() <= 0;
        }
        case Errand::Wait: return elapsed_ > 1.0f;
    }
    return true;
}

void ShopLoopBot::Steer(const Vec3& goal) {
    Engine& engine = *Engine::Current();
    const Player* player = ThePlayer();
    const PlayerMovement* movement = player ? player->gameObject().GetComponent<PlayerMovement>() : nullptr;
    const float radius = errand_ == Errand::Collect ? 0.08f : arriveRadius;
    Vec3 d = goal - PlayerAt();
    d.y = 0;
    const float distance = glm::length(d);
    if (distance < radius || !movement || !movement->cameraDir) {
        engine.input().FeedJoystick(Vec2(0));
        still_ = 0;
        return;
    }
    // Something in the way: step aside for a moment, then head for the goal again.
    const float dt = Time::deltaTime();
    if (glm::length(Vec2(PlayerAt().x - lastPos_.x, PlayerAt().z - lastPos_.z)) < 0.5f * dt) still_ += dt;
    else still_ = 0;
    lastPos_ = PlayerAt();
    if (still_ > 0.5f) {
        sidestep_ = 0.7f;
        sideSign_ = -sideSign_;
        still_ = 0;
    }
    Vec3 dir = d / distance;
    if (sidestep_ > 0) {
        sidestep_ -= dt;
        dir = glm::normalize(Vec3(-dir.z, 0, dir.x) * sideSign_ - dir * 0.3f);
    }
    const float deflection = std::clamp(distance / 1.2f, 0.3f, 1.0f);
    const Vec2 stick(glm::dot(dir, movement->cameraDir->right()), glm::dot(dir, movement->cameraDir->forward()));
    engine.input().FeedJoystick(stick * deflection);
}

Vec3 ShopLoopBot::Goal() const {
    // A coin pile's coins move while they settle: follow the coin.
    if (errand_ == Errand::Collect)
        if (const auto* pile = static_cast<const CoinParent*>(target_.get())) return CoinOf(*pile);
    return goal_;
}

void ShopLoopBot::Update() {
    if (!ThePlayer()) return;
    if (runSeconds > 0 && Time::time() - started_ >= runSeconds) {
        Engine::Current()->input().FeedJoystick(Vec2(0));
        Log::Info("bot: done after " + std::to_string(static_cast<int>(runSeconds)) + " s, wallet " +
                  std::to_string(ThePlayer()->wallet()));
        runSeconds = 0;
        Engine::Current()->Quit();
        return;
    }
    elapsed_ += Time::deltaTime();
    if (Done()) Decide();
    Steer(Goal());
}

static TypeRegistrar reg([] { TypeRegistry::Register<ShopLoopBot>("ShopLoopBot"); });

}  // namespace easel::game
