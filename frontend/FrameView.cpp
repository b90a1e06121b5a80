/*
 * Collects the main camera's and main light's settings into one FrameView value for a frame. The
 * view and projection come first, because their product, the culling planes and the focal length
 * derive from them. The light's matrix, shadow texel and depth range keep their defaults here.
 */
#include "frontend/FrameView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace easel {

FrameView FrameView::Of(int width, int height, const RenderQuality& q) {
    FrameView f;
    f.width = width;
    f.height = height;
    f.screen = {static_cast<float>(width), static_cast<float>(height)};
    f.aspect = f.screen.x / f.screen.y;
    f.proj = glm::perspective(glm::radians(60.0f), f.aspect, 0.3f, 200.0f);
    if (Camera* cam = Camera::main()) {
        f.view = cam->viewMatrix();
        f.proj = cam->projectionMatrix(f.aspect);
        f.camPos = cam->transform().position();
        f.camFwd = cam->transform().forward();
        f.camRight = cam->transform().right();
        f.camUp = cam->transform().up();
        f.clear = cam->backgroundColor;
        f.fov = cam->fieldOfView;
    } else {
        f.view = glm::lookAt(f.camPos, f.camPos + f.camFwd, Vec3(0, 1, 0));
    }
    f.viewProj = f.proj * f.view;
    // proj[1][1] is 1 / tan(fov / 2). At 60 degrees that is about 1.732, so 1000 pixels at full
    // scale give about 866.
    f.focalPixels = f.screen.y * std::clamp(q.scale, kMinRenderScale, 1.0f) * 0.5f * f.proj[1][1];
    {
        const glm::mat4 t = glm::transpose(f.viewProj);  // rows of the matrix
        // Clip space keeps -w <= x <= w, so w + x >= 0 becomes row 3 plus row 0. The planes are
        // not normalised; Sees compares only against zero.
        f.frustum = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    }
    if (Light* light = Light::main()) {
        f.lightDir = light->direction();
        const float k = std::clamp(light->intensity, 0.0f, 8.0f);
        f.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * k;
        f.sky = {light->ambientSky.r, light->ambientSky.g, light->ambientSky.b};
        f.ground = {light->ambientGround.r, light->ambientGround.g, light->ambientGround.b};
        f.shadowStrength = math::Clamp01(light->shadowStrength);
        f.shadows = light->shadows;
    }
    if (q.shadows == ShadowQuality::Off || f.shadowStrength <= 0) f.shadows = false;
    return f;
}

}  // namespace easel
