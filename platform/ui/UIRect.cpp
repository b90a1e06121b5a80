/*
 * Turns an element's anchors, pivot and size into pixels through the layout frame of its object,
 * and moves an element the other way round, by correcting anchoredPosition with a pixel
 * difference.
 */
#include "platform/ui/UIRect.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/InterfaceLayout.h"

namespace easel {

ScreenRect UIRect::ScreenRectFor(Vec2 screen) const { return ComputeLayoutFrame(gameObject(), screen).screenRect(); }

ScreenRect UIRect::screenRect() const {
    // With no current engine the layout is computed for a 540 by 1170 screen, the same fallback
    // SetScreenPosition uses.
    Engine* e = Engine::Current();
    return ScreenRectFor(e ? e->input().screenSize : Vec2{540, 1170});
}

void UIRect::SetScreenPosition(Vec2 pixel) {
    Engine* e = Engine::Current();
    const Vec2 screen = e ? e->input().screenSize : Vec2{540, 1170};
    const LayoutFrame f = ComputeLayoutFrame(gameObject(), screen);
    // The pivot sits at rectMin + size * pivot in the parent's units; the frame's scale
    // about the pivot leaves that point where the parent frame maps it.
    const Vec2 size = f.rectMax - f.rectMin;
    const Vec2 pivotUnits = f.rectMin + size * pivot;
    const Vec2 pivotPixel = f.Map(pivotUnits);
    const Transform* parent = transform().parent();
    Vec2 parentScale = f.scale;
    if (parent) {
        const LayoutFrame pf = ComputeLayoutFrame(parent->gameObject(), screen);
        parentScale = pf.scale;
    }
    // anchoredPosition is in the parent's units, so the pixel difference is divided by the
    // parent's scale: at scale 2, 30 pixels become 15 units. A scale of 0 counts as 1 on that
    // axis, which avoids a division by zero.
    const Vec2 safe{parentScale.x != 0 ? parentScale.x : 1, parentScale.y != 0 ? parentScale.y : 1};
    anchoredPosition += (pixel - pivotPixel) / safe;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<UIRect>("UIRect");
    Fields<UIRect>()
        .Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta);
});

}  // namespace easel
