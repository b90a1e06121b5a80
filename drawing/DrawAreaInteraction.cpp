/*
 * Looks up the DrawAreaParent on the parent object at start and gives it to the base class as the
 * owner being paid; without one the owner is null.
 */
#include "drawing/DrawAreaInteraction.h"

#include "drawing/DrawAreaParent.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<DrawAreaInteraction, I_Interactive>("DrawAreaInteraction"); });

void DrawAreaInteraction::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) drawAreaParent = parent->gameObject().GetComponent<DrawAreaParent>();
}

LockedArea* DrawAreaInteraction::payDownOwner() const { return drawAreaParent.get(); }

}  // namespace easel::game
