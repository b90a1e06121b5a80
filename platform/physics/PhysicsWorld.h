#pragma once
// The physics of a running engine, on Bullet: colliders, rigid bodies, queries and trigger
// events. Add it once, after making the engine:
//
//   auto* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
//
// Colliders and bodies register themselves while they are enabled on active objects (those
// that exist when the world is made are found then). Each fixed step the world applies what
// changed on the game's side (transforms, sizes, triggers, body settings), steps Bullet by the
// fixed step time, writes the poses of moving dynamic bodies back to their transforms and
// raises trigger events. Queries apply pending changes first, so they always see the scene as
// it is at the moment of the call. Only what changed is applied: colliders and bodies are told
// of their transforms' changes (TransformWatcher) and list themselves, so a collider standing
// still costs a query nothing. Body settings (mass, drag, kinematic, gravity, rotation lock)
// are applied at each fixed step; they do not change what a query finds.
//
// Trigger events: while a collider overlaps a trigger collider and at least one of the two
// belongs to a rigid body (a static collider never triggers a static trigger), the pair is
// "inside". When a pair becomes inside, every enabled behaviour on the trigger's object gets
// OnTriggerEnter(other) and every enabled behaviour on the other collider's object gets
// OnTriggerEnter(trigger); behaviours on the object of a body the collider belongs to get the
// same call when that object is another one. When the pair stops being inside (moved apart,
// collider disabled, object hidden or removed) the same behaviours that are still enabled get
// OnTriggerExit, unless the collider they would be handed has been removed. Enter therefore
// fires once per entry, and again after leaving and coming back. Exits are raised before
// enters, each group in a stable order (by the colliders' creation order).
//
// The pairs to test come from Bullet's broadphase, which finds them only where a proxy moved
// or was added: the world keeps each pair of a trigger and an object whose broadphase boxes
// meet (TriggerPairCache), tests it when its box meets the trigger's and either side moved or
// changed since its last test, and raises events only for pairs whose state changed. A shop
// standing still costs a trigger pass a look at each kept pair and no contact test.
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/DebugLines.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/core/Ray.h"

class btBroadphaseProxy;
class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btDiscreteDynamicsWorld;

namespace easel {

class Collider;
class Rigidbody;

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The physics world of the current engine, or nullptr.
    static PhysicsWorld* Current();
    // The world of the engine that owns the component's scene, or nullptr.
    static PhysicsWorld* Of(const Component& c);

    // Colliders on layers `a` and `b` (the same layer when a == b) neither touch nor make trigger
    // pairs; queries still find both. A body counts with its own object's layer. Pairs already
    // made stay until their boxes part, so set it before the colliders meet (at load).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;
    // Only trigger pairs: a trigger on one layer and a collider on the other raise no events and
    // cost the trigger pass nothing, while the two still touch where neither is a trigger.
    void IgnoreLayerTriggers(int a, int b, bool ignore = true);
    bool LayersTrigger(int a, int b) const;  // false where either call above keeps them apart

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);  // world units per second squared; (0, -9.81, 0) at start

    void FixedStep(float dt) override;

    // Every collider that a sphere of `radius` swept from `origin` along `direction` (need
    // not be unit length; a zero direction finds nothing) touches within `maxDistance`
    // (kInfiniteDistance for no limit) on a layer in `layers`. Colliders the sphere overlaps
    // at the start are reported at distance 0 with the point at `origin` and the normal
    // opposite to the direction. One hit per collider, so two colliders of one body give
    // two hits. Order: by distance, nearest first; equal distances by collider creation.
    // radius >= 0 (0 sweeps a point); maxDistance >= 0.
    std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                          float maxDistance = kInfiniteDistance, LayerMask layers = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a caller's vector (cleared first); returns the number of hits.
    int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                      LayerMask layers, QueryTriggers triggers, std::vector<RaycastHit>& out);

    // The nearest collider on `layers` that the ray hits within maxDistance (world units,
    // kInfiniteDistance for no limit). A ray starting inside a collider does not hit it.
    // Returns false and leaves `hit` unchanged when nothing is hit.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                 LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                 LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // The nearest fixed collider (a collider without a body: floors, walls, furniture) on
    // `layers` that the ray hits within maxDistance, triggers left out, in the world as the last
    // step left it: nothing pending is applied first, so it may be asked between two steps
    // without altering what the later steps do (a fixed collider moved since is seen where it
    // was). A ray starting inside a collider does not hit it. False when nothing is hit.
    bool RaycastFixed(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask layers = kAllLayers) const;

    // Outlines of every collider taking part (triggers in yellow, bodies in green, static
    // colliders in grey).
    DebugLines ColliderLines();

    // Applies every pending change now, body settings included (steps do it themselves;
    // queries apply the changes that matter to them).
    void Sync();

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    // Pairs of a trigger and an object whose broadphase boxes overlap, kept for the trigger pass.
    std::size_t triggerPairCount() const;

    // Internal: registration by the components.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    // Internal: a collider's transform, shape or role changed / a body's transform moved.
    void MarkChanged(Collider* c);
    void MarkMoved(Rigidbody* b);

private:
    struct Bullet;
    struct TriggerPair;
    struct TriggerCandidate;
    class TriggerPairCache;
    friend class TriggerPairCache;

    void RegisterExisting(Scene& scene);
    void SyncChanged();
    void SyncCollider(Collider* c);
    void SyncBody(Rigidbody* b, bool settings);
    void ReresolveOwnersBelow(Transform& t);
    void ListTrigger(Collider* c, bool listed);
    void RebuildBody(Rigidbody* b);
    void DropBody(Rigidbody* b);
    void AttachStandalone(Collider* c);
    void DetachStandalone(Collider* c);
    Rigidbody* FindOwner(const Collider& c) const;
    void WriteBackBodies();
    void RebalanceFixedTree();
    void RaiseTriggerEvents();
    // Kept by the broadphase's pair cache as trigger pairs begin and end to overlap there.
    void AddCandidate(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void RemoveCandidate(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void RemoveCandidatesOf(btBroadphaseProxy* proxy);
    void DropCandidate(std::size_t index);
    // The rules of a pair: one side belongs to a body, the sides are not the same body, and a
    // pair of two triggers is taken once (from the one created first).
    static bool TriggerTouches(const Collider* trigger, const Collider* other);
    static bool TriggerLooksAt(const Collider* trigger, const btCollisionObject* obj);
    static std::uint32_t RevisionOf(const btCollisionObject* obj);
    float ClampToWorld(const Vec3& origin, float radius, float maxDistance) const;
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    Collider* ColliderOfShape(const btCollisionObject* obj, const btCollisionShape* shape, int index) const;
    bool Accepts(const Collider* c, LayerMask layers, QueryTriggers triggers) const;
    // The nearest hit of Raycast and RaycastFixed (`fixedOnly`: colliders without a body), on
    // the world as it stands: the caller applies pending changes first where it should.
    bool NearestRayHit(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask layers,
                       QueryTriggers triggers, bool fixedOnly) const;
    RaycastHit MakeHit(Collider* c) const;

    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Bullet> bt_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> changed_;   // colliders to sync, each once
    std::vector<Rigidbody*> moved_;    // bodies to sync, each once
    std::vector<Collider*> triggers_;  // synced trigger colliders
    std::vector<TriggerPair> inside_;  // pairs inside, sorted
    // Every pair of a trigger and an object whose broadphase boxes overlap, with what the
    // trigger touched of the object at its last test (kept while neither moved nor changed:
    // a coin pile at rest in a desk's zone is not tested again every step).
    std::vector<TriggerCandidate> candidates_;
    std::unordered_map<std::uint64_t, std::size_t> candidateIndex_;  // by the proxies' ids
    // (trigger id, other id) of the pairs that were touching in candidates removed since the
    // last trigger pass: exits unless the pass finds them touching again.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lostPairs_;
    int fixedLeavesAtRebuild_ = 0;  // size of Bullet's fixed-proxy tree at its last rebuild
    std::uint32_t ignoredLayers_[32] = {};         // bit b of entry a: layers a and b do not meet
    std::uint32_t ignoredTriggerLayers_[32] = {};  // ... make no trigger pairs
};

}  // namespace easel
