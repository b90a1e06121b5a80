#include "unlocks/UpgradeCanvasManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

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

namespace easel::game {
namespace {
constexpr int kHireOrnament = 2;   // child hidden once a hire is done
constexpr int kLevelOrnament = 3;  // child hidden once a level table is exhausted

int Wallet() {
    const Player* p = Player::Instance.get();
    return p ? p->wallet() : 0;
}
GameObject* Child(GameObject* g, int index) {
    if (!g || index >= g->transform().childCount()) return nullptr;
    return &g->transform().GetChild(index)->gameObject();
}
UIText* PriceText(GameObject* button) {
    GameObject* c = Child(button, 0);
    return c ? c->GetComponentInChildren<UIText>(true) : nullptr;
}
// The price of a table at a counter; past the end there is nothing to buy.
bool PriceAt(const std::vector<int>& table, int counter, int& price) {
    if (counter < 0 || static_cast<std::size_t>(counter) >= table.size()) return false;
    price = table[static_cast<std::size_t>(counter)];
    return true;
}
// A level button: done once its counter reaches the table's length.
void LevelButton(GameObject* button, int counter, const std::vector<int>& table) {
    int price = 0;
    if (!PriceAt(table, counter, price)) {
        UpgradeCanvasManager::ShowDone(button, kLevelOrnament);
        return;
    }
    const bool affordable = Wallet() >= price;
    UpgradeCanvasManager::ShowPrice(button, price, affordable, affordable);
}
void HireButton(GameObject* button, bool hired, int price) {
    if (hired) {
        UpgradeCanvasManager::ShowDone(button, kHireOrnament);
        return;
    }
    const bool affordable = Wallet() >= price;
    UpgradeCanvasManager::ShowPrice(button, price, affordable, affordable);
}
// "now > next" from a value table at a level counter; only "now" once there is no next level.
template <class V>
void ValueText(const Ref<UIText>& text, const std::vector<V>& values, int counter, int levels, int decimals) {
    UIText* t = text.get();
    if (!t || values.empty()) return;
    auto at = [&](int i) {
        const V v = values[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(values.size()) - 1))];
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        return std::string(buf);
    };
    t->text = counter >= levels ? at(counter) : at(counter) + " > " + at(counter + 1);
}
}  // namespace

void UpgradeCanvasManager::Start() { TextRefresh(); }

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

void UpgradeCanvasManager::TextRefresh() {
    CashierText();
    AssistantText();
    PlayerCapacityText();
    ChargeSpeedText();
    AssistantCapacityText();
    AssistantSpeedText();
}

void UpgradeCanvasManager::CashierText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    HireButton(cashierCreateButton.get(), e->CashierOpen, e->CashierOpeningMoney);
}

void UpgradeCanvasManager::AssistantText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    const bool flags[3] = {e->Assistant1Open, e->Assistant2Open, e->Assistant3Open};
    for (GameObject* button : {assistant1CreateButton.get(), assistant2CreateButton.get(), assistant3CreateButton.get()}) {
        const auto* ab = button ? button->GetComponent<AssistantButton>() : nullptr;
        int price = 0;
        // A number outside the price table is an authoring error: the button shows nothing new.
        if (!ab || ab->assistantNumber < 0 || ab->assistantNumber > 2 ||
            !PriceAt(e->AssistantsOpeningMoney, ab->assistantNumber, price))
            continue;
        HireButton(button, flags[ab->assistantNumber], price);
    }
}

void UpgradeCanvasManager::PlayerCapacityText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    const Player* p = Player::Instance.get();
    if (!e || !p || !p->playerDataSO) return;
    const int level = p->playerDataSO->playerLevelNumber;
    LevelButton(yourCapacityButton.get(), level, e->PlayerLevelUpMoney);
    ValueText(capacityValueText, e->PlayerCapacity, level, static_cast<int>(e->PlayerLevelUpMoney.size()), 0);
}

void UpgradeCanvasManager::ChargeSpeedText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    LevelButton(chargeSpeedUpButton.get(), e->ChargeSpeedLevelNumber, e->ChargeSpeedLevelUpMoney);
    ValueText(chargeSpeedValueText, e->ChargeSpeed, e->ChargeSpeedLevelNumber, static_cast<int>(e->ChargeSpeedLevelUpMoney.size()), 2);
}

namespace {
// The assistants' level buttons count only the first and third assistant as hired (the
// second alone leaves them off). Without either they show the next price, not pressable.
void AssistantLevelButton(GameObject* button, int counter, const std::vector<int>& table) {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    if (e->Assistant1Open || e->Assistant3Open) {
        LevelButton(button, counter, table);
        return;
    }
    int price = 0;
    if (PriceAt(table, counter, price)) UpgradeCanvasManager::ShowPrice(button, price, false, false);
    else if (button) {
        if (auto* b = button->GetComponent<UIButton>()) b->interactable = false;
        if (auto* shadow = button->GetComponent<UIShadow>()) shadow->SetEnabled(false);
    }
}
}  // namespace

void UpgradeCanvasManager::AssistantCapacityText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    AssistantLevelButton(assistantCapacityButton.get(), e->AssistantCapacityLevelNumber, e->AssistantsCapacityLevelUpMoney);
    ValueText(assistantCapacityValueText, e->AssistantCapacity, e->AssistantCapacityLevelNumber,
              static_cast<int>(e->AssistantsCapacityLevelUpMoney.size()), 0);
}

void UpgradeCanvasManager::AssistantSpeedText() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    AssistantLevelButton(assistantSpeedUpButton.get(), e->AssistantSpeedLevelNumber, e->AssistantsSpeedLevelUpMoney);
    ValueText(assistantSpeedValueText, e->AssistantSpeed, e->AssistantSpeedLevelNumber,
              static_cast<int>(e->AssistantsSpeedLevelUpMoney.size()), 1);
}

static TypeRegistrar reg([] {
    using U = UpgradeCanvasManager;
    TypeRegistry::Register<U, Behaviour>("UpgradeCanvasManager");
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
