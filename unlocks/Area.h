#pragma once
// A plain unlockable area: a floor marking with its price that, once paid down, shows the
// objects it hides (decoration, space, parts of the shop). Its pay-down runs while the player
// walks over it too, and leaving it does not start a new visit. The root's first two children
// are the lock's own parts (floor marking and price label), hidden on unlock.
#include <vector>

#include "unlocks/LockedArea.h"

namespace easel::game {

class AreaDataSO;

class Area : public LockedArea {
public:
    Ref<AreaDataSO> areaDataSO;                 // the area's data asset; authored
    std::vector<Ref<GameObject>> lockedObjects;  // what the area reveals; authored

    // The locked look: every object of lockedObjects hidden, and what the locked areas among
    // them reveal (HideRevealed).
    void LockedShelf();
    // The unlocked look: lockedObjects shown, children 0 and 1 hidden, isAreaActive set.
    void UnLockedShelf();

    PayDownRules payDownRules() const override;
    int OpeningMoney() const override;
    void SetOpeningMoney(int coins) override;
    bool IsUnlocked() const override;

    void Start() override;

protected:
    void Unlock() override { UnLockedShelf(); }
    std::vector<GameObject*> RevealedObjects() const override;
};

}  // namespace easel::game
