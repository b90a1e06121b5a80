#pragma once
// Agents walking a NavMesh together on DetourCrowd: path finding spread over frames, steering
// along the path corridor, avoidance of each other and separation.
//
// Slots are small integers; -1 is none. Positions are world units, speeds units per second.
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/DebugLines.h"

class dtCrowd;

namespace easel {

class NavMesh;

struct NavCrowdAgentParams {
    float radius = 0.35f;        // world units, 0 < radius <= the crowd's maximum radius
    float height = 1.8f;         // world units
    float maxSpeed = 3.5f;       // >= 0
    float maxAcceleration = 8;   // >= 0
    bool avoidOthers = true;     // steer around other agents; false for an agent that only stands
};

// Where an agent's path stands.
enum class NavPathState { None, Pending, Valid, Failed };

class NavCrowd {
public:
    // `maxRadius`: the largest agent radius to be added (world units).
    NavCrowd(NavMesh& mesh, int maxAgents, float maxRadius);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Adds an agent at the mesh point nearest `position`; -1 when the crowd is full or the
    // position is nowhere near the mesh.
    int Add(const Vec3& position, const NavCrowdAgentParams& params);
    void Remove(int slot);
    void SetParams(int slot, const NavCrowdAgentParams& params);

    // Asks for a path to the mesh point nearest `target`; false when there is none near it
    // (the agent keeps its old request). `projected` receives that point.
    bool RequestMove(int slot, const Vec3& target, Vec3* projected = nullptr);
    void ResetMove(int slot);  // stops steering to a target
    // Puts the agent at `position` at once (keeping its target request). False if off the mesh.
    bool Teleport(int slot, const Vec3& position);
    // Sets the agent's actual velocity (used to cut it when its speed drops).
    void SetVelocity(int slot, const Vec3& v);
    // For agents that only stand for an obstacle: put them somewhere without a search.
    void Place(int slot, const Vec3& position);

    void Update(float dt);

    Vec3 Position(int slot) const;
    Vec3 Velocity(int slot) const;
    NavPathState PathState(int slot) const;
    // Length of the rest of the path, along its corners, to the path's end (`target` for a
    // full path). Negative when the agent has no valid path.
    float RemainingPathLength(int slot) const;
    // The end of the current path (the nearest reachable point for a partial path).
    bool PathEnd(int slot, Vec3& out) const;
    bool IsPartial(int slot) const;
    void AppendPathLines(int slot, DebugLines& out, const Color& color) const;

    int capacity() const;
    dtCrowd* detour() const { return crowd_; }

private:
    NavMesh& mesh_;
    dtCrowd* crowd_ = nullptr;
};

}  // namespace easel
