#pragma once
// How a navigation mesh is baked: the agents it is made for and the voxel grid it is made on.
// The defaults suit people in a shop.

namespace easel {

struct NavMeshBuildSettings {
    float agentRadius = 0.35f;    // world units; walls and obstacles are kept this far away
    float agentHeight = 1.8f;     // world units; lower clearances are not walkable
    float agentMaxClimb = 0.3f;   // world units; higher steps are walls
    float agentMaxSlope = 45.0f;  // degrees from level
    float cellSize = 0.1f;        // horizontal voxel size, world units (radius / 4 .. radius / 2)
    float cellHeight = 0.05f;     // vertical voxel size, world units
    int tileSize = 48;            // cells along a tile's side, 16..255
    int maxObstacles = 256;       // carving obstacles present at once
    int maxAgents = 128;          // agents (and non-carving obstacles) at once
};

}  // namespace easel
