#pragma once
// A perspective camera. It looks along its object's forward (+z) with its up (+y) as up.
// Screen positions are pixels with (0, 0) at the bottom left of a screen of
// Input::screenSize (the window's framebuffer size, kept current by the front end).
//
// The main camera is the first active, enabled camera whose object is tagged "MainCamera"
// (active scene first, then the persistent one; in each, the one made first); game code
// reaches it with Camera::main(). Enabled cameras list themselves with their engine, so the
// lookup costs what the number of cameras costs, not the scenes' size.
#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ray.h"

namespace easel {

class Camera final : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees, 1..179
    float nearClipPlane = 0.3f;  // world units, > 0
    float farClipPlane = 200;    // world units, > nearClipPlane
    Color backgroundColor{0.74f, 0.86f, 0.95f, 1};
    int depth = 0;  // kept for content that sets it; the front end draws the main camera only

    // nullptr when no camera qualifies.
    static Camera* main();

    // The screen size the conversions use (Input::screenSize of the current engine, or
    // 540 x 1170 when there is none). Width / height.
    static Vec2 screenSize();
    float aspect() const;

    // Right-handed, OpenGL clip conventions (the view looks down -z in view space).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspectRatio) const;
    Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

    // x, y in pixels; z = distance in front of the camera along its forward, world units.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The point at screen pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the camera's position through the screen pixel.
    Ray ScreenPointToRay(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
