#pragma once
// Lays out every visible interface element on a screen: the canvases in drawing order and,
// in each, its elements parent first (children draw over their parent, later siblings over
// earlier ones). The renderer draws from this list and hit testing walks it backwards.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/UIRect.h"

namespace easel {

class Canvas;
class Engine;
class GameObject;

// Maps an element's local canvas units to screen pixels: pixel = offset + scale * unit.
struct LayoutFrame {
    Vec2 offset{0};
    Vec2 scale{1};
    Vec2 rectMin{0}, rectMax{0};  // the element's rectangle in its own local units
    Vec2 Map(Vec2 unit) const { return offset + scale * unit; }
    ScreenRect screenRect() const { return {Map(rectMin), Map(rectMax)}; }
};

struct UIElementLayout {
    GameObject* object = nullptr;
    ScreenRect rect;   // pixels
    Vec2 scale{1};     // pixels per canvas unit, including the element's and parents' scales
    int depth = 0;     // 0 for the canvas object itself
};

struct CanvasLayout {
    Canvas* canvas = nullptr;
    std::vector<UIElementLayout> elements;
};

// Active, enabled root canvases of the active and persistent scenes, in drawing order.
std::vector<CanvasLayout> BuildInterfaceLayout(Engine& engine, Vec2 screenPixels);
// The frame of one element, found by walking up to its root canvas. An object outside every
// canvas gets the identity frame with its own UIRect size.
LayoutFrame ComputeLayoutFrame(const GameObject& object, Vec2 screenPixels);

}  // namespace easel
