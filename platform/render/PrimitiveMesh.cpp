/*
 * Builds the primitive meshes on first use and keeps them for the rest of the run.
 * GetPrimitiveMesh looks in a cache by kind and detail and on a miss calls Build, whose Make
 * functions feed vertices and triangles to a Builder that adds the bounds at the end. Round shapes
 * share Revolve, which spins a profile about y, and Disc, which closes flat ends. DetailFor is the
 * separate step that turns a size on screen into the detail to ask for. Triangles wind
 * counter-clockwise seen from outside.
 */
#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace easel {
namespace {

constexpr float kPi = 3.14159265358979f;
// Indexed by the enum value, so the order must follow PrimitiveMesh.
constexpr std::array<std::string_view, static_cast<int>(PrimitiveMesh::Count)> kNames = {
    "box", "roundedBox", "cylinder", "sphere", "capsule", "plane", "quad", "cone"};

struct Builder {
    MeshData mesh;
    // The submesh count is fixed here; Tri indexes the list and does not grow it.
    explicit Builder(int submeshes) { mesh.submeshes.resize(static_cast<std::size_t>(submeshes)); }
    std::uint32_t Vertex(Vec3 p, Vec3 n) {
        mesh.vertices.push_back({p, n});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(int sub, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto& s = mesh.submeshes[static_cast<std::size_t>(sub)];
        s.insert(s.end(), {a, b, c});
    }
    // Counter-clockwise seen from the side the normal points to.
    void QuadIdx(int sub, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(sub, a, b, c);
        Tri(sub, a, c, d);
    }
    // Moves the mesh out, so a Builder is spent after this call.
    MeshData Finish() {
        if (!mesh.vertices.empty()) {
            // Starting from a real vertex rather than zero keeps the origin out of the bounds
            // unless the shape reaches it.
            mesh.boundsMin = mesh.boundsMax = mesh.vertices[0].position;
            for (auto& v : mesh.vertices) {
                mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
                mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
            }
        }
        return std::move(mesh);
    }
};

// A box whose faces are grids over `coords` (per axis, from -0.5 to 0.5); with a radius the
// grid points are pushed onto the rounded surface.
MeshData MakeBox(float radius, int steps = 4) {
    std::vector<float> coords;
    if (radius <= 0) {
        coords = {-0.5f, 0.5f};
    } else {
        // Grid lines crowd into the rounded edges and leave the flat middle as one cell. Radius
        // 0.12 with 4 steps gives five values from -0.5 to -0.38 and, below, five from 0.38 to
        // 0.5.
        for (int k = 0; k <= steps; ++k) coords.push_back(-0.5f + radius - radius * std::cos(k * kPi / 2 / steps));
        for (int k = steps; k >= 0; --k) coords.push_back(0.5f - radius + radius * std::cos(k * kPi / 2 / steps));
    }
    Builder b(2);
    const int n = static_cast<int>(coords.size());
    // Each face: normal axis a, sign s; u and v axes chosen so u x v = normal.
    struct Face { int axis; float sign; int u; int v; };
    const Face faces[6] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
    for (const Face& f : faces) {
        // The top face is submesh 1 and the other five are submesh 0, so the top can have its own
        // material.
        const int sub = (f.axis == 1 && f.sign > 0) ? 1 : 0;
        // Faces share no vertices, which keeps a plain box's edges sharp: 24 vertices, each with
        // its own face's normal.
        const std::uint32_t base = static_cast<std::uint32_t>(b.mesh.vertices.size());
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                Vec3 p(0);
                p[f.axis] = 0.5f * f.sign;
                p[f.u] = coords[static_cast<std::size_t>(i)];
                p[f.v] = coords[static_cast<std::size_t>(j)];
                Vec3 normal(0);
                normal[f.axis] = f.sign;
                if (radius > 0) {
                    // The nearest point of a box shrunk by the radius; the surface lies one radius
                    // out from it. The corner 0.5, 0.5, 0.5 has inner point 0.38 on each axis and
                    // moves in to about 0.449, while points in the flat middle of a face stay put.
                    const Vec3 inner = glm::clamp(p, Vec3(-0.5f + radius), Vec3(0.5f - radius));
                    const Vec3 d = p - inner;
                    const float len = glm::length(d);
                    if (len > 1e-6f) {
                        normal = d / len;
                        p = inner + normal * radius;
                    }
                }
                b.Vertex(p, normal);
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const auto at = [&](int ii, int jj) { return base + static_cast<std::uint32_t>(jj * n + ii); };
                b.QuadIdx(sub, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    return b.Finish();
}

// A surface of revolution about y from a profile of (radius, y, normal radial, normal y).
struct ProfilePoint { float r, y, nr, ny; };
void Revolve(Builder& b, int sub, const std::vector<ProfilePoint>& profile, int segments) {
    const std::uint32_t base = static_cast<std::uint32_t>(b.mesh.vertices.size());
    const int rows = static_cast<int>(profile.size());
    // The first column is repeated at the end, so the quads below need no wrap-around: 24 segments
    // make 25 columns.
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        const float cx = std::sin(a), cz = std::cos(a);
        for (const auto& p : profile)
            b.Vertex({p.r * cx, p.y, p.r * cz}, glm::normalize(Vec3(p.nr * cx, p.ny, p.nr * cz) + Vec3(0, 1e-9f, 0)));
    }
    for (int s = 0; s < segments; ++s)
        for (int r = 0; r + 1 < rows; ++r) {
            const auto at = [&](int ss, int rr) { return base + static_cast<std::uint32_t>(ss * rows + rr); };
            // Profile runs bottom to top; winding gives outward faces.
            b.QuadIdx(sub, at(s, r), at(s + 1, r), at(s + 1, r + 1), at(s, r + 1));
        }
}

// Has its own rim vertices with vertical normals, so the edge to a side wall shades sharp. The rim
// runs from +z towards +x, hence the swapped order for a disc facing down.
void Disc(Builder& b, int sub, float y, float radius, bool up, int segments) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t centre = b.Vertex({0, y, 0}, n);
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        b.Vertex({radius * std::sin(a), y, radius * std::cos(a)}, n);
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t i0 = first + static_cast<std::uint32_t>(s), i1 = i0 + 1;
        if (up) b.Tri(sub, centre, i0, i1);
        else b.Tri(sub, centre, i1, i0);
    }
}

// The side is submesh 0; both ends share submesh 1.
MeshData MakeCylinder(int segments = 32) {
    Builder b(2);
    Revolve(b, 0, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    Disc(b, 1, 0.5f, 0.5f, true, segments);
    Disc(b, 1, -0.5f, 0.5f, false, segments);
    return b.Finish();
}

// Points on a circle of radius 0.5 centred at height cy; the normal is the direction from that
// centre.
std::vector<ProfilePoint> Arc(float cy, float from, float to, int steps) {
    std::vector<ProfilePoint> out;
    for (int k = 0; k <= steps; ++k) {
        const float t = from + (to - from) * k / steps;  // angle from -pi/2 (bottom) to pi/2 (top)
        out.push_back({0.5f * std::cos(t), cy + 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    return out;
}

MeshData MakeSphere(int rings = 12, int segments = 24) {
    Builder b(1);
    Revolve(b, 0, Arc(0, -kPi / 2, kPi / 2, rings), segments);
    return b.Finish();
}

MeshData MakeCapsule(int capSteps = 6, int segments = 24) {
    Builder b(1);
    auto profile = Arc(-0.5f, -kPi / 2, 0, capSteps);
    auto top = Arc(0.5f, 0, kPi / 2, capSteps);
    // Both halves bring their own equator row, and the band between the two rows becomes the
    // straight side. The capsule therefore spans y from -1 to 1, twice the height of the other
    // solids.
    profile.insert(profile.end(), top.begin(), top.end());
    Revolve(b, 0, profile, segments);
    return b.Finish();
}

MeshData MakeCone(int segments = 32) {
    Builder b(2);
    // Side normal: perpendicular to the slant (radius 0.5 over height 1).
    const Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
    // The tip is a whole column of vertices at one place, each with the normal of its own side, so
    // shading runs smoothly around the cone.
    Revolve(b, 0, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}}, segments);
    Disc(b, 1, -0.5f, 0.5f, false, segments);
    return b.Finish();
}

MeshData MakePlane() {
    Builder b(1);
    const Vec3 up(0, 1, 0);
    auto a = b.Vertex({-0.5f, 0, -0.5f}, up), c = b.Vertex({-0.5f, 0, 0.5f}, up);
    auto d = b.Vertex({0.5f, 0, 0.5f}, up), e = b.Vertex({0.5f, 0, -0.5f}, up);
    // The order turns from +z towards +x, so the face looks up.
    b.QuadIdx(0, a, c, d, e);
    return b.Finish();
}

MeshData MakeQuad() {
    Builder b(1);
    // Faces -z, so it is seen when looking along +z.
    const Vec3 n(0, 0, -1);
    auto a = b.Vertex({-0.5f, -0.5f, 0}, n), c = b.Vertex({-0.5f, 0.5f, 0}, n);
    auto d = b.Vertex({0.5f, 0.5f, 0}, n), e = b.Vertex({0.5f, -0.5f, 0}, n);
    b.QuadIdx(0, a, c, d, e);
    return b.Finish();
}

MeshData Build(PrimitiveMesh kind, MeshDetail detail) {
    // Fewer rings and segments for shapes seen small: about a half, a quarter, a seventh and
    // a twelfth of the vertices.
    if (detail != MeshDetail::Full) {
        const int d = static_cast<int>(detail);  // 1 medium, 2 low, 3 minimal, 4 tiny
        // Entry 0 is a filler, as Full does not come here. A low sphere gets 6 rings and 12
        // segments: 7 x 13 = 91 vertices against 13 x 25 = 325 at full detail.
        constexpr int segments[] = {0, 16, 12, 8, 6};
        const int n = segments[d];
        switch (kind) {
            case PrimitiveMesh::RoundedBox: return MakeBox(0.12f, d == 1 ? 2 : 1);
            case PrimitiveMesh::Cylinder: return MakeCylinder(n);
            case PrimitiveMesh::Sphere: return MakeSphere(n / 2, n);
            case PrimitiveMesh::Capsule: return MakeCapsule(d == 1 ? 4 : (d == 2 ? 2 : 1), n);
            case PrimitiveMesh::Cone: return MakeCone(n);
            // Box, plane and quad have nothing to cut and fall through to the full build.
            default: break;
        }
    }
    switch (kind) {
        case PrimitiveMesh::Box: return MakeBox(0);
        case PrimitiveMesh::RoundedBox: return MakeBox(0.12f);
        case PrimitiveMesh::Cylinder: return MakeCylinder();
        case PrimitiveMesh::Sphere: return MakeSphere();
        case PrimitiveMesh::Capsule: return MakeCapsule();
        case PrimitiveMesh::Plane: return MakePlane();
        case PrimitiveMesh::Quad: return MakeQuad();
        case PrimitiveMesh::Cone: return MakeCone();
        case PrimitiveMesh::Count: break;
    }
    return MakeBox(0);
}

}  // namespace

std::string_view PrimitiveMeshName(PrimitiveMesh kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "box";
}

// Matches exact names; kind is left alone when none fits.
bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& kind) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            kind = static_cast<PrimitiveMesh>(i);
            return true;
        }
    return false;
}

const MeshData& GetPrimitiveMesh(PrimitiveMesh kind, MeshDetail detail) {
    static std::array<std::array<std::unique_ptr<MeshData>, kMeshDetails>, static_cast<int>(PrimitiveMesh::Count)> cache;
    int i = static_cast<int>(kind);
    // A kind out of range falls back to the first one instead of failing.
    if (i < 0 || i >= static_cast<int>(PrimitiveMesh::Count)) i = 0;
    const int d = std::clamp(static_cast<int>(detail), 0, kMeshDetails - 1);
    auto& slot = cache[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)];
    // Each slot is filled once and not replaced, so returned references stay valid.
    if (!slot) slot = std::make_unique<MeshData>(Build(static_cast<PrimitiveMesh>(i), static_cast<MeshDetail>(d)));
    return *slot;
}

// Sizes are compared as half extents in pixels: a sphere with half size 0.5 at 30 pixels per unit
// measures 15 and gets Medium.
MeshDetail DetailFor(PrimitiveMesh kind, Vec3 half, Vec3 axes, float pixelsPerUnit) {
    auto forPixels = [](float px) {
        return px >= 40 ? MeshDetail::Full : (px >= 10 ? MeshDetail::Medium : (px >= 4 ? MeshDetail::Low : MeshDetail::Minimal));
    };
    const float whole = std::max(half.x, std::max(half.y, half.z)) * pixelsPerUnit;
    switch (kind) {
        // An eye or a hand a few pixels across: six segments stray a third of a pixel at most.
        case PrimitiveMesh::Sphere: return whole < 2.5f ? MeshDetail::Tiny : forPixels(whole);
        case PrimitiveMesh::RoundedBox: return forPixels(whole);
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
        case PrimitiveMesh::Cone: {
            // The shapes are built with radius 0.5, and the wider of x and z decides. A cylinder 4
            // tall and 0.1 thick at 100 pixels per unit measures 200 as a whole but 5 in radius,
            // so it gets Low.
            const float radius = 0.5f * std::max(axes.x, axes.z) * pixelsPerUnit;
            // The coarser of the two: a shape wide across but short is still cut by its size.
            MeshDetail d = std::max(forPixels(whole), forPixels(radius));
            // Minimal leaves one step per cap, which turns the round ends into plain cones; that
            // is kept for capsules under 4 pixels.
            if (kind == PrimitiveMesh::Capsule && whole >= 4 && d == MeshDetail::Minimal) d = MeshDetail::Low;
            return d;
        }
        // The remaining shapes are the same at every detail, so asking for Full reuses one cached
        // mesh.
        default: return MeshDetail::Full;
    }
}

// Builds the full-detail mesh if it is not cached yet.
int SubmeshCount(PrimitiveMesh kind) { return static_cast<int>(GetPrimitiveMesh(kind).submeshes.size()); }

}  // namespace easel
