#include "customers/ShopLoopBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "products/ArtistAreaParent.h"
#include "products/Assistant.h"
#include "products/AssistantManager.h"
#include "products/PlayerStackManager.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "shell/CanvasManager.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/UIManager.h"
#include "unlocks/NextLevelParent.h"
#include "unlocks/Upgrade.h"
#include "unlocks/UpgradeCanvasManager.h"
#include "unlocks/UpgradeInteractionArea.h"
#include "unlocks/UpgradeTargets.h"
#include "unlocks/Area.h"
#include "unlocks/StandOffers.h"

namespace easel::game {
namespace {

Player* ThePlayer() { return Player::Instance.get(); }

Vec3 PlayerAt() { return ThePlayer() ? ThePlayer()->transform().position() : Vec3(0); }

// The level's areas, stand and gate, listed once per bot (a scene's areas stay for the whole
// level; scanning the scene for them at every decision cost most of a simulated frame).
Ref<Object> g_listedFor;
template <class T>
std::vector<T*> Listed() {
    static Ref<Object> listedFor;
    static std::vector<Ref<T>> list;
    if (!listedFor || listedFor.get() != g_listedFor.get()) {
        listedFor = g_listedFor;
        list.clear();
        for (T* t : FindObjectsOfType<T>(true)) list.emplace_back(t);
    }
    std::vector<T*> out;
    for (const Ref<T>& t : list)
        if (t) out.push_back(t.get());
    return out;
}

// The first of the level's T on an active object: FindObjectOfType<T>() for a kind the level
// is made with (the desk, its serving zone).
template <class T>
T* FirstActive() {
    for (T* t : Listed<T>())
        if (t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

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

// Whether `o` is one of the things the bot went for in vain (see unreachable_).
bool OutOfReach(const std::vector<Ref<Object>>& unreachable, const Object* o) {
    return std::any_of(unreachable.begin(), unreachable.end(), [o](const Ref<Object>& u) { return u.get() == o; });
}

// The nearest collectible pile it has not walked to in vain.
CoinParent* CollectiblePile(const std::vector<Ref<Object>>& unreachable) {
    std::vector<CoinParent*> piles;
    for (CoinParent* p : ListedInOrder<CoinParent>())
        if (p->isCollectible && p->liveCoinCount() > 0 && !OutOfReach(unreachable, p)) piles.push_back(p);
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
    const Cash* desk = FirstActive<Cash>();
    if (!desk) return w;
    if (desk->cashier && (!ThePlayer() || desk->cashier.get() != &ThePlayer()->gameObject())) return w;
    for (CustomerAI* c : ListedInOrder<CustomerAI>()) {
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
    for (ShelfInteractionArea* a : Listed<ShelfInteractionArea>())
        if (a->gameObject().activeInHierarchy() && a->GroupUnlocked() && a->FirstFreeShelf()) areas.push_back(a);
    return Nearest(areas, PlayerAt(), [](const ShelfInteractionArea& a) { return a.transform().position(); });
}

StackArea* StockedPile() {
    std::vector<StackArea*> piles;
    for (StackArea* p : Listed<StackArea>())
        if (p->gameObject().activeInHierarchy() && p->count() > 0) piles.push_back(p);
    return Nearest(piles, PlayerAt(), [](const StackArea& p) { return p.transform().position(); });
}

// While no area of kind T is open: the cheapest locked one the wallet pays for.
template <class T>
LockedArea* FirstPurchase(int wallet) {
    const std::vector<T*> all = Listed<T>();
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

Upgrade* Stand() {
    const std::vector<Upgrade*> all = Listed<Upgrade>();
    return all.empty() ? nullptr : all.front();
}

UpgradeInteractionArea* StandZone() {
    const std::vector<UpgradeInteractionArea*> all = Listed<UpgradeInteractionArea>();
    return all.empty() ? nullptr : all.front();
}

LevelUpFeaturesDataSO* Economy() {
    const LevelUpFeatures* f = LevelUpFeatures::Instance.get();
    return f ? f->levelUpFeaturesDataSO.get() : nullptr;
}

// The level's assistant roster, from the bot's lists (the stand hires through it).
const AssistantRoster* Roster() { return FirstActive<AssistantManager>(); }

// What the stand offers now, as its canvas shows it; false while the level has no economy.
bool StandOffersNow(StandOfferList& offers) { return ThePlayer() && CurrentStandOffers(Roster(), offers); }

// The price of the cheapest purchase the stand has for sale now (a hire or the next level of an
// upgrade); 0 when it has none.
int CheapestAtStand(bool staff, bool upgrades) {
    StandOfferList offers;
    if (!StandOffersNow(offers)) return 0;
    const StandOffer* cheapest = CheapestOnSale(offers, staff, upgrades);
    return cheapest ? cheapest->price : 0;
}

// The price of the cashier while it is not hired, then of the first assistant while none is;
// 0 once both work (or the stand has no assistant for sale).
int NextStaffPrice() {
    StandOfferList offers;
    if (!StandOffersNow(offers)) return 0;
    if (const StandOffer& cashier = Offer(offers, StandItem::Cashier); !cashier.done()) return cashier.price;
    for (StandItem hire : {StandItem::Assistant1, StandItem::Assistant2, StandItem::Assistant3})
        if (Offer(offers, hire).done()) return 0;
    const StandOffer& first = Offer(offers, StandItem::Assistant1);
    return first.onSale() ? first.price : 0;
}

NextLevelParent* Gate() {
    const std::vector<NextLevelParent*> all = Listed<NextLevelParent>();
    return all.empty() ? nullptr : all.front();
}

// The cheapest locked area on show that the wallet pays for.
LockedArea* CheapestMore(int wallet, const std::vector<Ref<Object>>& skipped, bool plain) {
    LockedArea* best = nullptr;
    auto consider = [&](LockedArea* a) {
        if (OutOfReach(skipped, a)) return;
        if (a->IsUnlocked() || !a->gameObject().activeInHierarchy() || a->OpeningMoney() > wallet) return;
        if (!best || a->OpeningMoney() < best->OpeningMoney()) best = a;
    };
    // Artist areas, shelf groups, draw areas; plain areas when asked; never the gate here.
    for (LockedArea* a : Listed<LockedArea>())
        if (!dynamic_cast<NextLevelParent*>(a) && (plain || !dynamic_cast<Area*>(a))) consider(a);
    return best;
}

// Every artist on show paints (but those out of reach) and, when staff is hired at all, the
// cashier serves the desk: what earns comes before decoration.
bool IncomeInPlace(bool staff, const std::vector<Ref<Object>>& skipped) {
    for (ArtistAreaParent* a : Listed<ArtistAreaParent>()) {
        if (a->gameObject().activeInHierarchy() && !a->IsUnlocked() && !OutOfReach(skipped, a)) return false;
    }
    const LevelUpFeaturesDataSO* e = Economy();
    return !staff || !e || e->CashierOpen;
}

// The hired cashier serves the desk and an assistant carries: the shop runs without the player,
// whose time is then worth most at the easel.
bool StaffRunsTheShop() {
    const LevelUpFeaturesDataSO* e = Economy();
    const AssistantManager* staff = AssistantManager::Instance.get();
    return e && e->CashierOpen && staff &&
           std::any_of(staff->ActiveAssistantList.begin(), staff->ActiveAssistantList.end(), [](const auto& a) { return bool(a); });
}

// A picture's base value is at least `from` coins: a drawing round then fetches more than the
// player's carrying earns in the same time.
bool PaintingPays(int from) {
    const LevelUpFeaturesDataSO* e = Economy();
    return from > 0 && e && e->moneyMin >= from;
}

bool LevelWon() {
    const UIManager* ui = UIManager::instance.get();
    return ui && ui->levelState == LevelState::Win;
}

template <class T>
bool AnyOpenOnShow() {
    const std::vector<T*> all = Listed<T>();
    return std::any_of(all.begin(), all.end(), [](const T* a) { return a->IsUnlocked() && a->gameObject().activeInHierarchy(); });
}

// The shop has its first artist and its first shelf group on show. At a first start the guide
// shows the open shelf group only once the player has taken a first painting: until then the
// player takes paintings before it paints or buys more, or customers never come.
bool ShopOpen() { return AnyOpenOnShow<ArtistAreaParent>() && AnyOpenOnShow<ShelfParent>(); }

}  // namespace

void ShopLoopBot::Start() {
    g_listedFor = this;
    started_ = Time::time();
    if (showUpgradeStand)
        if (Upgrade* stand = Stand()) stand->UpgradeAreaCreate();
}

bool ShopLoopBot::PayTheGate(int wallet) {
    NextLevelParent* gate = Gate();
    if (gate && !gate->IsUnlocked() && gate->InteractionArea && gate->InteractionArea->activeInHierarchy() &&
        wallet >= gate->OpeningMoney()) {
        target_ = gate;
        Begin(Errand::Gate, ZoneOf(*gate), "pay the gate (price " + std::to_string(gate->OpeningMoney()) + ", wallet " +
                                               std::to_string(wallet) + ")");
        return true;
    }
    return false;
}

bool ShopLoopBot::StartDrawing(bool turnBegun) {
    if (!paintForVip) return false;
    round_ = paintForVip(turnBegun);
    if (!round_) return false;
    Begin(Errand::Draw, PlayerAt(), "paint for a VIP");
    return true;
}

bool ShopLoopBot::DecideMore(int wallet) {
    // The cashier and then a first assistant let the shop run while the player paints, which
    // pays far better than anything else on offer: it saves for them before all else.
    const UpgradeInteractionArea* stand = StandZone();
    if (buyStaff && stand && stand->gameObject().activeInHierarchy())
        if (const int staff = NextStaffPrice(); staff > 0) {
            if (wallet < staff) return false;
            return VisitStand(wallet);
        }
    // The cheapest thing first, so that cheap shelf groups and upgrades come before staff.
    const int standPrice = CheapestAtStand(buyStaff, buyUpgrades);
    UpgradeInteractionArea* zone = StandZone();
    // The stand counts once it is on show (at a first start the guide shows it after VIP sales).
    const bool standNext = zone && zone->gameObject().activeInHierarchy() && standPrice > 0 && wallet >= standPrice;
    LockedArea* more = CheapestMore(wallet, unreachable_, buyPlainAreas && IncomeInPlace(buyStaff, unreachable_));
    if (standNext && (!more || standPrice < more->OpeningMoney())) return VisitStand(wallet);
    if (more) {
        target_ = more;
        Begin(Errand::Buy, ZoneOf(*more), "buy " + more->gameObject().name + " (price " + std::to_string(more->OpeningMoney()) +
                                              ", wallet " + std::to_string(wallet) + ")");
        return true;
    }
    return false;
}

bool ShopLoopBot::VisitStand(int wallet) {
    UpgradeInteractionArea* zone = StandZone();
    if (!zone) return false;
    target_ = zone;
    Begin(Errand::Upgrade, zone->transform().position(), "upgrade stand (wallet " + std::to_string(wallet) + ")");
    pressWait_ = 0.3f;
    pressesLeft_ = 12;
    canvasSeen_ = false;
    closed_ = false;
    pressed_.reset();
    refused_.clear();
    return true;
}

namespace {
// The price a stand button shows (the text below its child 0), as a player reads it; 0 when it
// shows none.
int ShownPrice(GameObject* button) {
    Transform* price = button && button->transform().childCount() > 0 ? button->transform().GetChild(0) : nullptr;
    const UIText* text = price ? price->gameObject().GetComponentInChildren<UIText>(true) : nullptr;
    return text ? std::atoi(text->text.c_str()) : 0;
}
}  // namespace

void ShopLoopBot::PressOnCanvas() {
    Upgrade* stand = Stand();
    UpgradeCanvasManager* m = stand ? stand->canvasManager() : nullptr;
    GameObject* canvas = stand ? stand->upgradeCanvas.get() : nullptr;
    if (!m || !canvas || !canvas->activeSelf()) return;  // hidden around an upgrade effect
    canvasSeen_ = true;
    pressWait_ -= Time::deltaTime();
    if (pressWait_ > 0) return;
    pressWait_ = 0.3f;  // a finger's pace
    const int wallet = ThePlayer()->wallet();
    if (pressed_) {
        if (wallet == walletBeforePress_) refused_.push_back(pressed_);
        else ++standPurchases_;
        pressed_.reset();
    }
    if (pressesLeft_-- <= 0) {
        CloseCanvas();
        return;
    }
    const struct {
        GameObject* button;
        bool staffPage;
    } order[] = {{m->cashierCreateButton.get(), true},      {m->assistant1CreateButton.get(), true},
                 {m->assistant2CreateButton.get(), true},   {m->assistant3CreateButton.get(), true},
                 {m->yourCapacityButton.get(), false},      {m->chargeSpeedUpButton.get(), false},
                 {m->assistantSpeedUpButton.get(), false},  {m->assistantCapacityButton.get(), false}};
    for (const auto& [button, staffPage] : order) {
        if (!button || std::any_of(refused_.begin(), refused_.end(), [b = button](const Ref<GameObject>& r) { return r.get() == b; }))
            continue;
        if (staffPage ? !buyStaff : !buyUpgrades) continue;
        UIButton* ui = button->GetComponent<UIButton>();
        if (!ui || !ui->interactable) continue;
        // The cheapest thing first, here too: a locked area the wallet pays for that costs less
        // than this button comes before it (but the cashier and a first assistant, which it
        // saves for before all else).
        const bool staffFirst = buyStaff && staffPage && NextStaffPrice() > 0 && ShownPrice(button) == NextStaffPrice();
        if (!staffFirst)
            if (const LockedArea* area = CheapestMore(wallet, unreachable_, buyPlainAreas && IncomeInPlace(buyStaff, unreachable_));
                area && area->OpeningMoney() < ShownPrice(button))
                continue;
        GameObject* page = staffPage ? m->staffPanel.get() : m->upgradePanel.get();
        if (page && !page->activeSelf()) {
            GameObject* tab = staffPage ? m->staffButton.get() : m->upgradeButton.get();
            if (UIButton* t = tab ? tab->GetComponent<UIButton>() : nullptr) t->Click();
            return;  // the page shows at the next press
        }
        walletBeforePress_ = wallet;
        pressed_ = button;
        Log::Info("bot: press " + button->name + " (wallet " + std::to_string(wallet) + ")");
        if (!ui->Click()) refused_.push_back(pressed_), pressed_.reset();
        return;
    }
    CloseCanvas();
}

void ShopLoopBot::CloseCanvas() {
    closed_ = true;
    Upgrade* stand = Stand();
    GameObject* canvas = stand ? stand->upgradeCanvas.get() : nullptr;
    if (!canvas || !canvas->activeSelf()) return;
    for (UIButton* b : canvas->GetComponentsInChildren<UIButton>())
        for (const ButtonBinding& bind : b->onClick)
            if (bind.operation == "UpgradeCanvasActive" && b->Click()) return;
    stand->UpgradeCanvasActive(false);  // a canvas without its close button
}

void ShopLoopBot::Begin(Errand e, const Vec3& goal, const std::string& line) {
    errand_ = e;
    goal_ = goal;
    elapsed_ = 0;
    lastPayment_ = 0;
    startingMoney_ = false;
    collectedAt_ = -1;
    walletRose_ = 0;
    collectWallet_ = ThePlayer() ? ThePlayer()->wallet() : 0;
    const auto* area = e == Errand::Buy ? static_cast<const LockedArea*>(target_.get()) : nullptr;
    lastPrice_ = area ? area->OpeningMoney() : 0;
    steering_.Reset();
    ++counts_[static_cast<int>(e)];
    if (line.empty()) return;
    // The game second of the level (from the bot's start), to read a run's log against its report.
    char at[32];
    std::snprintf(at, sizeof at, "[%.1f s] ", Time::time() - started_);
    Log::Info("bot: " + std::string(at) + line);
}

void ShopLoopBot::Decide() {
    target_.reset();
    const int wallet = ThePlayer() ? ThePlayer()->wallet() : 0;
    PlayerStackManager* stack = Stack();
    // Once the wallet covers the gate nothing else matters.
    if (keepBuying && PayTheGate(wallet)) return;
    if (CoinParent* pile = CollectiblePile(unreachable_)) {
        target_ = pile;
        Begin(Errand::Collect, CoinOf(*pile), "collect, wallet " + std::to_string(wallet));
        startingMoney_ = pile->levelStartMoney != 0;
        return;
    }
    const CashierInteractionArea* serve = FirstActive<CashierInteractionArea>();
    // Like a shopkeeper with other work, it lets a short queue form before it serves.
    const Waiting waiting = CustomersWaiting();
    if (serve && waiting.atPaymentPoint && (waiting.count >= queueBeforeServing || waiting.longest >= waitBeforeServing)) {
        Begin(Errand::Serve, serve->transform().position(), "serve");
        return;
    }
    // What the wallet pays for comes before more carrying: with two artists there is always a
    // pile to take from.
    if (keepBuying && ShopOpen() && DecideMore(wallet)) return;
    if (stack && stack->carriedCount() > 0)
        if (ShelfInteractionArea* area = FreeShelfArea()) {
            target_ = area;
            Begin(Errand::Stock, area->transform().position(), "stock " + area->transform().parent()->gameObject().name);
            return;
        }
    if (keepBuying && ShopOpen() && (StaffRunsTheShop() || PaintingPays(paintFirstFrom)) && StartDrawing()) return;
    if (stack && !stack->full())
        if (StackArea* pile = StockedPile()) {
            target_ = pile;
            Begin(Errand::Take, pile->transform().position(), "take from " + pile->gameObject().name);
            return;
        }
    LockedArea* buy = FirstPurchase<ArtistAreaParent>(wallet);
    if (!buy) buy = FirstPurchase<ShelfParent>(wallet);
    if (!buy && StartDrawing()) return;
    if (buy) {
        target_ = buy;
        Begin(Errand::Buy, ZoneOf(*buy), "buy " + buy->gameObject().name + " (price " + std::to_string(buy->OpeningMoney()) +
                                             ", wallet " + std::to_string(wallet) + ")");
        return;
    }
    Begin(Errand::Wait, serve ? serve->transform().position() : PlayerAt(), "");
}

bool ShopLoopBot::Done() const {
    // Paying the gate takes its time; a visit to the stand ends with the close button.
    if (errand_ != Errand::Draw) {
        if (elapsed_ > errandSeconds && errand_ != Errand::Gate && errand_ != Errand::Upgrade && errand_ != Errand::Buy)
            return true;
        // An area being paid down keeps the player standing on it: a dear one takes longer
        // than an errand (bulk payments of at most 10 coins a step).
        if (errand_ == Errand::Buy && elapsed_ - lastPayment_ > errandSeconds) return true;
        if (elapsed_ > 4 * errandSeconds) return true;
    }
    switch (errand_) {
        case Errand::None: return true;
        case Errand::Collect: {
            const auto* pile = static_cast<const CoinParent*>(target_.get());
            if (pile && pile->isCollectible) return false;
            // A level's starting money is spent as soon as it is in the wallet: its coins are
            // still flying when the pile is taken, so it waits until they have landed.
            if (!startingMoney_) return true;
            if (collectedAt_ < 0) return false;
            return (walletRose_ > collectedAt_ && elapsed_ - walletRose_ > 0.3f) || elapsed_ - collectedAt_ > 4;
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
        case Errand::Draw: return !round_ || round_() != Round::Running;
        case Errand::Upgrade: return closed_ || elapsed_ > errandSeconds;
        case Errand::Gate: {
            const auto* gate = static_cast<const LockedArea*>(target_.get());
            return !gate || gate->IsUnlocked() || LevelWon() || ThePlayer()->wallet() <= 0;
        }
    }
    return true;
}

void ShopLoopBot::Steer(const Vec3& goal) {
    steering_.Steer(goal, errand_ == Errand::Collect ? 0.08f : arriveRadius, 1.2f);
}

Vec3 ShopLoopBot::Goal() const {
    // A coin pile's coins move while they settle: follow the coin.
    if (errand_ == Errand::Collect)
        if (const auto* pile = static_cast<const CoinParent*>(target_.get())) return CoinOf(*pile);
    return goal_;
}

void ShopLoopBot::Update() {
    if (!ThePlayer()) return;
    g_listedFor = this;
    if (runSeconds > 0 && Time::time() - started_ >= runSeconds) {
        Engine::Current()->input().FeedJoystick(Vec2(0));
        Log::Info("bot: done after " + std::to_string(static_cast<int>(runSeconds)) + " s, wallet " +
                  std::to_string(ThePlayer()->wallet()));
        runSeconds = 0;
        Engine::Current()->Quit();
        return;
    }
    if (keepBuying && wonAfter_ < 0 && LevelWon()) {
        wonAfter_ = Time::time() - started_;
        errand_ = Errand::None;
        Log::Info("bot: gate paid after " + std::to_string(static_cast<int>(wonAfter_)) + " s, wallet " +
                  std::to_string(ThePlayer()->wallet()));
        if (quitOnWin) Engine::Current()->Quit();
    }
    if (wonAfter_ >= 0) {
        Engine::Current()->input().FeedJoystick(Vec2(0));
        return;
    }
    elapsed_ += Time::deltaTime();
    if (errand_ == Errand::Wait) idle_ += Time::deltaTime();
    if (errand_ == Errand::Collect && startingMoney_) {
        const auto* pile = static_cast<const CoinParent*>(target_.get());
        if (collectedAt_ < 0 && (!pile || !pile->isCollectible)) collectedAt_ = elapsed_;
        if (ThePlayer()->wallet() != collectWallet_) {
            collectWallet_ = ThePlayer()->wallet();
            walletRose_ = elapsed_;
        }
    }
    if (errand_ == Errand::Buy)
        if (const auto* area = static_cast<const LockedArea*>(target_.get()); area && area->OpeningMoney() < lastPrice_) {
            lastPrice_ = area->OpeningMoney();
            lastPayment_ = elapsed_;
        }
    if (Done()) {
        if (errand_ == Errand::Draw) {
            if (round_ && round_() == Round::Sold) ++drawingsSold_;
            round_ = nullptr;
            Engine::Current()->input().FeedJoystick(Vec2(0));
        }
        if (errand_ == Errand::Upgrade && !closed_) CloseCanvas();  // never leave the player frozen
        // A pile still there after an errand's walk is out of its reach (fallen off the floor,
        // behind a wall): it goes for the others, and touching any of them takes this one too.
        if (errand_ == Errand::Collect && elapsed_ > errandSeconds && target_)
            if (const auto* pile = static_cast<const CoinParent*>(target_.get()); pile->isCollectible) {
                Log::Info("bot: gives up on the coin pile " + pile->gameObject().name + ", out of reach");
                unreachable_.push_back(target_);
            }
        // An area it could not pay down in an errand's time is out of its reach: it stops trying.
        if (errand_ == Errand::Buy && elapsed_ - lastPayment_ > errandSeconds && target_)
            if (const auto* area = static_cast<const LockedArea*>(target_.get()); !area->IsUnlocked()) {
                Log::Info("bot: gives up on " + area->gameObject().name);
                unreachable_.push_back(target_);
            }
        Decide();
    }
    // A new colour's announcement hides the joystick until its button is pressed.
    if (const CanvasManager* canvases = CanvasManager::Instance.get())
        if (GameObject* info = canvases->informationCanvas.get(); info && info->activeInHierarchy()) {
            Engine::Current()->input().FeedJoystick(Vec2(0));
            for (UIButton* b : info->GetComponentsInChildren<UIButton>())
                if (b->interactable && b->Click()) {
                    Log::Info("bot: closed the new colour's announcement");
                    break;
                }
            return;
        }
    // A drawing turn that began under the player (a draw area just bought) or a VIP's offer
    // whose zone it crossed hides the joystick until it is answered: paint it, or haggle.
    if (errand_ != Errand::Draw && paintForVip)
        if (const CanvasManager* canvases = CanvasManager::Instance.get();
            canvases && canvases->joystickCanvas && !canvases->joystickCanvas->activeInHierarchy() && StartDrawing(true))
            return;
    // Passing over the stand on another errand opens its canvas and freezes the player: close it,
    // as a player who did not mean to stop there would.
    if (!stand_) stand_ = Stand();
    if (errand_ != Errand::Upgrade && stand_ && stand_->upgradeCanvas && stand_->upgradeCanvas->activeSelf()) CloseCanvas();
    if (errand_ == Errand::Draw) return;  // the drawing player has the joystick and the finger
    if (errand_ == Errand::Upgrade && canvasSeen_) {
        Engine::Current()->input().FeedJoystick(Vec2(0));
        PressOnCanvas();
        return;
    }
    if (errand_ == Errand::Upgrade) PressOnCanvas();
    Steer(Goal());
}

static TypeRegistrar reg([] { TypeRegistry::Register<ShopLoopBot>("ShopLoopBot"); });

}  // namespace easel::game
