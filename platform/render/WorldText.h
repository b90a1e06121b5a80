#pragma once
// Text standing in the 3D scene (price labels, "1/3", "+25$"). It is drawn in the font of the
// interface, fontSize world units per line, centred on its object by alignment, with an
// outline for legibility over any floor. With faceCamera it turns to the main camera;
// otherwise it lies in its object's x-y plane, read from -z.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"
#include "platform/render/TextAlignment.h"

namespace easel {

class WorldText final : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 0.5f;  // world units per line, before the object's scale
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool faceCamera = true;
    Color outlineColor{0.15f, 0.15f, 0.2f, 0.85f};
    float outlineWidth = 0.12f;  // 0..0.4 of a glyph's height

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
