#pragma once
// The on-screen joystick that floats to the finger: a press inside its area (its UIRect,
// or the whole screen without one) that no button or panel took puts the stick's base under
// the finger; dragging moves the knob, at most `radius` canvas units from the base, and the
// axes are the knob's offset over that radius (each in -1..1, together inside the unit
// disc). Releasing the finger, hiding the joystick or Recentre ends the drag: the axes read
// 0 until the next drag moves the knob again. InterfaceInput feeds the axes to Input.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class FloatingJoystick final : public Component {
public:
    float radius = 110;           // canvas units of full deflection, > 0
    float deadZone = 0.0f;        // deflections below this fraction read 0
    bool showWhenIdle = false;    // draw the resting stick at restPosition while not dragged
    Vec2 restPosition{0.5f, 0.18f};  // as a fraction of the area, for showWhenIdle

    bool dragging() const { return dragging_; }
    Vec2 basePosition() const { return base_; }  // pixels
    Vec2 knobPosition() const { return knob_; }  // pixels
    Vec2 axes() const { return axes_; }
    // The radius in pixels on the current screen.
    float pixelRadius() const;

    void Press(Vec2 pixel);
    void Drag(Vec2 pixel);
    void Release();
    // Keeps the finger's drag but moves the base under it: the axes read 0 until it moves.
    void Recentre();

    void OnDisable() override { Release(); }

private:
    bool dragging_ = false;
    Vec2 base_{0}, knob_{0}, axes_{0}, finger_{0};
};

}  // namespace easel
