#pragma once
// A character that walks the navigation mesh. Every frame (after the behaviours' Update, see
// Engine.h) the navigation world steers it along its path, around other agents and carved
// obstacles, and moves its object's transform there, turning it towards where it walks.
//
// Setting the destination every frame to the same place is cheap: only a change of more than
// a few centimetres asks for a new path. Moving the object's transform from game code puts
// the agent there (the nearest point of the mesh), as Warp does.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class NavigationWorld;

class NavMeshAgent final : public Component {
public:
    ~NavMeshAgent() override;

    float speed = 3.5f;            // maximum walking speed, units per second; 0 stands still at once
    float acceleration = 8;        // units per second squared
    float angularSpeed = 120;      // turning, degrees per second
    float stoppingDistance = 0;    // the agent stops this far (world units) from the destination
    float radius = 0.35f;          // world units, for avoiding other agents
    float height = 1.8f;           // world units
    bool updateRotation = true;    // turn the object towards the walking direction
    bool isStopped = false;        // stands where it is, keeping its path

    // Walks to the mesh point nearest `target`. False (and nothing changes) when no mesh
    // point lies near it; while no mesh is baked yet the request is kept until there is one.
    bool SetDestination(const Vec3& target);
    // The destination as placed on the mesh (the requested point until then).
    Vec3 destination() const { return destination_; }
    // Distance left to walk: along the path once it is computed, the straight distance to
    // the destination while it is being computed, 0 with no destination.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    // Velocity of the last move, units per second.
    Vec3 velocity() const { return velocity_; }
    // Puts the agent at the mesh point nearest `position` at once. False if there is none.
    bool Warp(const Vec3& position);
    // Drops the destination; the agent stops.
    void ResetPath();
    bool isOnNavMesh() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    int slot_ = -1;                     // crowd slot, -1 until placed on a mesh
    bool hasDestination_ = false;
    bool destinationSent_ = false;      // the crowd has the current destination
    bool arrived_ = false;              // within stoppingDistance: holding still
    Vec3 destination_{0, 0, 0};         // on the mesh once placed
    Vec3 requested_{0, 0, 0};           // as the game asked for it
    Vec3 velocity_{0, 0, 0};
    std::uint64_t syncedVersion_ = 0;   // transform version after our last move
    float sentSpeed_ = -1, sentAcceleration_ = -1, sentRadius_ = -1, sentHeight_ = -1;
};

}  // namespace easel
