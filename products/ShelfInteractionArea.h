#pragma once
// The interaction area of a shelf group (child 0 of the group's root). While the group is
// locked, standing still on it pays the price down; once unlocked, carriers standing on it
// put paintings on its slots (the carriers do the dropping). Leaving it ends the pay-down
// visit and asks for an interstitial advert.
#include <vector>

#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "unlocks/LockedAreaInteraction.h"

namespace easel::game {

class Shelf;
class ShelfParent;

class ShelfInteractionArea : public LockedAreaInteraction {
public:
    // The slots served from this area, in the order carriers fill them and customers empty
    // them. Authored.
    std::vector<Ref<Shelf>> myShelves;
    // The group on the parent object, found before the first frame.
    Ref<ShelfParent> shelfParent;
    // The guide's arrow pointing at this area; the player's first drop here removes it.
    Ref<GameObject> shelfAreaArrow;

    // The first slot of myShelves that is free / that holds a painting, or none.
    Shelf* FirstFreeShelf() const;
    Shelf* FirstOccupiedShelf() const;
    // The group on the parent object is unlocked (paintings may be put here).
    bool GroupUnlocked() const;

    void Start() override;
    // Every enabled area is in its engine's list (ListedInOrder<ShelfInteractionArea>): the
    // spawner and the assistants' manager look for free shelf areas every frame.
    void OnEnable() override;
    void OnDisable() override;

protected:
    LockedArea* payDownOwner() const override;

private:
    ListEntry listed_;
};

}  // namespace easel::game
