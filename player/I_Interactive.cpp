#include "player/I_Interactive.h"

#include "platform/core/Engine.h"
#include "player/PlayerInteractionDetector.h"

namespace easel::game {

void I_Interactive::Start() {
    playerInteractionDetector = FindObjectOfType<PlayerInteractionDetector>();
    if (gameObject().layer() != kInteractionLayer) gameObject().SetLayer(kInteractionLayer);
}

}  // namespace easel::game
