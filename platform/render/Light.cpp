/*
 * Picks the light to draw with from the engine's list, which a light joins on enable and leaves on
 * disable, and registers the type's authored fields.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    Light* best = nullptr;
    // One pass keeps whichever light ComesBefore puts ahead, so the list's own order does not
    // matter. An empty list gives null.
    for (Light* l : e->Listed<Light>())
        if (!best || ComesBefore(*l, *best)) best = l;
    return best;
}

void Light::OnEnable() { JoinList(*this, listed_); }
void Light::OnDisable() { listed_.Leave(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<Light>("Light");
    Fields<Light>()
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("ambientSky", &Light::ambientSky)
        .Field("ambientGround", &Light::ambientGround);
});

}  // namespace easel
