#pragma once
// A shelf group: a locked area bought by paying down its price, then a few shelf slots
// (Shelf children) that carriers fill and customers empty. Above an unlocked group a text
// counts its occupied slots ("1/3") and a warning icon shows while none is occupied.
//
// Locked groups share one rising price, LevelUpFeaturesDataSO::ShelfParentNewMoney: the
// first coin paid into a group raises it by ShelfParentStartMoney and sets every other
// locked group's price to it (AllShelfMoneyControll), once per group until the next reset.
// The pay-down itself is the common one of LockedArea, with the shelf-group rules.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/WorldText.h"
#include "shell/ResetSO.h"
#include "unlocks/LockedArea.h"

namespace easel::game {

class ShelfParentSO;
class Shelf;

class ShelfParent : public LockedArea, public LevelResettable {
public:
    ShelfParent();
    ~ShelfParent() override;
    ShelfParent(const ShelfParent&) = delete;
    ShelfParent& operator=(const ShelfParent&) = delete;

    // The group's data asset: unlocked flag, price still to pay, isMoneyControll. Authored.
    Ref<ShelfParentSO> shelfParentSO;
    // What the group shows only once unlocked (its slots, sign, capacity text, and in a level
    // the areas that come after it); authored.
    std::vector<Ref<GameObject>> lockedObjects;
    // Money icon of the lock; hidden on unlock. Authored.
    Ref<GameObject> moneySprite;
    // "occupied/total" of the group's active slots. Authored.
    Ref<WorldText> shelfCapacityText;
    // Shown while no slot of the group is occupied. Authored.
    Ref<GameObject> warningSprite;
    // The group that is open from the start; the reset leaves it unlocked. Authored.
    bool firstShelf = false;

    // Refreshes the capacity text and the warning icon from the Shelf behaviours of the
    // active objects below the root.
    void ShelfCapacityControll();
    // The reset of unlock data: relocks the group at ShelfParentStartMoney unless it is the
    // first shelf.
    void ResetShelfSO();
    ResetOrder resetOrder() const override { return ResetOrder::ShelfGroups; }
    void ResetUnlockData() override { ResetShelfSO(); }
    // A group still hidden behind an unbought one had its price raised with the others' all the
    // same: the win puts it back to the base price too, or the level played again would show
    // it dearer than the price every other group asks.
    bool resetWhileHidden() const override { return true; }
    // Ends the current visit (coinNumber = 0); bound for authored events.
    void ShelfExit();
    // Reports the "area_unlock" event with "easel_Area".
    void SendEaselAreaData();

    // The two looks, the price escalation and the price text.
    void LockedShelf();
    void UnLockedShelf();
    void AllShelfMoneyControll();
    void ShelfMoneyTextUpdate();

    // Slots counted by the capacity display (active Shelf objects below the root) and how
    // many of them hold a painting.
    int slotCount() const;
    int occupiedCount() const;

    PayDownRules payDownRules() const override;
    int OpeningMoney() const override;
    void SetOpeningMoney(int coins) override;
    bool IsUnlocked() const override;

    void Start() override;

protected:
    void Unlock() override;
    void SingleStepExtras() override;
    // lockedObjects: its slots and sign, and any area of the shop the group leads to (a level
    // shows its next shelf group once this one is bought); they pop into view at the unlock.
    std::vector<GameObject*> RevealedObjects() const override;

private:
    std::vector<Shelf*> ActiveSlots() const;
    // On an object of `engine`'s active or persistent scene.
    bool InScenesOf(Engine& engine) const;
};

}  // namespace easel::game
