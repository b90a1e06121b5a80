/*
 * Turns a finger's pixels into stick axes. Press sets the base, Drag moves the knob and derives
 * the axes, and Release and Recentre zero them; Drag does nothing unless a Press came first.
 */
#include "platform/ui/FloatingJoystick.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/InterfaceLayout.h"

namespace easel {

float FloatingJoystick::pixelRadius() const {
    Engine* e = Engine::Current();
    const Vec2 screen = e ? e->input().screenSize : Vec2{540, 1170};
    const LayoutFrame f = ComputeLayoutFrame(gameObject(), screen);
    const float r = radius > 1 ? radius : 1;
    return r * std::abs(f.scale.y);
}

void FloatingJoystick::Press(Vec2 pixel) {
    dragging_ = true;
    base_ = knob_ = finger_ = pixel;
    axes_ = Vec2(0);
}

void FloatingJoystick::Drag(Vec2 pixel) {
    if (!dragging_) return;
    finger_ = pixel;
    const float r = pixelRadius();
    Vec2 d = pixel - base_;
    const float len = glm::length(d);
    // With a radius of 100 pixels, a finger 300 to the right gives d = (100, 0) and axes (1, 0).
    if (len > r) d *= r / len;
    knob_ = base_ + d;
    Vec2 a = d / r;
    // The dead zone zeroes the axes alone; the knob still follows the finger.
    if (glm::length(a) < deadZone) a = Vec2(0);
    axes_ = glm::clamp(a, Vec2(-1), Vec2(1));
}

void FloatingJoystick::Release() {
    dragging_ = false;
    axes_ = Vec2(0);
    knob_ = base_;
}

void FloatingJoystick::Recentre() {
    // Uses finger_, not knob_: with the finger beyond the radius, a base at the knob would deflect
    // again without any movement.
    base_ = knob_ = finger_;
    axes_ = Vec2(0);
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<FloatingJoystick>("FloatingJoystick");
    Fields<FloatingJoystick>()
        .Field("radius", &FloatingJoystick::radius)
        .Field("deadZone", &FloatingJoystick::deadZone)
        .Field("showWhenIdle", &FloatingJoystick::showWhenIdle)
        .Field("restPosition", &FloatingJoystick::restPosition);
});

}  // namespace easel
