#include "player/I_Interactive.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerInteractionDetector.h"

namespace easel::game {

void I_Interactive::Start() {
    // The listed detector (the first, as a walk would find it); a walk only when none is enabled.
    const std::vector<PlayerInteractionDetector*> listed = ListedInOrder<PlayerInteractionDetector>();
    playerInteractionDetector = !listed.empty() ? listed.front() : FindObjectOfType<PlayerInteractionDetector>();
    if (gameObject().layer() != kInteractionLayer) gameObject().SetLayer(kInteractionLayer);
}

static TypeRegistrar reg([] { TypeRegistry::Register<I_Interactive>("I_Interactive"); });

}  // namespace easel::game
