/*
 * Gives the pixels per canvas unit for a screen, finds the canvas that roots an object, and lists
 * a canvas with its engine while enabled. Layout takes its canvases from that list and keeps those
 * that are their own root.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

float Canvas::ScaleFactor(Vec2 screen) const {
    const float rw = referenceResolution.x > 1 ? referenceResolution.x : 1;
    const float rh = referenceResolution.y > 1 ? referenceResolution.y : 1;
    const float w = screen.x > 1 ? screen.x : 1, h = screen.y > 1 ? screen.y : 1;
    const float m = math::Clamp01(matchWidthOrHeight);
    // On a 540 x 1170 screen the default fields give ratios 0.5 and 0.609, blended to about 0.55.
    // The floors of 1 above keep log2 finite.
    const float logScale = std::log2(w / rw) * (1 - m) + std::log2(h / rh) * m;
    return std::exp2(logScale);
}

Canvas* Canvas::RootOf(const GameObject& object) {
    // The walk continues past the first canvas, so the outermost one wins, enabled or not.
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::OnEnable() { JoinList(*this, listed_); }
void Canvas::OnDisable() { listed_.Leave(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<Canvas>("Canvas");
    Fields<Canvas>()
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
});

}  // namespace easel
