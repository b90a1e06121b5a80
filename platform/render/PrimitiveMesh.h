#pragma once
// The built-in meshes and their geometry. All are centred on the object's origin and one
// world unit across before scaling:
//   Box         1 x 1 x 1                          submeshes: 0 sides and bottom, 1 top (+y)
//   RoundedBox  1 x 1 x 1 with edges rounded by 0.12   submeshes as Box
//   Cylinder    diameter 1, height 1 along y        submeshes: 0 side, 1 caps
//   Sphere      diameter 1                          one submesh
//   Capsule     diameter 1, height 2 along y        one submesh
//   Plane       1 x 1 in x-z, facing +y             one submesh
//   Quad        1 x 1 in x-y, facing -z (towards a camera looking along +z)   one submesh
//   Cone        base diameter 1 at y = -0.5, apex at y = +0.5   submeshes: 0 side, 1 base
// A renderer's material i colours submesh i; submeshes past the last material use the last.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

enum class PrimitiveMesh : int { Box = 0, RoundedBox, Cylinder, Sphere, Capsule, Plane, Quad, Cone, Count };

// "box", "roundedBox", "cylinder", "sphere", "capsule", "plane", "quad", "cone".
std::string_view PrimitiveMeshName(PrimitiveMesh kind);
// False for an unknown name (kind is left unchanged).
bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& kind);

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangle lists, one per submesh, indices into vertices.
    std::vector<std::vector<std::uint32_t>> submeshes;
    Vec3 boundsMin{0}, boundsMax{0};
};

// How finely a rounded primitive is cut: the renderer draws shapes seen small with fewer
// vertices. The same submeshes and bounds at every detail; boxes, planes and quads are
// the same at all of them.
enum class MeshDetail : int { Full = 0, Medium, Low, Minimal, Tiny };
inline constexpr int kMeshDetails = 5;

// The detail to draw `kind` with when one world unit covers `pixelsPerUnit` pixels where it
// is: by the size in pixels of what is rounded, so that an edge strays at most about a
// quarter of a pixel from the full shape's (40 pixels and more: full, 10: medium, 4: low,
// less: minimal; a sphere under 2.5 pixels: tiny, six segments). What is rounded is the whole shape (largest of `worldHalfExtent`) for
// spheres and rounded boxes, but only the cross-section for the shapes turned about their y
// axis (capsule, cylinder, cone: radius 0.5 times the longer of the x and z `axisLengths`,
// the object's scaled axes), so a long thin limb gets no more segments around it than a
// short one. A capsule keeps at least the low detail, whose caps are still round, unless
// all of it is under 4 pixels. Shapes with flat faces only are always Full.
MeshDetail DetailFor(PrimitiveMesh kind, Vec3 worldHalfExtent, Vec3 axisLengths, float pixelsPerUnit);

// Built once per kind and detail and cached; the reference stays valid for the whole run.
const MeshData& GetPrimitiveMesh(PrimitiveMesh kind, MeshDetail detail = MeshDetail::Full);
int SubmeshCount(PrimitiveMesh kind);

}  // namespace easel
