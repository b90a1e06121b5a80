/*
 * Gives an interaction area its detector and its layer as it starts.
 */
#include "player/I_Interactive.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerInteractionDetector.h"

namespace easel::game {

void I_Interactive::Start() {
    // The base Start must run before a derived area uses the detector.
    playerInteractionDetector = FirstListed<PlayerInteractionDetector>();
    if (gameObject().layer() != kInteractionLayer) gameObject().SetLayer(kInteractionLayer);
}

static TypeRegistrar reg([] { TypeRegistry::Register<I_Interactive>("I_Interactive"); });

}  // namespace easel::game
