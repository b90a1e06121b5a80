#pragma once
// The scene's sun: a directional light shining along its object's forward (+z), with soft
// shadows, plus the ambient light that fills the shadows. The front end uses the first
// active, enabled light (active scene first, then the persistent one; in each, the one made
// first), found in the engine's list of enabled lights.
#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"

namespace easel {

class Light final : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 0.62f;         // 0..8, multiplies color
    bool shadows = true;             // casts soft shadows
    float shadowStrength = 0.55f;    // 0 (no darkening) .. 1 (full)
    // Ambient light: a sky colour from above blended to a ground colour from below.
    Color ambientSky{0.56f, 0.58f, 0.66f, 1};
    Color ambientGround{0.40f, 0.37f, 0.35f, 1};

    // World direction the light travels in (unit length).
    Vec3 direction() const;
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
