#include "shell/PixelRefScale.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"

namespace easel::game {

// Material is registered as a struct by MeshRenderer.
static TypeRegistrar reg([] {
    TypeRegistry::Register<PixelRefScale, Behaviour>("PixelRefScale");
    Fields<PixelRefScale>()
        .Field("pixelscale", &PixelRefScale::pixelscale)
        .Field("originalmat", &PixelRefScale::originalmat)
        .Field("originalSprite", &PixelRefScale::originalSprite);
});

void PixelRefScale::Awake() {
    // The whole tree moves: a pixel's sprite child must not stay behind in the old scene.
    if (Engine* e = Engine::Current()) e->DontDestroyOnLoad(gameObject());
}

}  // namespace easel::game
