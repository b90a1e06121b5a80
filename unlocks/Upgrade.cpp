/*
 * Runs the stand: it reveals the floor area, opens the canvas with the player held still, and
 * carries out the purchases. Each purchase checks the assets and the wallet, pays, records the
 * result in a flag or counter, and refreshes the canvas. The canvas derives its display from those
 * same assets, so the last refresh has to follow the change. Buying one of the player's own
 * upgrades ends with a routine that hides the canvas for a moment.
 */
#include "unlocks/Upgrade.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIButton.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"
#include "services/AnalyticsEvents.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/AssistantButton.h"
#include "unlocks/UpgradeCanvasManager.h"
#include "unlocks/UpgradeTargets.h"

namespace easel::game {
namespace {
const Color kTabActive{1, 1, 1, 1};
const Color kTabInactive{135.0f / 255, 135.0f / 255, 135.0f / 255, 1};

// Reads 0 without a player, so a positive price then fails the wallet checks.
int Wallet() {
    const Player* p = Player::Instance.get();
    return p ? p->wallet() : 0;
}
// Makes no check of its own: the callers compare the price with Wallet() first.
void Pay(int price) {
    if (Player* p = Player::Instance.get()) p->PlayerUpgradeCoinDecrease(price);
}
void SetShown(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
void SetTab(const Ref<GameObject>& tab, bool active) {
    if (GameObject* g = tab.get())
        if (auto* b = g->GetComponent<UIButton>()) b->normalColor = active ? kTabActive : kTabInactive;
}
// Finds the scene's implementer of an interface, so the stand holds no reference to the cashier,
// the roster or the stack. The result may be null, and each caller tests it.
template <class I>
I* Find(const Behaviour& from) {
    Scene* s = from.gameObject().scene();
    return s ? s->FindImplementation<I>() : nullptr;
}
}  // namespace

UpgradeCanvasManager* Upgrade::canvasManager() const {
    return upgradeCanvas ? upgradeCanvas->GetComponent<UpgradeCanvasManager>() : nullptr;
}

void Upgrade::Start() {
    // A level without the guide shows its stand at once: nothing else would reveal it.
    const TutorialManager* guide = TutorialManager::Instance.get();
    // The stand's own asset comes first, then the guide's. With a guide but neither asset, flags
    // is null and the area stays hidden.
    const TutorialDataSO* flags = tutorialDataSO ? tutorialDataSO.get() : guide ? guide->tutorialDataSO.get() : nullptr;
    if (!guide || (flags && flags->UpgradeLook)) {
        UpgradeAreaCreate();
        return;
    }
    for (int i = 0; i < 2 && i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(false);
}

void Upgrade::UpgradeAreaCreate() {
    for (int i = 0; i < 2 && i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(true);
}

// The staff tab is chosen on closing as well as on opening, and its refresh brings the buttons up
// to the wallet of that moment.
void Upgrade::UpgradeCanvasActive(bool value) {
    SetShown(upgradeCanvas, value);
    if (Player* p = Player::Instance.get())
        if (auto* movement = p->gameObject().GetComponent<PlayerMovement>())
            movement->movementSpeed = value ? 0 : movement->startmovementSpeed;
    StaffButton();
}

void Upgrade::StaffButton() {
    UpgradeCanvasManager* m = canvasManager();
    if (!m) return;
    SetShown(m->staffPanel, true);
    SetShown(m->upgradePanel, false);
    SetTab(m->staffButton, true);
    SetTab(m->upgradeButton, false);
    m->TextRefresh();
}

void Upgrade::UpgradeButton() {
    UpgradeCanvasManager* m = canvasManager();
    if (!m) return;
    SetShown(m->staffPanel, false);
    SetShown(m->upgradePanel, true);
    SetTab(m->staffButton, false);
    SetTab(m->upgradeButton, true);
    m->TextRefresh();
}

void Upgrade::Refresh() {
    if (UpgradeCanvasManager* m = canvasManager()) m->TextRefresh();
}

// The flag is tested before anything else happens, so a second press cannot charge for the cashier
// again.
void Upgrade::CashierCreate(UIButton*) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e || e->CashierOpen || Wallet() < e->CashierOpeningMoney) return;
    if (auto* cashier = Find<CashierHire>(*this)) cashier->UnlockCashier();
    // This method has not yet paid or set the flag, so this call draws the hire as still open;
    // Refresh() below draws it as done.
    if (UpgradeCanvasManager* m = canvasManager()) m->CashierText();
    Pay(e->CashierOpeningMoney);
    e->CashierOpen = true;
    // The other buttons need this too: with 120 coins and a hire at 100, an offer at 50 could be
    // pressed before but not with the 20 left.
    Refresh();
    PlaySound("hire");
    AnalyticsEvents::AssistantUnlocked(true);
}

void Upgrade::AssistantCreate(UIButton* button) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    const AssistantButton* ab = button ? button->gameObject().GetComponent<AssistantButton>() : nullptr;
    if (!e || !ab) return;
    const int n = ab->assistantNumber;
    AssistantRoster* roster = Find<AssistantRoster>(*this);
    // A number outside the price table or the assistant list is an authoring error.
    if (n < 0 || n > 2 || static_cast<std::size_t>(n) >= e->AssistantsOpeningMoney.size()) return;
    // Without a roster the hire still goes ahead, limited only by the price table and the three
    // flags.
    if (roster && n >= roster->assistantCount()) return;
    // The last branch stands for n == 2, which holds only because of the range check above.
    bool* flag = n == 0 ? &e->Assistant1Open : n == 1 ? &e->Assistant2Open : &e->Assistant3Open;
    const int price = e->AssistantsOpeningMoney[static_cast<std::size_t>(n)];
    if (*flag || Wallet() < price) return;
    Pay(price);
    if (UpgradeCanvasManager* m = canvasManager()) m->AssistantText();
    *flag = true;
    if (roster) roster->HireAssistant(n);
    // Keeps the zero-based numbers in order of hire; the flag test above stops this method from
    // adding one again.
    e->OpenassistantNumber.push_back(n);
    Refresh();
    PlaySound("hire");
    AnalyticsEvents::AssistantUnlocked(false);
}

// The counter is a reference into an asset, so the increment changes the stored level itself. With
// prices {50, 80}, counter 1 and 100 coins, it pays 80 and leaves counter 2; the next call finds
// no entry and returns false before looking at the wallet.
bool Upgrade::BuyLevel(int& counter, const std::vector<int>& prices) {
    if (counter < 0 || static_cast<std::size_t>(counter) >= prices.size()) return false;
    const int price = prices[static_cast<std::size_t>(counter)];
    if (Wallet() < price) return false;
    Pay(price);
    ++counter;
    PlaySound("upgrade");
    return true;
}

void Upgrade::PlayerCapacityUp(UIButton*) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    Player* p = Player::Instance.get();
    if (!e || !p || !p->playerDataSO) return;
    // A reference, so after BuyLevel it already holds the new level that goes to analytics.
    int& level = p->playerDataSO->playerLevelNumber;
    if (!BuyLevel(level, e->PlayerLevelUpMoney)) return;
    if (UpgradeCanvasManager* m = canvasManager()) m->PlayerCapacityText();
    Refresh();
    AnalyticsEvents::Upgraded(UpgradeElement::PlayerCapacity, level);
    AfterPlayerUpgrade();
}

void Upgrade::PlayerChargeSpeedUp(UIButton*) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e || !BuyLevel(e->ChargeSpeedLevelNumber, e->ChargeSpeedLevelUpMoney)) return;
    if (UpgradeCanvasManager* m = canvasManager()) m->ChargeSpeedText();
    // Called after the counter has risen, so a listener that reads the level finds the new one.
    if (auto* stack = Find<ChargeSpeedListener>(*this)) stack->StackSpeedChange();
    Refresh();
    AnalyticsEvents::Upgraded(UpgradeElement::PlayerChargeSpeed, e->ChargeSpeedLevelNumber);
    AfterPlayerUpgrade();
}

void Upgrade::AssistantSpeedUp(UIButton*) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e || !BuyLevel(e->AssistantSpeedLevelNumber, e->AssistantsSpeedLevelUpMoney)) return;
    if (UpgradeCanvasManager* m = canvasManager()) m->AssistantSpeedText();
    if (auto* roster = Find<AssistantRoster>(*this)) roster->SpeedUpAssistants();
    Refresh();
    AnalyticsEvents::Upgraded(UpgradeElement::AssistantSpeed, e->AssistantSpeedLevelNumber);
}

// Unlike the speed purchase, this makes no call to the roster; the raised counter in the economy
// asset carries the change.
void Upgrade::AssistantCapacityUp(UIButton*) {
    LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e || !BuyLevel(e->AssistantCapacityLevelNumber, e->AssistantsCapacityLevelUpMoney)) return;
    if (UpgradeCanvasManager* m = canvasManager()) m->AssistantCapacityText();
    Refresh();
    AnalyticsEvents::Upgraded(UpgradeElement::AssistantCapacity, e->AssistantCapacityLevelNumber);
}

// Hides the canvas directly, because UpgradeCanvasActive(false) would restore the player's speed
// and switch back to the staff tab.
void Upgrade::AfterPlayerUpgrade() {
    // The canvas steps aside for the player's upgrade effect; the player stays frozen.
    SetShown(upgradeCanvas, false);
    StartRoutine(PlayerUpgradeEffect());
}

// The canvas is back about 0.85 seconds after the purchase: 0.1 before the effect and 0.75 after
// it. The player is looked up after the first wait because it may be gone by then; the canvas
// returns even without a player or an effect.
Routine Upgrade::PlayerUpgradeEffect() {
    co_await WaitSeconds{kEffectDelay};
    if (Player* p = Player::Instance.get())
        if (ParticleEffect* fx = p->playerUpgradeParticle.get()) fx->Play();
    co_await WaitSeconds{kCanvasBackDelay};
    SetShown(upgradeCanvas, true);
}

static TypeRegistrar reg([] {
    using U = Upgrade;
    // Has to come first: the result of FindMutable below is used without a check, so the type must
    // already be registered.
    TypeRegistry::Register<U, Behaviour>("Upgrade");
    TypeRegistry::Operation<U>("UpgradeCanvasActive", &U::UpgradeCanvasActive);
    TypeRegistry::Operation<U>("StaffButton", &U::StaffButton);
    TypeRegistry::Operation<U>("UpgradeButton", &U::UpgradeButton);
    TypeRegistry::Operation<U>("UpgradeAreaCreate", &U::UpgradeAreaCreate);
    // Bound to the canvas's buttons: each passes the button whose click is running.
    using Purchase = void (U::*)(UIButton*);
    const std::pair<const char*, Purchase> purchases[] = {
        {"CashierCreate", &U::CashierCreate},           {"AssistantCreate", &U::AssistantCreate},
        {"PlayerCapacityUp", &U::PlayerCapacityUp},     {"PlayerChargeSpeedUp", &U::PlayerChargeSpeedUp},
        {"AssistantSpeedUp", &U::AssistantSpeedUp},     {"AssistantCapacityUp", &U::AssistantCapacityUp}};
    // fn is captured by value because the table is local to this lambda and gone by the time an
    // operation runs. UIButton::Current() is read at that later moment, which is how
    // AssistantCreate learns which button was pressed.
    for (const auto& [name, fn] : purchases)
        TypeRegistry::FindMutable(typeid(U))->operations[name] = [fn](Component& c, const OperationArg&) {
            (static_cast<U&>(c).*fn)(UIButton::Current());
        };
    Fields<U>().Field("upgradeCanvas", &U::upgradeCanvas).Field("tutorialDataSO", &U::tutorialDataSO);
});

}  // namespace easel::game
