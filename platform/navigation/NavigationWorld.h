#pragma once
// Navigation for a running engine: the baked mesh of the active scene, the crowd of
// NavMeshAgents walking it and the NavMeshObstacles they avoid. Add it once:
//
//   auto* nav = engine.AddSystem(std::make_unique<NavigationWorld>(engine));
//
// When a scene is loaded the mesh is baked from its NavMeshFloor and NavMeshStatic markers
// (active objects of the active and persistent scenes); Bake() does the same on demand, for
// scenes built by hand. Every frame, in PostUpdate, obstacle changes are carved into the mesh,
// the crowd is stepped by the frame time and each agent's transform is moved and turned.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/physics/DebugLines.h"

namespace easel {

class NavCrowd;
class NavMeshAgent;
class NavMeshObstacle;

class NavigationWorld final : public System {
public:
    explicit NavigationWorld(Engine& engine, const NavMeshBuildSettings& settings = {});
    ~NavigationWorld() override;

    static NavigationWorld* Current();
    static NavigationWorld* Of(const Component& c);

    NavMeshBuildSettings& settings() { return settings_; }

    // Bakes the mesh from the scenes' markers. On failure (nothing marked, bad settings) the
    // mesh is empty, agents wait off the mesh, the reason is logged and returned in `error`.
    bool Bake(std::string* error = nullptr);
    // The geometry a bake would use.
    NavMeshGeometry CollectGeometry() const;
    const NavMesh& mesh() const { return mesh_; }
    bool hasMesh() const { return mesh_.valid(); }

    void OnSceneLoaded(Scene& scene) override;
    void PostUpdate(float dt) override;

    // The nearest mesh point to `p` within `maxDistance` (world units) on each axis.
    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const;

    DebugLines NavMeshLines() const { return mesh_.EdgeLines(); }
    DebugLines AgentPathLines() const;

    std::size_t agentCount() const { return agents_.size(); }

    // Internal: used by the components.
    void Register(NavMeshAgent* a);
    void Unregister(NavMeshAgent* a);
    void Register(NavMeshObstacle* o);
    void Unregister(NavMeshObstacle* o);
    bool SetDestination(NavMeshAgent& a, const Vec3& target);
    float RemainingDistance(const NavMeshAgent& a) const;
    bool HasPath(const NavMeshAgent& a) const;
    bool PathPending(const NavMeshAgent& a) const;
    bool Warp(NavMeshAgent& a, const Vec3& position);
    void ResetPath(NavMeshAgent& a);

private:
    void LeaveMesh();  // every agent and obstacle off the current mesh, the crowd gone
    void RegisterExisting(Scene& scene);
    void PlaceAgent(NavMeshAgent& a);
    void UpdateObstacle(NavMeshObstacle& o);
    void DropObstacle(NavMeshObstacle& o);
    void SendParams(NavMeshAgent& a, bool force);
    void MoveAgent(NavMeshAgent& a, float dt);

    Engine& engine_;
    NavMeshBuildSettings settings_;
    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
};

}  // namespace easel
