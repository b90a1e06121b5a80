#pragma once
// The input of a bake: triangles in world space, each either walkable floor (walkable where
// it is level enough and has head room) or part of an obstacle (never walkable, and blocking
// the floor it stands on).
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

struct NavMeshGeometry {
    std::vector<float> vertices;       // x, y, z per vertex, world units
    std::vector<int> triangles;        // three vertex indices per triangle
    std::vector<unsigned char> floor;  // per triangle: 1 walkable floor, 0 obstacle

    // A box of half extents `half` around `center`, turned by `rotation`.
    void AddBox(const Vec3& center, const Quat& rotation, const Vec3& half, bool isFloor);
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool isFloor);

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }
    // World bounds of every vertex; false when there are none.
    bool Bounds(Vec3& lo, Vec3& hi) const;
    void Clear();
};

}  // namespace easel
