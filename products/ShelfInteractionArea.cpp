/*
 * Answers what a shelf group can offer: its first free or occupied slot, and whether it is open.
 * The slot searches scan myShelves on each call, so they follow isEmpty at once. Start stores the
 * group that payDownOwner hands out, while GroupUnlocked does its own lookup.
 */
#include "products/ShelfInteractionArea.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "products/Shelf.h"
#include "products/ShelfParent.h"

namespace easel::game {

void ShelfInteractionArea::OnEnable() { JoinList(*this, listed_); }
void ShelfInteractionArea::OnDisable() { listed_.Leave(); }

void ShelfInteractionArea::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) shelfParent = parent->gameObject().GetComponent<ShelfParent>();
}

// None until Start has run, or when the parent has no ShelfParent.
LockedArea* ShelfInteractionArea::payDownOwner() const { return shelfParent.get(); }

// Empty references in myShelves are skipped in both searches.
Shelf* ShelfInteractionArea::FirstFreeShelf() const {
    for (const Ref<Shelf>& s : myShelves)
        if (s && s->isEmpty) return s.get();
    return nullptr;
}

Shelf* ShelfInteractionArea::FirstOccupiedShelf() const {
    for (const Ref<Shelf>& s : myShelves)
        if (s && !s->isEmpty) return s.get();
    return nullptr;
}

bool ShelfInteractionArea::GroupUnlocked() const {
    // Read from the parent directly: carriers may ask before this area's first frame.
    const Transform* parent = transform().parent();
    const ShelfParent* group = parent ? parent->gameObject().GetComponent<ShelfParent>() : nullptr;
    // An area without a group counts as locked.
    return group && group->IsUnlocked();
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<ShelfInteractionArea, I_Interactive>("ShelfInteractionArea");
    Fields<ShelfInteractionArea>().Field("myShelves", &ShelfInteractionArea::myShelves);
});

}  // namespace easel::game
