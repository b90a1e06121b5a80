/*
 * Ties a slot to its group, which is looked up on the direct parent at each call. Enabling a slot
 * makes the group recount and refresh its display.
 */
#include "products/Shelf.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "products/ShelfParent.h"

namespace easel::game {

ShelfParent* Shelf::group() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<ShelfParent>() : nullptr;
}

void Shelf::UpdateAvailability() {
    // A slot without a group is left alone.
    if (ShelfParent* g = group()) g->ShelfCapacityControll();
}

void Shelf::OnEnable() { UpdateAvailability(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<Shelf>("Shelf");
    Fields<Shelf>().Field("allProducts", &Shelf::allProducts).Field("isEmpty", &Shelf::isEmpty);
});

}  // namespace easel::game
