/*
 * Joins the navigation components of the scenes to the baked mesh and to the crowd that walks on
 * it. Markers become boxes for Bake, which builds the mesh, makes a new crowd and places the
 * registered agents. PostUpdate then applies obstacles, carves, hands agent changes to the crowd,
 * steps it and copies the results back to the transforms. Agents and obstacles are held as plain
 * pointers, and their slot_ and carved_ ids belong to the current crowd and mesh, so LeaveMesh
 * resets them before either is replaced.
 */
#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshFloor.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshStatic.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace easel {

namespace {

// A destination that moves less than this is the same destination (no new path search).
constexpr float kSameDestination = 0.05f;

// A box around each solid collider of an object, in world space.
void AddColliderBoxes(const GameObject& g, NavMeshGeometry& geom, bool isFloor) {
    const Transform& t = g.transform();
    // Mirrored objects have negative scale; the absolute value keeps the half extents positive.
    const Vec3 s = glm::abs(t.lossyScale());
    for (const auto& comp : g.components()) {
        auto* c = dynamic_cast<const Collider*>(comp.get());
        if (!c || !c->isActiveAndEnabled() || c->isTrigger()) continue;
        Vec3 half(0);
        if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
            half = glm::abs(b->size() * s) * 0.5f;
        } else if (auto* sp = dynamic_cast<const SphereCollider*>(c)) {
            // The largest scale axis sets the radius: radius 0.5 under scale (1, 2, 1) gives a
            // cube of half extent 1.
            half = Vec3(std::abs(sp->radius()) * std::max({s.x, s.y, s.z}));
        } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(c)) {
            const int axis = std::clamp(static_cast<int>(cap->direction()), 0, 2);
            // The other two axes scale the radius: for axis 1 (y) these are 2 (z) and 0 (x).
            const float r = std::abs(cap->radius()) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            half = Vec3(r);
            // A capsule shorter than its own diameter is still a sphere of radius r, so its half
            // length never falls below r.
            half[axis] = std::max(r, std::abs(cap->height()) * s[axis] * 0.5f);
        } else {
            continue;
        }
        geom.AddBox(t.TransformPoint(c->center()), t.rotation(), half, isFloor);
    }
}

// Adds one box per enabled marker, or the boxes of its object's colliders. The marker type only
// selects components; isFloor decides whether the result is walkable.
template <class Marker>
void AddMarkers(const Scene& scene, NavMeshGeometry& geom, bool isFloor) {
    scene.ForEachObject([&](GameObject& g) {
        for (const auto& comp : g.components()) {
            auto* m = dynamic_cast<const Marker*>(comp.get());
            if (!m || !m->isActiveAndEnabled()) continue;
            if (m->useColliders) {
                AddColliderBoxes(g, geom, isFloor);
            } else {
                const Transform& t = g.transform();
                geom.AddBox(t.TransformPoint(m->center), t.rotation(), glm::abs(m->size * t.lossyScale()) * 0.5f,
                            isFloor);
            }
        }
    });
}

NavCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    NavCrowdAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    // Stopping is expressed as a speed limit of zero, which leaves the path in place for when
    // isStopped is cleared.
    p.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    return p;
}

// An obstacle's shape in world space.
struct ObstaclePose {
    Vec3 center;
    Vec3 half;
    float yaw;
};

// Only the turn about y is kept, so a tilted obstacle is treated as upright. A capsule of radius
// 0.5 under scale (2, 1, 1) gets a horizontal half extent of 1.
ObstaclePose PoseOf(const NavMeshObstacle& o) {
    const Transform& t = o.transform();
    const Vec3 s = glm::abs(t.lossyScale());
    ObstaclePose p{t.TransformPoint(o.center), Vec3(0), t.eulerAngles().y};
    if (o.shape == NavMeshObstacle::Shape::Capsule) {
        const float r = std::abs(o.radius) * std::max(s.x, s.z);
        p.half = Vec3(r, std::abs(o.height) * s.y * 0.5f, r);
    } else {
        p.half = glm::abs(o.size * s) * 0.5f;
    }
    return p;
}

}  // namespace

NavigationWorld::NavigationWorld(Engine& engine, const NavMeshBuildSettings& settings)
    : engine_(engine), settings_(settings) {
    // Components enabled before this system existed found no world in OnEnable, so they are picked
    // up here. They get no slot yet, as there is no crowd before the first bake.
    RegisterExisting(engine_.activeScene());
    RegisterExisting(engine_.persistentScene());
}

NavigationWorld::~NavigationWorld() {
    // Components may outlive the world; with world_ null their destructors and OnDisable no longer
    // call into it.
    for (NavMeshAgent* a : agents_) {
        a->world_ = nullptr;
        a->slot_ = -1;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->world_ = nullptr;
        o->slot_ = -1;
        o->carved_ = 0;
    }
    // Members are destroyed after this body, so the crowd goes while the mesh it was built on
    // still exists.
    crowd_.reset();
}

NavigationWorld* NavigationWorld::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<NavigationWorld>() : nullptr;
}

NavigationWorld* NavigationWorld::Of(const Component& c) {
    Scene* s = c.gameObject().scene();
    return s ? s->engine().GetSystem<NavigationWorld>() : nullptr;
}

void NavigationWorld::RegisterExisting(Scene& scene) {
    scene.ForEachObject([this](GameObject& g) {
        for (auto& comp : g.components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* a = dynamic_cast<NavMeshAgent*>(comp.get()); a && !a->world_) Register(a);
            if (auto* o = dynamic_cast<NavMeshObstacle*>(comp.get()); o && !o->world_) Register(o);
        }
    });
}

// ---- baking ------------------------------------------------------------------------------

NavMeshGeometry NavigationWorld::CollectGeometry() const {
    NavMeshGeometry geom;
    for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()}) {
        AddMarkers<NavMeshFloor>(*s, geom, true);
        AddMarkers<NavMeshStatic>(*s, geom, false);
    }
    return geom;
}

// Ids are zeroed without removing them one by one, since the crowd goes here and the callers then
// rebuild or clear the mesh. hasDestination_ and requested_ survive, so walking agents can be sent
// on again after the next bake.
void NavigationWorld::LeaveMesh() {
    // The crowd walks the old mesh: take everyone off it first.
    for (NavMeshAgent* a : agents_) {
        a->slot_ = -1;
        a->destinationSent_ = false;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->slot_ = -1;
        o->carved_ = 0;
    }
    crowd_.reset();
}

// On failure no crowd is left, so PostUpdate does nothing, but components stay registered for a
// later bake.
bool NavigationWorld::Bake(std::string* error) {
    LeaveMesh();
    std::string why;
    const bool ok = mesh_.Build(CollectGeometry(), settings_, &why);
    if (!ok) {
        Log::Warning("Navigation mesh not baked: " + why);
        if (error) *error = why;
        return false;
    }
    // The last argument is three agent radii but at least 1: radius 0.35 gives 1.05, radius 0.2
    // gives 1.
    crowd_ = std::make_unique<NavCrowd>(mesh_, settings_.maxAgents, std::max(1.0f, settings_.agentRadius * 3));
    // Obstacles need no placing here: with both ids reset, UpdateObstacle sees them as not placed
    // and adds them in the next PostUpdate.
    for (NavMeshAgent* a : agents_) PlaceAgent(*a);
    return true;
}

void NavigationWorld::OnSceneLoaded(Scene&) {
    // A scene with nothing marked for navigation (the boot scene) simply has no mesh; only a
    // scene that marks floor or obstacles and still fails to bake is worth a warning.
    if (CollectGeometry().empty()) {
        LeaveMesh();
        mesh_.Clear();
        return;
    }
    Bake();
}

bool NavigationWorld::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const {
    // The distance applies per axis, as a box: with 2, a point in the corner may be about 3.46
    // away. Negative distances count as 0.
    const float d = std::max(0.0f, maxDistance);
    return mesh_.SamplePosition(p, {d, d, d}, out);
}

// ---- registration -------------------------------------------------------------------------

void NavigationWorld::Register(NavMeshAgent* a) {
    if (a->world_) return;
    a->world_ = this;
    a->slot_ = -1;
    agents_.push_back(a);
    // Does nothing until there is a crowd; PostUpdate tries again for agents without a slot.
    PlaceAgent(*a);
}

void NavigationWorld::Unregister(NavMeshAgent* a) {
    if (a->world_ != this) return;
    if (crowd_ && a->slot_ >= 0) crowd_->Remove(a->slot_);
    a->slot_ = -1;
    // The destination itself is kept, so an agent enabled again has it sent anew.
    a->destinationSent_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
    a->world_ = nullptr;
}

void NavigationWorld::Register(NavMeshObstacle* o) {
    if (o->world_) return;
    o->world_ = this;
    o->carved_ = 0;
    o->slot_ = -1;
    // Nothing is carved yet; the next PostUpdate does that through UpdateObstacle.
    obstacles_.push_back(o);
}

void NavigationWorld::Unregister(NavMeshObstacle* o) {
    if (o->world_ != this) return;
    // The carved hole closes only when the mesh is next updated, as removal is queued.
    DropObstacle(*o);
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), o), obstacles_.end());
    o->world_ = nullptr;
}

void NavigationWorld::PlaceAgent(NavMeshAgent& a) {
    if (!crowd_ || a.slot_ >= 0) return;
    a.slot_ = crowd_->Add(a.transform().position(), ParamsOf(a));
    if (a.slot_ < 0) return;
    // Forced, because the sent values may describe an earlier slot.
    SendParams(a, true);
    // Without this, PostUpdate would take the object's present position for a move by game code
    // and warp the agent.
    a.syncedVersion_ = a.transform().version();
    a.destinationSent_ = false;
}

// Handles both forms, since an obstacle may have switched between carving and steering. Zeroed ids
// make a second call harmless.
void NavigationWorld::DropObstacle(NavMeshObstacle& o) {
    if (o.carved_) mesh_.RemoveObstacle(o.carved_);
    o.carved_ = 0;
    if (crowd_ && o.slot_ >= 0) crowd_->Remove(o.slot_);
    o.slot_ = -1;
}

// ---- agent requests ------------------------------------------------------------------------

bool NavigationWorld::SetDestination(NavMeshAgent& a, const Vec3& target) {
    // Compared with the point asked for, not destination_, which may lie elsewhere on the mesh.
    // Small moves add up because requested_ is left alone: a first drift of 0.03 is ignored, a
    // second makes 0.06 and asks for a path. An arrived agent given the same target keeps
    // standing.
    if (a.hasDestination_ && glm::length(target - a.requested_) < kSameDestination &&
        (a.destinationSent_ || a.slot_ < 0))
        return true;
    if (!crowd_ || a.slot_ < 0) {
        // Kept until the agent is on a mesh.
        a.hasDestination_ = true;
        a.destinationSent_ = false;
        a.arrived_ = false;
        a.requested_ = target;
        a.destination_ = target;
        return true;
    }
    Vec3 onMesh;
    // Failure returns before any field changes, so the previous destination stays in force.
    if (!crowd_->RequestMove(a.slot_, target, &onMesh)) return false;
    a.hasDestination_ = true;
    a.destinationSent_ = true;
    a.arrived_ = false;
    a.requested_ = target;
    a.destination_ = onMesh;
    return true;
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    const Vec3 here = a.transform().position();
    // After arrival the crowd's path has been dropped, so the straight distance is used then too.
    if (a.arrived_ || !crowd_ || a.slot_ < 0 || crowd_->PathState(a.slot_) != NavPathState::Valid)
        return glm::length(a.destination_ - here);
    const float along = crowd_->RemainingPathLength(a.slot_);
    return along >= 0 ? along : glm::length(a.destination_ - here);
}

// An arrived agent still counts as having a path, though MoveAgent has reset its move in the
// crowd.
bool NavigationWorld::HasPath(const NavMeshAgent& a) const {
    return a.hasDestination_ && crowd_ && a.slot_ >= 0 &&
           (a.arrived_ || crowd_->PathState(a.slot_) == NavPathState::Valid);
}

bool NavigationWorld::PathPending(const NavMeshAgent& a) const {
    if (!a.hasDestination_ || a.arrived_) return false;
    // A destination not yet handed to the crowd counts as pending, for example while no mesh is
    // baked.
    if (!crowd_ || a.slot_ < 0 || !a.destinationSent_) return true;
    return crowd_->PathState(a.slot_) == NavPathState::Pending;
}

bool NavigationWorld::Warp(NavMeshAgent& a, const Vec3& position) {
    if (!crowd_) return false;
    if (a.slot_ < 0) {
        // PlaceAgent takes its position from the transform, so the object must be moved first.
        a.transform().SetPosition(position);
        PlaceAgent(a);
        if (a.slot_ < 0) return false;
    } else if (!crowd_->Teleport(a.slot_, position)) {
        return false;
    }
    // The crowd's position is read back, as it may differ from the one asked for.
    a.transform().SetPosition(crowd_->Position(a.slot_));
    a.syncedVersion_ = a.transform().version();
    a.velocity_ = Vec3(0);
    // The old path started elsewhere, so PostUpdate must request a new one. An agent that had
    // arrived stays where it is put.
    if (a.hasDestination_ && !a.arrived_) a.destinationSent_ = false;
    return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& a) {
    a.hasDestination_ = false;
    a.destinationSent_ = false;
    a.arrived_ = false;
    // The flags above are cleared even without a slot, so a request still waiting for a mesh is
    // forgotten too.
    if (crowd_ && a.slot_ >= 0) crowd_->ResetMove(a.slot_);
}

// ---- every frame ---------------------------------------------------------------------------

void NavigationWorld::SendParams(NavMeshAgent& a, bool force) {
    const NavCrowdAgentParams p = ParamsOf(a);
    if (!force && p.maxSpeed == a.sentSpeed_ && p.maxAcceleration == a.sentAcceleration_ &&
        p.radius == a.sentRadius_ && p.height == a.sentHeight_)
        return;
    crowd_->SetParams(a.slot_, p);
    // A lower speed (0 to stand still) takes effect at once, not after braking.
    const Vec3 v = crowd_->Velocity(a.slot_);
    const float len = glm::length(v);
    // Scales the velocity down without turning it: length 3 with a limit of 1.5 is halved. The
    // limit is never negative, so the division is reached only with a length above 0.
    if (len > p.maxSpeed) crowd_->SetVelocity(a.slot_, len > 0 ? v * (p.maxSpeed / len) : Vec3(0));
    a.sentSpeed_ = p.maxSpeed;
    a.sentAcceleration_ = p.maxAcceleration;
    a.sentRadius_ = p.radius;
    a.sentHeight_ = p.height;
}

// Compares the obstacle with the pose last applied and acts on the difference. When a carving
// obstacle returns early the old pose stays recorded, so slow movement adds up: with a threshold
// of 0.1, a step of 0.06 is ignored and the next one, at 0.12, carves again.
void NavigationWorld::UpdateObstacle(NavMeshObstacle& o) {
    const ObstaclePose p = PoseOf(o);
    const bool placed = o.carved_ != 0 || o.slot_ >= 0;
    const bool changed = !placed || o.carving != o.carvedAsCarving_ || o.shape != o.carvedShape_ ||
                         glm::length(p.center - o.carvedCenter_) > o.carvingMoveThreshold ||
                         glm::length(p.half - o.carvedHalf_) > 0.01f ||
                         std::abs(math::DeltaAngle(p.yaw, o.carvedYaw_)) > 1.0f;
    if (o.carving) {
        if (!changed) return;
        // Also frees the crowd slot when carving has just been switched on. The removal and the
        // new shape both wait for the mesh_.Update that follows in PostUpdate.
        if (o.carved_ || o.slot_ >= 0) DropObstacle(o);
        // A cylinder is given by its base: centre height 1 and half height 1 mean base 0 and
        // height 2. If no slot is left the id is 0, which counts as not placed, so the next frame
        // tries again.
        if (o.shape == NavMeshObstacle::Shape::Capsule)
            o.carved_ = mesh_.AddCylinderObstacle(p.center - Vec3(0, p.half.y, 0), p.half.x, p.half.y * 2);
        else
            o.carved_ = mesh_.AddBoxObstacle(p.center, p.half, p.yaw);
    } else {
        if (o.carved_) DropObstacle(o);
        // A standing crowd member of the obstacle's size, resized whenever the obstacle is.
        NavCrowdAgentParams ap;
        // Crowd members are round, so the longer side counts: a box 2 by 1 gets radius 1.
        ap.radius = std::max(p.half.x, p.half.z);
        ap.height = std::max(0.1f, p.half.y * 2);
        ap.maxSpeed = 0;
        ap.maxAcceleration = 0;
        ap.avoidOthers = false;
        if (o.slot_ < 0) {
            o.slot_ = crowd_->Add(p.center, ap);
            // Leaves the slot at -1, so adding is tried again next frame.
            if (o.slot_ < 0) return;
        } else if (changed) {
            crowd_->SetParams(o.slot_, ap);
        }
        // Held in place every frame; the crowd's pushes never move it.
        Vec3 onMesh;
        // The centre of a standing shape is above the floor, so the search reaches 4 units
        // vertically but only 1 sideways. With no mesh point there, the centre itself is used.
        crowd_->Place(o.slot_, mesh_.SamplePosition(p.center, {1, 4, 1}, onMesh) ? onMesh : p.center);
    }
    o.carvedCenter_ = p.center;
    o.carvedHalf_ = p.half;
    o.carvedYaw_ = p.yaw;
    o.carvedAsCarving_ = o.carving;
    o.carvedShape_ = o.shape;
}

void NavigationWorld::MoveAgent(NavMeshAgent& a, float dt) {
    Transform& t = a.transform();
    const Vec3 pos = crowd_->Position(a.slot_);
    const Vec3 vel = crowd_->Velocity(a.slot_);
    a.velocity_ = vel;
    // Only horizontal speed turns the object; at 0.1 or below it keeps its facing, as the
    // direction of so small a velocity means little.
    const float flat = std::sqrt(vel.x * vel.x + vel.z * vel.z);
    if (a.updateRotation && flat > 0.1f) {
        Vec3 e = t.eulerAngles();
        // Yaw 0 faces +z, so x comes first: walking along +x gives 90 degrees. Pitch and roll are
        // kept.
        const float target = std::atan2(vel.x, vel.z) * math::kRad2Deg;
        // At 120 degrees per second and dt 0.02 the turn is at most 2.4 degrees.
        e.y = math::MoveTowardsAngle(e.y, target, std::max(0.0f, a.angularSpeed) * dt);
        // One change for both: every part of a character hears of each change.
        t.SetPositionAndRotation(pos, math::EulerToQuat(e));
    } else {
        t.SetPosition(pos);
    }
    // Our own move changes the version too; left unrecorded, it would look like a move by game
    // code and cause a warp next frame.
    a.syncedVersion_ = t.version();
    Vec3 end;
    // The path is never shorter than the straight line to its end: the corners are looked
    // up only once that line is within the stopping distance.
    if (a.hasDestination_ && !a.arrived_ && a.stoppingDistance > 0 &&
        crowd_->PathState(a.slot_) == NavPathState::Valid && crowd_->PathEnd(a.slot_, end) &&
        glm::length(end - pos) <= a.stoppingDistance) {
        // The way round a corner can be longer than the straight line: 1 unit straight but 3 along
        // the path does not stop an agent with stoppingDistance 1.5.
        const float left = crowd_->RemainingPathLength(a.slot_);
        if (left >= 0 && left <= a.stoppingDistance) {
            // Set with hasDestination_ still true, so PostUpdate does not send the destination
            // again and the agent holds still.
            a.arrived_ = true;
            crowd_->ResetMove(a.slot_);
            crowd_->SetVelocity(a.slot_, Vec3(0));
        }
    }
}

void NavigationWorld::PostUpdate(float dt) {
    if (!crowd_) return;
    for (NavMeshObstacle* o : obstacles_) UpdateObstacle(*o);
    // Carve what changed, removals of disabled obstacles included, before the agents move.
    mesh_.Update();

    // Agents that could not be placed are tried again each frame. If the warp below fails,
    // MoveAgent still sets the object to the crowd's position.
    for (NavMeshAgent* a : agents_) {
        if (a->slot_ < 0) PlaceAgent(*a);
        if (a->slot_ < 0) continue;
        // Game code moved the object: the agent goes there.
        if (a->transform().version() != a->syncedVersion_) Warp(*a, a->transform().position());
        SendParams(*a, false);
        if (a->hasDestination_ && !a->destinationSent_ && !a->arrived_) {
            Vec3 onMesh;
            // Uses the point asked for, since destination_ may come from an earlier mesh. A
            // refused request stays unsent and is tried again next frame.
            if (crowd_->RequestMove(a->slot_, a->requested_, &onMesh)) {
                a->destination_ = onMesh;
                a->destinationSent_ = true;
            }
        }
    }
    // Runs after all parameters and requests are in, and before any transform is written, so
    // agents move from one common state.
    crowd_->Update(dt);
    for (NavMeshAgent* a : agents_)
        if (a->slot_ >= 0) MoveAgent(*a, dt);
}

DebugLines NavigationWorld::AgentPathLines() const {
    DebugLines lines;
    if (!crowd_) return lines;
    const Color c{1, 0.5f, 0.1f, 1};
    for (const NavMeshAgent* a : agents_)
        if (a->slot_ >= 0) crowd_->AppendPathLines(a->slot_, lines, c);
    return lines;
}

}  // namespace easel
