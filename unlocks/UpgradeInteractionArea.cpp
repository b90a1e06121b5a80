/*
 * Opens the upgrade canvas when an interaction with the stand's area begins; the end of it is only
 * logged and leaves the canvas open.
 */
#include "unlocks/UpgradeInteractionArea.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "unlocks/Upgrade.h"

namespace easel::game {

void UpgradeInteractionArea::Start() {
    I_Interactive::Start();
    // The area has to be a direct child of the object carrying Upgrade, as no higher ancestor is
    // searched.
    if (Transform* parent = transform().parent()) upgrade = parent->gameObject().GetComponent<Upgrade>();
}

void UpgradeInteractionArea::OnInteractionEnter() {
    Log::Info("Interacted");
    if (Upgrade* u = upgrade.get()) u->UpgradeCanvasActive(true);
}

void UpgradeInteractionArea::OnInteractionExit() { Log::Info("Interaction Exit"); }

static TypeRegistrar reg([] { TypeRegistry::Register<UpgradeInteractionArea, I_Interactive>("UpgradeInteractionArea"); });

}  // namespace easel::game
