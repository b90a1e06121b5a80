#include "products/ShelfParent.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "products/Shelf.h"
#include "services/AnalyticsEvents.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/ShelfParentSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

namespace {
// Every shelf group in existence, hidden and never woken ones too, in the order they were made:
// the first coin into a group reprices all the others, and a walk of the whole scene to find
// them (level 5 keeps tens of thousands of pooled pixels in it) cost milliseconds each time.
std::vector<ShelfParent*>& AllGroups() {
    static std::vector<ShelfParent*> groups;
    return groups;
}
}  // namespace

ShelfParent::ShelfParent() { AllGroups().push_back(this); }

ShelfParent::~ShelfParent() {
    std::vector<ShelfParent*>& groups = AllGroups();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}

PayDownRules ShelfParent::payDownRules() const { return PayDownRules::ShelfGroup(); }

int ShelfParent::OpeningMoney() const { return shelfParentSO ? shelfParentSO->ShelfParentOpeningMoney : 0; }

void ShelfParent::SetOpeningMoney(int coins) {
    if (shelfParentSO) shelfParentSO->ShelfParentOpeningMoney = coins;
}

bool ShelfParent::IsUnlocked() const { return shelfParentSO && shelfParentSO->ShelfParentisActive; }

void ShelfParent::Start() {
    // A locked group that was never priced (or was reset to nothing) asks the base price.
    if (shelfParentSO && shelfParentSO->ShelfParentOpeningMoney == 0 && !shelfParentSO->ShelfParentisActive)
        if (const LevelUpFeaturesDataSO* economy = LevelEconomy())
            shelfParentSO->ShelfParentOpeningMoney = economy->ShelfParentStartMoney;
    SetUpPayDown();
    if (IsUnlocked()) {
        UnLockedShelf();
    } else {
        LockedShelf();
        WritePriceText();
    }
}

std::vector<Shelf*> ShelfParent::ActiveSlots() const { return gameObject().GetComponentsInChildren<Shelf>(); }

int ShelfParent::slotCount() const { return static_cast<int>(ActiveSlots().size()); }

int ShelfParent::occupiedCount() const {
    const std::vector<Shelf*> slots = ActiveSlots();
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Shelf* s) { return !s->isEmpty; }));
}

void ShelfParent::ShelfCapacityControll() {
    const int occupied = occupiedCount();
    if (shelfCapacityText) shelfCapacityText->text = std::to_string(occupied) + "/" + std::to_string(slotCount());
    if (warningSprite) warningSprite->SetActive(occupied == 0);
}

void ShelfParent::LockedShelf() { HideRevealed(); }

std::vector<GameObject*> ShelfParent::RevealedObjects() const {
    std::vector<GameObject*> out;
    for (const auto& obj : lockedObjects)
        if (obj) out.push_back(obj.get());
    return out;
}

void ShelfParent::UnLockedShelf() {
    for (auto& obj : lockedObjects)
        if (obj) obj->SetActive(true);
    if (lockedMoneyText) lockedMoneyText->gameObject().SetActive(false);
    if (moneySprite) moneySprite->SetActive(false);
    ShelfCapacityControll();
    if (shelfParentSO) shelfParentSO->ShelfParentisActive = true;
    if (TutorialManager* guide = TutorialManager::Instance.get()) {
        auto& list = guide->shelfParentlist;
        if (std::find(list.begin(), list.end(), Ref<ShelfParent>(this)) == list.end()) list.emplace_back(this);
    }
    if (areaSprite) areaSprite->transform().SetLocalScale(Vec3(0.5f));
}

void ShelfParent::Unlock() {
    if (shelfParentSO) shelfParentSO->ShelfParentisActive = true;
    UnLockedShelf();
    RequestInterstitial();
    SendEaselAreaData();
}

void ShelfParent::SingleStepExtras() { AllShelfMoneyControll(); }

void ShelfParent::AllShelfMoneyControll() {
    if (!shelfParentSO || shelfParentSO->isMoneyControll) return;
    shelfParentSO->isMoneyControll = true;
    LevelUpFeaturesDataSO* economy = LevelEconomy();
    if (!economy) return;
    economy->ShelfParentNewMoney += economy->ShelfParentStartMoney;
    // Hidden groups (not yet revealed by the guide) are groups of the shop too: they ask the
    // same price once shown. Those of the running game's scenes, as a search of them with hidden
    // objects finds them; each takes the price on its own, so their order does not matter.
    Engine* engine = Engine::Current();
    const std::vector<ShelfParent*> groups = AllGroups();  // a copy: the calls below may make or free groups
    for (ShelfParent* other : groups) {
        if (other == this || !engine || !other->InScenesOf(*engine) || other->IsUnlocked()) continue;
        other->SetOpeningMoney(economy->ShelfParentNewMoney);
        other->ShelfMoneyTextUpdate();
    }
}

bool ShelfParent::InScenesOf(Engine& engine) const {
    const Scene* s = hasGameObject() ? gameObject().scene() : nullptr;
    return s && (s == &engine.activeScene() || s == &engine.persistentScene());
}

void ShelfParent::ShelfMoneyTextUpdate() { WritePriceText(); }

void ShelfParent::ResetShelfSO() {
    if (firstShelf || !shelfParentSO) return;
    shelfParentSO->ShelfParentisActive = false;
    const LevelUpFeaturesDataSO* economy = LevelEconomy();
    shelfParentSO->ShelfParentOpeningMoney = economy ? economy->ShelfParentStartMoney : 0;
    shelfParentSO->isMoneyControll = false;
}

void ShelfParent::ShelfExit() { coinNumber = 0; }

void ShelfParent::SendEaselAreaData() { AnalyticsEvents::EaselAreaUnlocked(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<ShelfParent, LockedArea>("ShelfParent");
    Fields<ShelfParent>()
        .Field("shelfParentSO", &ShelfParent::shelfParentSO)
        .Field("lockedObjects", &ShelfParent::lockedObjects)
        .Field("moneySprite", &ShelfParent::moneySprite)
        .Field("shelfCapacityText", &ShelfParent::shelfCapacityText)
        .Field("warningSprite", &ShelfParent::warningSprite)
        .Field("firstShelf", &ShelfParent::firstShelf);
    TypeRegistry::Operation<ShelfParent>("ShelfExit", &ShelfParent::ShelfExit);
    TypeRegistry::Operation<ShelfParent>("ResetShelfSO", &ShelfParent::ResetShelfSO);
});

}  // namespace easel::game
