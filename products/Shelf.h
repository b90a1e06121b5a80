#pragma once
// One shelf slot: room for one painting. A behaviour on a direct child of a shelf group's
// root (the ShelfParent). Carriers fill the first free slot of a group, customers empty the
// first occupied one; both then refresh the group's capacity display through
// UpdateAvailability.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class ShelfParent;

class Shelf : public Behaviour {
public:
    // The slot's placement points (normally one). Each has a position, a rotation and a
    // placeholder renderer that is disabled once a painting first covers it; a painting put
    // in the slot becomes a child of the placement point's parent. Authored.
    std::vector<Ref<GameObject>> allProducts;
    // True while the slot is free; authored true for every slot of a new shop.
    bool isEmpty = true;
    // The painting in the slot; cleared when a customer takes it.
    Ref<GameObject> product;

    // Refreshes the capacity display of the ShelfParent on the slot's parent object.
    void UpdateAvailability();
    // The group this slot belongs to (the ShelfParent on its parent object), or none.
    ShelfParent* group() const;

    void OnEnable() override;
};

}  // namespace easel::game
