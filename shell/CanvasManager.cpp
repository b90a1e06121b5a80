/*
 * Registers the level's canvas references as authored fields and publishes one CanvasManager
 * through Instance, so other code can reach the canvases from there.
 */
#include "shell/CanvasManager.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<CanvasManager, Behaviour>("CanvasManager");
    Fields<CanvasManager>()
        .Field("joystickCanvas", &CanvasManager::joystickCanvas)
        .Field("drawButtonCanvas", &CanvasManager::drawButtonCanvas)
        .Field("informationCanvas", &CanvasManager::informationCanvas)
        .Field("offerCanvas", &CanvasManager::offerCanvas)
        .Field("mainCanvas", &CanvasManager::mainCanvas)
        .Field("moneyCanvas", &CanvasManager::moneyCanvas);
});

void CanvasManager::Awake() {
    // Comparing with this lets the current holder pass; a different copy returns before it can
    // replace Instance.
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

}  // namespace easel::game
