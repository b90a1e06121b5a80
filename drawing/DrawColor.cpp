/*
 * Carries a tap on a colour button through to the painter, the value meter and the spray can.
 * SelectColor decides whether the colour may be used, by ownership, price or advert, and Apply
 * then sets the ink and the markers. Rainbow takes a detour: the reward handler set in Start
 * raises a flag, FixedUpdate turns it into ink on the shown buttons and calls SelectColor again,
 * and OnDisable takes it back. Ownership of red and blue is kept in tutorialDataSO, so it outlasts
 * the buttons.
 */
#include "drawing/DrawColor.h"

#include <string>

#include "drawing/DrawLine.h"
#include "drawing/MoneyUIPanel.h"
#include "drawing/SprayFolow.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "services/AdsManager.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    DeclareEnum<ColorType>("ColorType", {{ColorType::Black, "Black"},
                                         {ColorType::Blue, "Blue"},
                                         {ColorType::Red, "Red"},
                                         {ColorType::Green, "Green"},
                                         {ColorType::Rainbow, "Rainbow"}});
    TypeRegistry::Register<DrawColor, Behaviour>("DrawColor");
    Fields<DrawColor>()
        .Field("colorType", &DrawColor::colorType)
        .Field("colors", &DrawColor::colors)
        .Field("tutorialDataSO", &DrawColor::tutorialDataSO);
    TypeRegistry::Operation<DrawColor>("SelectColor", &DrawColor::SelectColor);
});

namespace {
const char* BonusLabel(ColorType t) { return t == ColorType::Blue ? "Bonus 40%" : "Bonus 20%"; }
}  // namespace

// Null for a missing child, so callers skip just that part of the button.
GameObject* DrawColor::Child(int index) const {
    return index < transform().childCount() ? &transform().GetChild(index)->gameObject() : nullptr;
}

void DrawColor::Start() {
    if (!tutorialDataSO && TutorialManager::Instance) tutorialDataSO = TutorialManager::Instance->tutorialDataSO;
    drawLine = FindObjectOfType<DrawLine>(true);
    moneyUIPanel = MoneyUIPanel::instance ? MoneyUIPanel::instance.get() : FindObjectOfType<MoneyUIPanel>(true);
    if (colorType == ColorType::Rainbow) {
        // The handler holds a Ref, not a bare pointer: if it is called after the button has gone,
        // it returns false instead of writing to a dead object.
        Ref<DrawColor> self(this);
        AdsManager::SetRainbowRewardHandler([self] {
            if (!self) return false;
            self->isRainbowAds = true;
            return true;
        });
    }
    ColorsMoney();
    Type();
}

void DrawColor::OnDestroy() {
    if (colorType == ColorType::Rainbow) AdsManager::SetRainbowRewardHandler({});
}

void DrawColor::ColorsMoney() {
    const LevelUpFeaturesDataSO* economy = LevelEconomy();
    // Means something only for blue and red; the other colours leave on the next line.
    const bool owned = tutorialDataSO && (colorType == ColorType::Blue ? tutorialDataSO->blue : tutorialDataSO->red);
    if (colorType != ColorType::Blue && colorType != ColorType::Red) return;
    if (owned) {
        ColorUnlocked();
        StringText(BonusLabel(colorType));
    } else {
        const int price = economy ? (colorType == ColorType::Blue ? economy->BlueColorMoney : economy->RedColorMoney) : 0;
        StringText(std::to_string(price) + "$");
    }
}

// Must run after Start has found the painter and the meter, because the black button selects
// itself here and writes to both. A colour type beyond the palette keeps the default
// selectedColor.
void DrawColor::Type() {
    const auto index = static_cast<std::size_t>(colorType);
    if (index < colors.size()) selectedColor = colors[index];
    if (colorType == ColorType::Black) SelectColor();
}

void DrawColor::ColorUnlocked() {
    if (GameObject* cover = Child(2)) cover->SetActive(false);
}

void DrawColor::StringText(const std::string& _text) {
    if (GameObject* c = Child(0))
        if (auto* t = c->GetComponent<UIText>()) t->text = _text;
}

bool DrawColor::RewardedReady() const {
    const std::string unit = AdsManager::instance ? AdsManager::instance->rewardedAdUnitId : std::string();
    return Services::advertising().IsRewardedAdReady(unit);
}

std::vector<DrawColor*> DrawColor::ShownButtons() const {
    std::vector<DrawColor*> out;
    for (DrawColor* b : FindObjectsOfType<DrawColor>())
        if (b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

void DrawColor::SelectColor() {
    const bool R = isRainbowColorActiveted;
    if (colorType == ColorType::Rainbow) {
        // The tap only starts the advert and changes no colour. The ink comes later, when
        // FixedUpdate sees the reward and calls this method again with isRainbowColorActiveted
        // set.
        if (RewardedReady() && !R) {
            if (AdsManager::instance) AdsManager::instance->ShowRewardedAd();
            return;
        }
        if (!R) return;
        Apply();
        return;
    }
    if (R) return;
    if (drawLine) drawLine->rainbowActive = false;
    MoneyUIPanel* meter = moneyUIPanel.get();
    switch (colorType) {
        case ColorType::Black:
            if (meter) meter->bonusState = BonusState::NoBonus;
            break;
        case ColorType::Blue:
        case ColorType::Red: {
            const bool blue = colorType == ColorType::Blue;
            const BonusState bonus = blue ? BonusState::ColorBonusBlue : BonusState::ColorBonusRed;
            bool owned = tutorialDataSO && (blue ? tutorialDataSO->blue : tutorialDataSO->red);
            if (!owned) {
                const LevelUpFeaturesDataSO* economy = LevelEconomy();
                const int price = economy ? (blue ? economy->BlueColorMoney : economy->RedColorMoney) : 0;
                Player* player = Player::Instance.get();
                // Coins equal to the price are enough: at a price of 300, a wallet of 300 buys and
                // one of 299 returns before Apply, so the ink, marker and bonus stay as they were.
                if (!player || player->wallet() < price) return;
                player->PlayerUpgradeCoinDecrease(price);
                // Recorded where the ownership test above reads it, so the next tap does not pay
                // again.
                if (tutorialDataSO) (blue ? tutorialDataSO->blue : tutorialDataSO->red) = true;
                StringText(BonusLabel(colorType));
                ColorUnlocked();
            }
            if (meter) meter->bonusState = bonus;
            break;
        }
        default:
            break;
    }
    Apply();
}

void DrawColor::Apply() {
    if (drawLine) drawLine->inkColor = selectedColor;
    for (DrawColor* b : ShownButtons())
        if (GameObject* marker = b->Child(1)) marker->SetActive(b == this);
    // Needed when the black button selects itself from OnDisable: it is then no longer among the
    // shown buttons, and the loop above passes it by.
    if (GameObject* marker = Child(1)) marker->SetActive(true);
    if (drawLine && drawLine->spray) {
        // The search includes inactive objects because DrawLine switches the can off whenever a
        // stroke stops.
        if (auto* can = drawLine->spray->GetComponentInChildren<SprayFolow>(true)) {
            if (colorType == ColorType::Rainbow) {
                can->SprayBoxColorRainbow(true);
            } else {
                can->SprayBoxColorRainbow(false);
                can->SprayColorChange(selectedColor);
            }
        }
    }
}

void DrawColor::FixedUpdate() {
    if (colorType != ColorType::Rainbow) return;
    if (GameObject* cover = Child(2))
        if (cover->transform().childCount() > 1) cover->transform().GetChild(1)->gameObject().SetActive(!RewardedReady());
    if (!isRainbowAds) return;
    // Lowered at once, so one reward grants rainbow ink one time and not in every fixed step.
    isRainbowAds = false;
    if (drawLine) drawLine->rainbowActive = true;
    StringText("Bonus 100%");
    if (GameObject* c = Child(0))
        if (auto* t = c->GetComponent<UIText>()) t->SetEnabled(true);
    ColorUnlocked();
    if (moneyUIPanel) moneyUIPanel->bonusState = BonusState::RainbowBonus;
    for (DrawColor* b : ShownButtons()) {
        // This button is marked too, and before the SelectColor call below; without the mark that
        // call would offer another advert or return without applying the ink.
        b->isRainbowColorActiveted = true;
        if (b != this)
            if (GameObject* marker = b->Child(1)) marker->SetActive(false);
    }
    SelectColor();
}

void DrawColor::OnDisable() {
    // Cleared first, because the black button's SelectColor below returns at once while rainbow
    // ink is marked as on.
    isRainbowColorActiveted = false;
    if (colorType == ColorType::Rainbow) {
        if (drawLine) drawLine->rainbowActive = false;
        if (GameObject* c = Child(0))
            if (auto* t = c->GetComponent<UIText>()) t->SetEnabled(false);
        // The lock cover comes back because rainbow ink lasts only for the turn.
        if (GameObject* cover = Child(2)) cover->SetActive(true);
    }
    // Before Start the painter, the meter and selectedColor have not been set up, so a button
    // hidden that early does not select itself.
    if (colorType == ColorType::Black && started()) SelectColor();
}

}  // namespace easel::game
