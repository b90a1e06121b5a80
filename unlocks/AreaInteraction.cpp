/*
 * Looks up the Area on the parent object once at start and hands it to the shared interaction
 * steps as the owner to pay down.
 */
#include "unlocks/AreaInteraction.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "unlocks/Area.h"

namespace easel::game {

void AreaInteraction::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) area = parent->gameObject().GetComponent<Area>();
}

LockedArea* AreaInteraction::payDownOwner() const { return area.get(); }

static TypeRegistrar reg([] { TypeRegistry::Register<AreaInteraction, I_Interactive>("AreaInteraction"); });

}  // namespace easel::game
