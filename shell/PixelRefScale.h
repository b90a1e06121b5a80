#pragma once
// What a pooled ink pixel returns to when it goes back to its pool: its reference scale, the
// colour of its plain material and the sprite of its sprite child. The pixel object survives
// level loads (pools outlive the scene that filled them).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"

namespace easel::game {

class PixelRefScale : public Behaviour {
public:
    Vec3 pixelscale{1, 1, 1};  // the pixel's reference local scale; authored
    Material originalmat;      // the material whose colour a plain pixel gets back; authored
    std::string originalSprite;  // the icon a pixel with a sprite child gets back; authored

    // Marks the pixel's root object to survive scene loads.
    void Awake() override;
};

}  // namespace easel::game
