/*
 * Draws the stand's offers on the purchase buttons, and the values beside the level buttons. A
 * refresher fetches a fresh list through Offers() and passes it to a Show method, which picks its
 * entry; ShowOffer then turns the status into a done mark, a price or a plain disabled button. No
 * offer is kept between refreshes, and no purchase is made here. The wallet affects each price on
 * sale, so after a payment all the buttons need refreshing, not just the one pressed.
 */
#include "unlocks/UpgradeCanvasManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIShadow.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "unlocks/AssistantButton.h"
#include "unlocks/UpgradeTargets.h"

namespace easel::game {
namespace {
constexpr int kHireOrnament = 2;   // child hidden once a hire is done
constexpr int kLevelOrnament = 3;  // child hidden once a level table is exhausted

// Without a player this is 0, so a button with a positive price cannot be pressed.
int Wallet() {
    const Player* p = Player::Instance.get();
    return p ? p->wallet() : 0;
}
// Gives nullptr for a missing button or a child past the end, so a button with a shorter layout
// just goes without that part. The index must not be negative.
GameObject* Child(GameObject* g, int index) {
    if (!g || index >= g->transform().childCount()) return nullptr;
    return &g->transform().GetChild(index)->gameObject();
}
UIText* PriceText(GameObject* button) {
    GameObject* c = Child(button, 0);
    return c ? c->GetComponentInChildren<UIText>(true) : nullptr;
}
// How a purchase button shows its offer: done, its price and whether it can be pressed (for
// sale and covered by the wallet), or its price (if any) without a press.
void ShowOffer(GameObject* button, const StandOffer& o, int ornamentChild) {
    switch (o.status) {
        // The button keeps whatever look it had.
        case StandOffer::Status::Absent: return;
        case StandOffer::Status::Done: UpgradeCanvasManager::ShowDone(button, ornamentChild); return;
        case StandOffer::Status::OnSale: {
            // One test drives both the press and the shadow: at a price of 100, a wallet of 100
            // turns them on and 99 turns them off.
            const bool affordable = Wallet() >= o.price;
            UpgradeCanvasManager::ShowPrice(button, o.price, affordable, affordable);
            return;
        }
        case StandOffer::Status::Shown:
            if (o.hasPrice) {
                UpgradeCanvasManager::ShowPrice(button, o.price, false, false);
            } else if (button) {
                // The table is used up but the offer is not for sale: there is no price to write,
                // so the text and the done mark stay as they are.
                if (auto* b = button->GetComponent<UIButton>()) b->interactable = false;
                if (auto* shadow = button->GetComponent<UIShadow>()) shadow->SetEnabled(false);
            }
            return;
    }
}
// "now > next" from a value table at a level counter; only "now" once there is no next level.
template <class V>
void ValueText(const Ref<UIText>& text, const std::vector<V>& values, int counter, int levels, int decimals) {
    UIText* t = text.get();
    // The empty check also protects the clamp below, whose upper bound would otherwise be -1,
    // under its lower bound.
    if (!t || values.empty()) return;
    auto at = [&](int i) {
        // Clamping covers a value table shorter than the price table calls for: with values {3, 4}
        // and two prices, counter 1 reads "4 > 4" instead of reaching past the end.
        const V v = values[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(values.size()) - 1))];
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        return std::string(buf);
    };
    // With values {3, 4, 5}, two prices and no decimals, counter 0 gives "3 > 4", counter 1 gives
    // "4 > 5" and counter 2 just "5".
    t->text = counter >= levels ? at(counter) : at(counter) + " > " + at(counter + 1);
}
}  // namespace

void UpgradeCanvasManager::Start() { TextRefresh(); }

// ShowPrice does not bring back the text and image or hide the mark, so the done look goes one
// way. That fits purchases, which set flags and raise counters but do not take them back.
void UpgradeCanvasManager::ShowDone(GameObject* button, int ornamentChild) {
    if (!button) return;
    if (UIText* text = PriceText(button)) text->SetEnabled(false);
    if (auto* b = button->GetComponent<UIButton>()) b->interactable = false;
    if (auto* image = button->GetComponent<UIImage>()) image->SetEnabled(false);
    if (GameObject* done = Child(button, 1)) done->SetActive(true);
    if (GameObject* ornament = Child(button, ornamentChild)) ornament->SetActive(false);
}

void UpgradeCanvasManager::ShowPrice(GameObject* button, int price, bool interactable, bool shadowOn) {
    if (!button) return;
    if (auto* b = button->GetComponent<UIButton>()) b->interactable = interactable;
    if (auto* shadow = button->GetComponent<UIShadow>()) shadow->SetEnabled(shadowOn);
    if (UIText* text = PriceText(button)) text->text = std::to_string(price);
}

// A missing scene or roster does not fail the call; it only lifts the upper bound on assistants.
bool UpgradeCanvasManager::Offers(StandOfferList& out) const {
    const Scene* scene = gameObject().scene();
    return CurrentStandOffers(scene ? scene->FindImplementation<AssistantRoster>() : nullptr, out);
}

// One list serves all the buttons, so they agree on flags and counters. Without an economy they
// keep what they last showed.
void UpgradeCanvasManager::TextRefresh() {
    StandOfferList offers;
    if (!Offers(offers)) return;
    ShowCashier(offers);
    ShowAssistants(offers);
    ShowCapacity(offers);
    ShowChargeSpeed(offers);
    ShowAssistantCapacity(offers);
    ShowAssistantSpeed(offers);
}

// This and the single refreshers below build the whole list but draw only their own part. The
// other buttons keep the affordability of their last refresh, which is why Upgrade follows these
// calls with TextRefresh().
void UpgradeCanvasManager::CashierText() {
    if (StandOfferList offers; Offers(offers)) ShowCashier(offers);
}
void UpgradeCanvasManager::AssistantText() {
    if (StandOfferList offers; Offers(offers)) ShowAssistants(offers);
}
void UpgradeCanvasManager::PlayerCapacityText() {
    if (StandOfferList offers; Offers(offers)) ShowCapacity(offers);
}
void UpgradeCanvasManager::ChargeSpeedText() {
    if (StandOfferList offers; Offers(offers)) ShowChargeSpeed(offers);
}
void UpgradeCanvasManager::AssistantCapacityText() {
    if (StandOfferList offers; Offers(offers)) ShowAssistantCapacity(offers);
}
void UpgradeCanvasManager::AssistantSpeedText() {
    if (StandOfferList offers; Offers(offers)) ShowAssistantSpeed(offers);
}

void UpgradeCanvasManager::ShowCashier(const StandOfferList& offers) {
    ShowOffer(cashierCreateButton.get(), Offer(offers, StandItem::Cashier), kHireOrnament);
}

void UpgradeCanvasManager::ShowAssistants(const StandOfferList& offers) {
    for (GameObject* button : {assistant1CreateButton.get(), assistant2CreateButton.get(), assistant3CreateButton.get()}) {
        const auto* ab = button ? button->GetComponent<AssistantButton>() : nullptr;
        // A number outside the three is an authoring error: the button shows nothing new.
        if (!ab || ab->assistantNumber < 0 || ab->assistantNumber > 2) continue;
        // The offer follows the number on the button's component, not its place in the loop: a 2
        // on any of the buttons shows Assistant3.
        const auto item = static_cast<StandItem>(static_cast<int>(StandItem::Assistant1) + ab->assistantNumber);
        ShowOffer(button, Offer(offers, item), kHireOrnament);
    }
}

void UpgradeCanvasManager::ShowCapacity(const StandOfferList& offers) {
    const StandOffer& o = Offer(offers, StandItem::Capacity);
    // Leaving here also keeps the value text from being written with the default level 0.
    if (o.status == StandOffer::Status::Absent) return;  // no player data
    // Not tested for null, here or in the Show methods below: they are reached only after Offers()
    // returned true, which takes an economy. A new caller has to keep to that.
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    ShowOffer(yourCapacityButton.get(), o, kLevelOrnament);
    // The number of prices serves as the level count, so the next value disappears just when
    // BuyLevel has nothing more to sell.
    ValueText(capacityValueText, e->PlayerCapacity, o.level, static_cast<int>(e->PlayerLevelUpMoney.size()), 0);
}

void UpgradeCanvasManager::ShowChargeSpeed(const StandOfferList& offers) {
    const StandOffer& o = Offer(offers, StandItem::ChargingSpeed);
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    ShowOffer(chargeSpeedUpButton.get(), o, kLevelOrnament);
    // Two decimals, so 1.5 is written as "1.50".
    ValueText(chargeSpeedValueText, e->ChargeSpeed, o.level, static_cast<int>(e->ChargeSpeedLevelUpMoney.size()), 2);
}

void UpgradeCanvasManager::ShowAssistantCapacity(const StandOfferList& offers) {
    const StandOffer& o = Offer(offers, StandItem::AssistantCapacity);
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    ShowOffer(assistantCapacityButton.get(), o, kLevelOrnament);
    // Written whatever the offer's status, so the values also show while no hired assistant opens
    // these upgrades.
    ValueText(assistantCapacityValueText, e->AssistantCapacity, o.level,
              static_cast<int>(e->AssistantsCapacityLevelUpMoney.size()), 0);
}

void UpgradeCanvasManager::ShowAssistantSpeed(const StandOfferList& offers) {
    const StandOffer& o = Offer(offers, StandItem::AssistantSpeed);
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    ShowOffer(assistantSpeedUpButton.get(), o, kLevelOrnament);
    // One decimal, so small steps may not show: 2.52 and 2.54 both read "2.5".
    ValueText(assistantSpeedValueText, e->AssistantSpeed, o.level, static_cast<int>(e->AssistantsSpeedLevelUpMoney.size()), 1);
}

static TypeRegistrar reg([] {
    using U = UpgradeCanvasManager;
    TypeRegistry::Register<U, Behaviour>("UpgradeCanvasManager");
    // The only refresher registered by name; the single ones are called from C++.
    TypeRegistry::Operation<U>("TextRefresh", &U::TextRefresh);
    Fields<U>()
        .Field("staffPanel", &U::staffPanel)
        .Field("upgradePanel", &U::upgradePanel)
        .Field("staffButton", &U::staffButton)
        .Field("upgradeButton", &U::upgradeButton)
        .Field("cashierCreateButton", &U::cashierCreateButton)
        .Field("assistant1CreateButton", &U::assistant1CreateButton)
        .Field("assistant2CreateButton", &U::assistant2CreateButton)
        .Field("assistant3CreateButton", &U::assistant3CreateButton)
        .Field("yourCapacityButton", &U::yourCapacityButton)
        .Field("chargeSpeedUpButton", &U::chargeSpeedUpButton)
        .Field("assistantSpeedUpButton", &U::assistantSpeedUpButton)
        .Field("assistantCapacityButton", &U::assistantCapacityButton)
        .Field("capacityValueText", &U::capacityValueText)
        .Field("chargeSpeedValueText", &U::chargeSpeedValueText)
        .Field("assistantSpeedValueText", &U::assistantSpeedValueText)
        .Field("assistantCapacityValueText", &U::assistantCapacityValueText);
});

}  // namespace easel::game
