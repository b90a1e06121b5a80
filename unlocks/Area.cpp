/*
 * Ties a floor area to its data asset, which keeps the price and the unlocked flag, and switches
 * the scene between the locked and the bought look.
 */
#include "unlocks/Area.h"

#include "platform/data/Fields.h"
#include "platform/core/Transform.h"
#include "shell/AreaDataSO.h"

namespace easel::game {

PayDownRules Area::payDownRules() const { return PayDownRules::PlainArea(); }

// Without an asset the price reads 0 while IsUnlocked stays false.
int Area::OpeningMoney() const { return areaDataSO ? areaDataSO->AreaOpeningMoney : 0; }

void Area::SetOpeningMoney(int coins) {
    if (areaDataSO) areaDataSO->AreaOpeningMoney = coins;
}

bool Area::IsUnlocked() const { return areaDataSO && areaDataSO->isAreaActive; }

void Area::Start() {
    SetUpPayDown();
    if (IsUnlocked()) {
        UnLockedShelf();
    } else {
        LockedShelf();
        WritePriceText();
    }
}

void Area::LockedShelf() { HideRevealed(); }

// Runs on the purchase and again from Start for an area bought earlier, so repeating it must
// change nothing.
void Area::UnLockedShelf() {
    for (auto& obj : lockedObjects)
        if (obj) obj->SetActive(true);
    // The child count guards a root with fewer than two children.
    for (int i = 0; i < 2 && i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(false);
    if (areaDataSO) areaDataSO->isAreaActive = true;
}

std::vector<GameObject*> Area::RevealedObjects() const {
    std::vector<GameObject*> out;
    for (const auto& obj : lockedObjects)
        if (obj) out.push_back(obj.get());
    return out;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Area, LockedArea>("Area");
    Fields<Area>()
        .Field("areaDataSO", &Area::areaDataSO)
        .Field("lockedObjects", &Area::lockedObjects);
});

}  // namespace easel::game
