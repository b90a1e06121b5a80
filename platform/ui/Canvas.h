#pragma once
// The root of an interface drawn over the 3D view. Its rectangle is the whole screen,
// measured in canvas units: the screen in pixels divided by scaleFactor, which scales the
// reference resolution to the screen (matchWidthOrHeight 0 follows the width, 1 the height,
// between blends them on a log scale). Canvases draw in increasing sortOrder (equal orders in
// scene order), each over the ones before; hiding the object or disabling the canvas hides
// the interface under it. A canvas under another canvas is part of that one. Enabled canvases
// list themselves with their engine (Engine::Listed<Canvas>), so laying out the interface
// never walks the scenes.
#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"

namespace easel {

class Canvas final : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1080, 1920};  // canvas units, both > 0
    float matchWidthOrHeight = 0.5f;       // 0..1

    // Pixels per canvas unit on a screen of that many pixels.
    float ScaleFactor(Vec2 screenPixels) const;
    // The canvas that roots the interface `object` belongs to, or nullptr.
    static Canvas* RootOf(const GameObject& object);

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
