#pragma once
// The place of an interface element in its parent's rectangle, in canvas units (Canvas.h):
// the anchors pick a point or a stretch of the parent's rectangle (0..1 on each axis), the
// pivot is the point of the element (0..1) that anchoredPosition places relative to the
// anchor point, and sizeDelta is the size beyond the anchors' stretch (the whole size when
// both anchors are equal). The object's Transform local scale (x, y) scales the element and
// its children about its pivot, so scale tweens work on interface elements; its local
// position and rotation are not used. An element without a UIRect fills its parent.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

struct ScreenRect {
    Vec2 min{0}, max{0};  // pixels, (0, 0) bottom left
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UIRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Where the element lies on a screen of that many pixels (nullptr-safe: an element not
    // under a canvas lies at the screen's bottom-left corner with its own size).
    ScreenRect ScreenRectFor(Vec2 screenPixels) const;
    // On the current engine's screen (Input::screenSize).
    ScreenRect screenRect() const;
    // Moves the element so that its pivot lands on the screen pixel.
    void SetScreenPosition(Vec2 screenPixel);

    // Shorthands for common layouts.
    void StretchToParent() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }
    void Anchor(Vec2 anchor, Vec2 pivotPoint, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        pivot = pivotPoint;
        anchoredPosition = position;
        sizeDelta = size;
    }
};

}  // namespace easel
