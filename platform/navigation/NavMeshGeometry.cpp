/*
 * Gathers boxes and single triangles into the flat arrays that a bake reads. Both add methods only
 * append, and they keep three indices and one floor entry per triangle in step. Shapes share no
 * vertices: each call offsets its indices by the vertex count it found.
 */
#include "platform/navigation/NavMeshGeometry.h"

#include <algorithm>

namespace easel {

void NavMeshGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool isFloor) {
    const int base = vertexCount();
    for (const Vec3& v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    floor.push_back(isFloor ? 1 : 0);
}

void NavMeshGeometry::AddBox(const Vec3& center, const Quat& rotation, const Vec3& half, bool isFloor) {
    const int base = vertexCount();
    // Bits 0, 1 and 2 of i pick the +x, +y and +z side, so corner 6 (binary 110) is (-x, +y, +z).
    // The face table depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        const Vec3 v = center + rotation * local;
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    // Faces wound so that Recast sees their normals pointing out of the box (counter-clockwise
    // seen from outside in a y-up right-handed frame, as Recast expects).
    static const int faces[6][4] = {
        {2, 6, 7, 3},  // +y (top)
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    // Each quad is split along its first diagonal: the top becomes 2, 6, 7 and 2, 7, 3. Two
    // triangles need two floor entries.
    for (const auto& f : faces) {
        triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        floor.push_back(isFloor ? 1 : 0);
        floor.push_back(isFloor ? 1 : 0);
    }
}

bool NavMeshGeometry::Bounds(Vec3& lo, Vec3& hi) const {
    if (vertices.empty()) return false;
    lo = hi = Vec3(vertices[0], vertices[1], vertices[2]);
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const Vec3 v(vertices[i], vertices[i + 1], vertices[i + 2]);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return true;
}

void NavMeshGeometry::Clear() {
    vertices.clear();
    triangles.clear();
    floor.clear();
}

}  // namespace easel
