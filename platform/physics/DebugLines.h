#pragma once
// Line lists for debug views (colliders, the navigation mesh, agent paths). Plain data, so the
// window front end can draw them and tests can inspect them without a renderer.
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

struct DebugSegment {
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};  // world units
    Color color;
};

struct DebugLines {
    std::vector<DebugSegment> segments;

    void Add(const Vec3& from, const Vec3& to, const Color& color) { segments.push_back({from, to, color}); }
    void Clear() { segments.clear(); }
    bool empty() const { return segments.empty(); }
    std::size_t size() const { return segments.size(); }
};

}  // namespace easel
