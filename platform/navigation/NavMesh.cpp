/*
 * Bakes floor and obstacle triangles into a tiled Detour mesh, then answers nearest-point and path
 * queries on it. Build cuts the area into square tiles, turns each into heightfield layers with
 * Recast, stores the layers in a tile cache and makes the mesh tiles from them. The cache is kept
 * so that boxes and cylinders can be cut out later: adding or removing one only queues a request,
 * and the mesh changes when Update rebuilds the tiles it touches. A failed Build leaves no mesh,
 * and the queries then return false.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace easel {

namespace {

// Layers of walkable surface expected per tile (floor, desk tops out of reach, ...).
constexpr int kLayersPerTile = 4;

// Tiles are kept uncompressed: a shop's tiles are small and memory is not short.
struct PlainCompressor final : dtTileCacheCompressor {
    // A plain copy never grows, so the input size is room enough.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Tested before the copy, which would otherwise run past the end of the buffer.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every walkable polygon the tile cache makes gets the walk flag.
struct WalkFlags final : dtTileCacheMeshProcess {
    // Runs whenever the cache builds a mesh tile, so tiles rebuilt around an obstacle get the same
    // flags as freshly baked ones. The query filters include kNavWalkable, so a polygon left with
    // flags 0 is not walked on.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // Has to come before the next line, which recognises walkable polygons by the remapped
            // area 0.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = polyAreas[i] == 0 ? kNavWalkable : 0;
        }
    }
};

// Copies the highest set bit into all lower ones, then adds one. The first decrement keeps exact
// powers unchanged: 24 becomes 23, then 31, then 32, while 32 stays 32. Zero wraps round and gives
// 0.
unsigned int NextPow2(unsigned int v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down: 32 gives 5, and so does 40. Zero gives 0.
unsigned int Log2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1) ++r;
    return r;
}

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

// The tile cache keeps pointers to the allocator, compressor and mesh process, so they live in one
// heap object that does not move. The destructor body frees the cache while those members still
// exist.
struct NavMesh::TileCacheParts {
    dtTileCacheAlloc alloc;
    PlainCompressor compressor;
    WalkFlags process;
    dtTileCache* cache = nullptr;
    dtQueryFilter filter;
    ~TileCacheParts() { dtFreeTileCache(cache); }
};

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

// Frees the query before the mesh it reads. The pointers are reset so that a second call, or the
// destructor after a failed Build, frees nothing twice. Obstacle ids handed out earlier mean
// nothing afterwards.
void NavMesh::Clear() {
    cache_.reset();
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    dtFreeNavMesh(nav_);
    nav_ = nullptr;
}

// Without a mesh it returns a default filter, so callers always get a valid reference. The baked
// one dies with Clear, so do not keep the reference across a Build.
const dtQueryFilter& NavMesh::filter() const {
    static const dtQueryFilter none;
    return cache_ ? cache_->filter : none;
}

// The old mesh is dropped first, so it is gone even if this bake fails.
bool NavMesh::Build(const NavMeshGeometry& g, const NavMeshBuildSettings& s, std::string* error) {
    Clear();
    settings_ = s;
    Vec3 lo, hi;
    if (g.empty() || !g.Bounds(lo, hi)) return Fail(error, "no walkable floor or obstacle to bake");
    // Written as !(x > 0) so that NaN is refused too. The tile size stops at 255 because the layer
    // header stores widths and heights in single bytes.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.tileSize < 16 ||
        s.tileSize > 255)
        return Fail(error, "bad bake settings");

    const float cs = s.cellSize, ch = s.cellHeight;
    // Sizes become whole cells, rounded to the careful side: height and radius up, climb down.
    // With cells of 0.2, a climb of 0.5 is 2.5 and becomes 2. The 1e-4 absorbs float error, so a
    // quotient of 9.00001 gives 9 and not 10.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch - 1e-4f));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch + 1e-4f));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs - 1e-4f));
    // Extra cells round each tile let the erosion see walls just past its edge; otherwise
    // neighbouring tiles would not agree along their seam.
    const int border = walkableRadius + 3;
    const int ts = s.tileSize;
    int gw = 0, gh = 0;
    // Widens the box in height, so that the lowest floor lies inside it and there is room for an
    // agent above the highest.
    lo.y -= 0.1f;
    hi.y += s.agentHeight;
    rcCalcGridSize(&lo.x, &hi.x, cs, &gw, &gh);
    // Rounds up, so a partly filled last tile is kept: 100 cells in tiles of 48 make 147 / 48 = 3
    // tiles.
    const int tilesX = (gw + ts - 1) / ts, tilesZ = (gh + ts - 1) / ts;
    // Multiplied as long long, so that a huge grid cannot overflow before it is refused.
    if (static_cast<long long>(tilesX) * tilesZ > 16384) return Fail(error, "the area to bake is too large");

    // Stays local until the end, so that each early return frees it and cache_ remains null.
    auto parts = std::make_unique<TileCacheParts>();
    parts->filter.setIncludeFlags(kNavWalkable);
    parts->filter.setExcludeFlags(0);

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, &lo.x);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    // The tile cache takes the agent's sizes in world units, while the Recast calls below take the
    // cell counts.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tilesX * tilesZ * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    parts->cache = dtAllocTileCache();
    if (!parts->cache || dtStatusFailed(parts->cache->init(&tcp, &parts->alloc, &parts->compressor, &parts->process)))
        return Fail(error, "could not set up the tile cache");

    // Tile and polygon numbers share 22 bits of a reference. A grid of 3 by 2 tiles has 24 layers,
    // rounded up to 32: 5 bits for tiles, leaving 17 for up to 131072 polygons per tile.
    const unsigned int maxTiles = NextPow2(static_cast<unsigned int>(tcp.maxTiles));
    const unsigned int tileBits = std::min(Log2(maxTiles), 14u);
    dtNavMeshParams np{};
    // The same origin and tile size as the cache, so that a tile (tx, ty) is the same square in
    // both.
    dtVcopy(np.orig, &lo.x);
    np.tileWidth = ts * cs;
    np.tileHeight = ts * cs;
    np.maxTiles = static_cast<int>(maxTiles);
    np.maxPolys = 1 << (22 - tileBits);
    nav_ = dtAllocNavMesh();
    if (!nav_ || dtStatusFailed(nav_->init(&np))) {
        Clear();
        return Fail(error, "could not set up the navigation mesh");
    }

    // Areas per triangle: floor triangles are walkable where level enough, obstacles never.
    const int nt = g.triangleCount(), nv = g.vertexCount();
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcContext ctx(false);
    {
        // Only floor triangles go through the slope test; otherwise the level top of an obstacle
        // would be marked walkable as well.
        std::vector<int> floorTris;
        for (int i = 0; i < nt; ++i)
            if (g.floor[static_cast<std::size_t>(i)]) floorTris.insert(floorTris.end(), &g.triangles[3 * i], &g.triangles[3 * i] + 3);
        std::vector<unsigned char> floorAreas(floorTris.size() / 3, RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, g.vertices.data(), nv, floorTris.data(),
                                static_cast<int>(floorAreas.size()), floorAreas.data());
        // `k` counts floor triangles in the order they were copied. With floor flags 1, 0, 1,
        // triangles 0 and 2 take results 0 and 1.
        for (int i = 0, k = 0; i < nt; ++i)
            if (g.floor[static_cast<std::size_t>(i)]) areas[static_cast<std::size_t>(i)] = floorAreas[static_cast<std::size_t>(k++)];
    }

    for (int ty = 0; ty < tilesZ; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            rcConfig cfg{};
            cfg.cs = cs;
            cfg.ch = ch;
            cfg.walkableSlopeAngle = s.agentMaxSlope;
            cfg.walkableHeight = walkableHeight;
            cfg.walkableClimb = walkableClimb;
            cfg.walkableRadius = walkableRadius;
            cfg.maxEdgeLen = static_cast<int>(12 / cs);
            cfg.maxSimplificationError = 1.3f;
            cfg.minRegionArea = 8 * 8;
            cfg.mergeRegionArea = 20 * 20;
            cfg.maxVertsPerPoly = 6;
            cfg.tileSize = ts;
            cfg.borderSize = border;
            // The border is added on both sides and the box below grows with it. With tiles of 48,
            // a border of 7 and cells of 0.1, the grid is 62 cells wide, and tile 1 runs from 4.1
            // to 10.3 past lo.x.
            cfg.width = ts + border * 2;
            cfg.height = ts + border * 2;
            cfg.bmin[0] = lo.x + static_cast<float>(tx * ts) * cs - static_cast<float>(border) * cs;
            cfg.bmin[1] = lo.y;
            cfg.bmin[2] = lo.z + static_cast<float>(ty * ts) * cs - static_cast<float>(border) * cs;
            cfg.bmax[0] = lo.x + static_cast<float>((tx + 1) * ts) * cs + static_cast<float>(border) * cs;
            cfg.bmax[1] = hi.y;
            cfg.bmax[2] = lo.z + static_cast<float>((ty + 1) * ts) * cs + static_cast<float>(border) * cs;

            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            // The chain stops at the first failure and leaves `ok` false; the frees below run
            // either way.
            bool ok = hf && chf && lset &&
                      rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch) &&
                      rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *hf,
                                           walkableClimb);
            if (ok) {
                // The order matters. This filter makes low steps within the climb walkable, and
                // the next two take away ledges and places without head room; run last, it could
                // bring some of those back.
                rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *hf);
                ok = rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf) &&
                     rcErodeWalkableArea(&ctx, walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *lset);
            }
            // Layers past kLayersPerTile are left out, because maxTiles reserves room for that
            // many per tile.
            for (int i = 0; ok && i < lset->nlayers && i < kLayersPerTile; ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                // Recast has already taken the border off the layer, so its size is the tile size
                // and fits a byte.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&parts->compressor, &header, layer.heights, layer.areas,
                                                         layer.cons, &data, &size))) {
                    ok = false;
                    break;
                }
                // With this flag the cache owns `data` once the call succeeds. On failure it is
                // still ours and is freed here.
                if (dtStatusFailed(parts->cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    ok = false;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(hf);
            if (!ok) {
                Clear();
                return Fail(error, "baking tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ") failed");
            }
            // Needs the tile's layers in the cache already, since the mesh is made from them.
            if (dtStatusFailed(parts->cache->buildNavMeshTilesAt(tx, ty, nav_))) {
                Clear();
                return Fail(error, "building the mesh of tile (" + std::to_string(tx) + ", " + std::to_string(ty) +
                                       ") failed");
            }
        }
    }

    query_ = dtAllocNavMeshQuery();
    // 4096 is the number of search nodes; a search that runs out of them ends with a partial path.
    if (!query_ || dtStatusFailed(query_->init(nav_, 4096))) {
        Clear();
        return Fail(error, "could not set up path queries");
    }
    cache_ = std::move(parts);
    return true;
}

// The bake's erosion does not cover obstacles added later, so the radius is added to the sides
// here: a half width of 0.5 with a radius of 0.35 cuts out 0.85. Height is not grown. Returns 0 on
// failure, which includes a full request queue that the next Update has to drain. The yaw is
// turned into radians.
NavMesh::ObstacleId NavMesh::AddBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDegrees) {
    if (!cache_) return 0;
    const float grow = settings_.agentRadius;
    const float half[3] = {std::abs(halfExtents.x) + grow, std::abs(halfExtents.y), std::abs(halfExtents.z) + grow};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(cache_->cache->addBoxObstacle(&center.x, half, yawDegrees * 0.017453292f, &ref))) return 0;
    return ref;
}

// `base` is the middle of the bottom, and the height goes up from there, whereas the box is given
// by its centre.
NavMesh::ObstacleId NavMesh::AddCylinderObstacle(const Vec3& base, float radius, float height) {
    if (!cache_) return 0;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(cache_->cache->addObstacle(&base.x, std::abs(radius) + settings_.agentRadius,
                                                  std::abs(height), &ref)))
        return 0;
    return ref;
}

// Ignores 0, so the result of a failed add can be passed in. The hole closes when Update has
// rebuilt the tiles.
void NavMesh::RemoveObstacle(ObstacleId id) {
    if (cache_ && id) cache_->cache->removeObstacle(id);
}

// Makes up to maxTiles + 1 calls, so even 0 does some work. False means that tiles or requests
// still wait, or that a rebuild failed, so call it again on later frames. With no mesh there is
// nothing to wait for, hence true.
bool NavMesh::Update(int maxTiles) {
    if (!cache_) return true;
    bool upToDate = false;
    // Each call rebuilds at most one tile; obstacle requests are taken in the first.
    for (int i = 0; i <= maxTiles && !upToDate; ++i)
        if (dtStatusFailed(cache_->cache->update(0, nav_, &upToDate))) break;
    return upToDate;
}

bool NavMesh::SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3& out) const {
    if (!query_) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter(), &ref, nearest)) || !ref) return false;
    out = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corners. `corners` is emptied first, so a failure does not leave an older path in it.
bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!query_) return false;
    const float ext[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, &filter(), &a, pa)) || !a) return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, ext, &filter(), &b, pb)) || !b) return false;
    constexpr int kMaxPolys = 512, kMaxCorners = 256;
    dtPolyRef path[kMaxPolys];
    int n = 0;
    if (dtStatusFailed(query_->findPath(a, b, pa, pb, &filter(), path, &n, kMaxPolys)) || n == 0) return false;
    float end[3];
    dtVcopy(end, pb);
    // The chain ends elsewhere when the target cannot be reached or the search hits a limit. The
    // path then goes to the nearest point of its last polygon and still counts as found, so
    // compare the last corner with `to` when arrival matters.
    if (path[n - 1] != b) query_->closestPointOnPoly(path[n - 1], pb, end, nullptr);
    float pts[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(query_->findStraightPath(pa, end, path, n, pts, nullptr, nullptr, &count, kMaxCorners)))
        return false;
    for (int i = 0; i < count; ++i) corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    return true;
}

int NavMesh::polygonCount() const {
    if (!nav_) return 0;
    const dtNavMesh& m = *nav_;
    int n = 0;
    // Tile slots without a header are empty and are passed over.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

DebugLines NavMesh::EdgeLines() const {
    DebugLines lines;
    if (!nav_) return lines;
    const Color inner{0.2f, 0.6f, 0.9f, 1}, outer{0.1f, 0.9f, 1.0f, 1};
    const dtNavMesh& m = *nav_;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (int e = 0; e < poly.vertCount; ++e) {
                const float* a = &t->verts[poly.verts[e] * 3];
                // The modulo joins the last corner back to the first.
                const float* b = &t->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
                // A neighbour entry is 0 for none, carries DT_EXT_LINK at a tile border, and is
                // otherwise the neighbour's index plus one. If polygons 2 and 5 share an edge, 2
                // sees 6 and draws it, while 5 sees 3 and skips it. Tile border edges are not
                // skipped, as the neighbour is in another tile.
                const bool boundary = poly.neis[e] == 0;
                // Inner edges are shared by two polygons: draw each once.
                if (!boundary && (poly.neis[e] & DT_EXT_LINK) == 0 && poly.neis[e] - 1 < p) continue;
                const float lift = 0.02f;
                lines.Add({a[0], a[1] + lift, a[2]}, {b[0], b[1] + lift, b[2]}, boundary ? outer : inner);
            }
        }
    }
    return lines;
}

}  // namespace easel
