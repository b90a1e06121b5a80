#pragma once
// Draws an icon (Icons.h) one world unit across, scaled by its object's transform. A flat
// sprite lies in its object's x-y plane and is seen from -z (lay it on the floor by turning
// the object 90 degrees about x); a camera-facing one always turns its face to the main
// camera. Sprites are see-through where the icon is and never cast shadows.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"

namespace easel {

class SpriteRenderer final : public Component {
public:
    std::string sprite;  // icon name; empty draws a plain rectangle
    Color color{1, 1, 1, 1};
    bool faceCamera = false;
    int sortingOrder = 0;  // higher draws over lower at the same distance

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
