#pragma once
// What one frame's passes share: the camera, the light and the shadow volume, and boxes in
// world space.
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "frontend/RenderQuality.h"
#include "platform/core/MathTypes.h"

namespace easel {

// An axis-aligned box that starts empty.
struct Bounds {
    Vec3 min{1e30f}, max{-1e30f};
    bool empty() const { return min.x > max.x; }
    void Add(Vec3 c, Vec3 half) {
        min = glm::min(min, c - half);
        max = glm::max(max, c + half);
    }
    void Add(const Bounds& b) {
        if (!b.empty()) min = glm::min(min, b.min), max = glm::max(max, b.max);
    }
};

struct FrameView {
    // The current engine's main camera and light at width x height pixels (defaults without
    // them), drawn at the quality `q`.
    static FrameView Of(int width, int height, const RenderQuality& q);

    int width = 0, height = 0;  // the bound framebuffer
    Vec2 screen{0};
    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 camPos{0, 10, -10}, camFwd{0, -0.7071f, 0.7071f}, camRight{1, 0, 0}, camUp{0, 0.7071f, 0.7071f};
    Color clear{0.74f, 0.86f, 0.95f, 1};
    float fov = 60, aspect = 1;
    float focalPixels = 1;  // scene-target pixels per unit of size at one unit of depth
    std::array<Vec4, 6> frustum{};  // planes of the view, normals pointing in

    // False when a box (centre, half size) lies wholly outside the view.
    bool Sees(Vec3 c, Vec3 half) const {
        for (const Vec4& p : frustum)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + std::abs(p.x) * half.x + std::abs(p.y) * half.y +
                    std::abs(p.z) * half.z <
                0)
                return false;
        return true;
    }
    Vec3 lightDir = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
    Vec3 lightColor{0.72f, 0.70f, 0.66f}, sky{0.58f, 0.60f, 0.66f}, ground{0.40f, 0.38f, 0.36f};
    float shadowStrength = 0.55f;
    bool shadows = true;  // the light casts them and the quality draws them
    Mat4 lightViewProj{1.0f};
    Vec2 shadowTexel{0};   // one map texel, in world metres (x, y of the light's view)
    float shadowDepthRange = 1;
};

}  // namespace easel
