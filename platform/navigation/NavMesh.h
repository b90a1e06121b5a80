#pragma once
// A baked navigation mesh on Recast/Detour: tiled, with a tile cache so that carving obstacles
// can be added and removed while agents walk (only the tiles they touch are rebuilt).
//
//   NavMesh mesh;
//   std::string error;
//   if (!mesh.Build(geometry, settings, &error)) ...
//   auto id = mesh.AddBoxObstacle(center, half, yaw);   // pending until Update
//   mesh.Update();                                      // rebuilds the touched tiles
//
// Positions are world units, y up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshGeometry.h"
#include "platform/physics/DebugLines.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
class dtQueryFilter;

namespace easel {

// Poly flags of the baked mesh.
inline constexpr unsigned short kNavWalkable = 1;

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes the geometry. On failure returns false with a reason in `error` and leaves the mesh
    // empty. Obstacles added before are dropped.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, std::string* error = nullptr);
    void Clear();
    bool valid() const { return nav_ != nullptr; }
    const NavMeshBuildSettings& settings() const { return settings_; }

    // Carving obstacles, in world units: a box turned by `yawDegrees` about y, or an upright
    // cylinder standing on `base`. They are grown by the agent radius, so that agents keep
    // clear of them as of walls. Take effect at the next Update; 0 when no slot is left.
    using ObstacleId = std::uint32_t;
    ObstacleId AddBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDegrees);
    ObstacleId AddCylinderObstacle(const Vec3& base, float radius, float height);
    void RemoveObstacle(ObstacleId id);
    // Applies pending obstacle changes (rebuilds at most `maxTiles` tiles). Returns true when
    // nothing is left pending.
    bool Update(int maxTiles = 256);

    // The nearest point of the mesh within `halfExtents` of `p`. False when there is none.
    bool SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3& out) const;
    // Corner points of the shortest path from `from` to `to` (both first moved onto the
    // mesh), `from` and the end included. False when either end is off the mesh; a path that
    // cannot reach `to` ends at the nearest reachable point.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // Edges of every walkable polygon (outer edges brighter), for debug views.
    DebugLines EdgeLines() const;
    int polygonCount() const;

    dtNavMesh* detour() const { return nav_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const;

private:
    struct TileCacheParts;
    NavMeshBuildSettings settings_;
    dtNavMesh* nav_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<TileCacheParts> cache_;
};

}  // namespace easel
