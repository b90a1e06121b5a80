/*
 * Passes an agent's requests to the NavigationWorld it is registered with, and answers from its
 * own fields while world_ is null. Register sets world_ and Unregister clears it, so enabling,
 * disabling and destruction decide which of the two applies. A destination set while unregistered
 * is stored here and reaches the crowd later, from the world's PostUpdate.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/data/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavigationWorld.h"

namespace easel {

// The world keeps plain pointers to its agents, so a registered one must leave the list before it
// is gone.
NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->Unregister(this);
}

void NavMeshAgent::OnEnable() {
    if (world_) return;
    if (NavigationWorld* w = NavigationWorld::Of(*this)) w->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->Unregister(this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (world_) return world_->SetDestination(*this, target);
    // Not on an active object (or no navigation): kept for when it is registered.
    hasDestination_ = true;
    // False means the crowd has not been asked yet; PostUpdate sends requested_ once the agent has
    // a slot.
    destinationSent_ = false;
    arrived_ = false;
    requested_ = destination_ = target;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (world_) return world_->RemainingDistance(*this);
    return hasDestination_ ? glm::length(destination_ - transform().position()) : 0.0f;
}

bool NavMeshAgent::hasPath() const { return world_ && world_->HasPath(*this); }

bool NavMeshAgent::pathPending() const {
    if (world_) return world_->PathPending(*this);
    return hasDestination_;
}

bool NavMeshAgent::Warp(const Vec3& position) { return world_ && world_->Warp(*this, position); }

void NavMeshAgent::ResetPath() {
    if (world_) world_->ResetPath(*this);
    // The world clears these as well; they are repeated for an unregistered agent holding a kept
    // request.
    hasDestination_ = false;
    destinationSent_ = false;
    arrived_ = false;
}

namespace {
const TypeRegistrar registrar([] {
    TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
    Fields<NavMeshAgent>()
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped);
});
}  // namespace

}  // namespace easel
