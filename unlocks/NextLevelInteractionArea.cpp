/*
 * Finds the gate on the parent object at start and gives it to the shared interaction steps as the
 * owner to pay down.
 */
#include "unlocks/NextLevelInteractionArea.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "unlocks/NextLevelParent.h"

namespace easel::game {

void NextLevelInteractionArea::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) nextLevelParent = parent->gameObject().GetComponent<NextLevelParent>();
}

// Null without a gate on the parent; the shared steps then skip the owner.
LockedArea* NextLevelInteractionArea::payDownOwner() const { return nextLevelParent.get(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<NextLevelInteractionArea, I_Interactive>("NextLevelInteractionArea");
});

}  // namespace easel::game
