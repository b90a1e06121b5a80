#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace easel {

namespace {

// What a Bullet collision object's user pointer holds.
enum ObjectTag : int { kTagNone = 0, kTagCollider = 1, kTagBody = 2 };

// Broadphase groups. Only pairs that matter for contacts enter Bullet's pair cache: static and
// kinematic shapes meet dynamic bodies only, so a shop full of static colliders costs nothing
// per step. Pairs with a trigger go to the world's own list (TriggerPairCache) and are tested
// after each step; Bullet never builds contacts for them.
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupKinematic = 1 << 7;
constexpr int kGroupDynamic = 1 << 8;
constexpr int kGroupTrigger = 1 << 9;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskKinematic = kGroupDynamic;
constexpr int kMaskDynamic = kGroupStatic | kGroupKinematic | kGroupDynamic;
constexpr int kMaskTrigger = 0;

constexpr float kFriction = 0.6f;

Vec3 SafeNormal(const btVector3& n, const Vec3& fallback) {
    const Vec3 v = bt::FromBt(n);
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

// Bullet's pair cache, but the pairs of a trigger (found by the broadphase like any other: as
// a proxy is added, or moves out of its box in the tree) are handed to the world instead of
// being kept for contacts. The contact pairs, their order and everything the solver sees stay
// exactly as without triggers.
class PhysicsWorld::TriggerPairCache final : public btHashedOverlappingPairCache {
public:
    PhysicsWorld* world = nullptr;  // none once the world is being taken down

    static bool IsTrigger(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup & kGroupTrigger) != 0; }
    static int LayerOf(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kTagCollider) return static_cast<const Collider*>(o->getUserPointer())->gameObject().layer();
        if (o->getUserIndex() == kTagBody) return static_cast<const Rigidbody*>(o->getUserPointer())->gameObject().layer();
        return 0;
    }
    bool LayersMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
        return !world || world->LayersCollide(LayerOf(a), LayerOf(b));
    }
    bool LayersTrigger(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
        return !world || world->LayersTrigger(LayerOf(a), LayerOf(b));
    }
    // Bullet's own group and mask test, then the world's layer pairs.
    struct LayerFilter final : btOverlapFilterCallback {
        const TriggerPairCache* cache = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const bool groups = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                                (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
            return groups && cache->LayersMeet(a, b);
        }
    } filter;
    TriggerPairCache() {
        filter.cache = this;
        setOverlapFilterCallback(&filter);
    }

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        if (!IsTrigger(a) && !IsTrigger(b)) return btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (world && LayersTrigger(a, b)) world->AddCandidate(a, b);
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override {
        if (!IsTrigger(a) && !IsTrigger(b)) return btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
        if (world) world->RemoveCandidate(a, b);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher* d) override {
        if (world) world->RemoveCandidatesOf(p);
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(p, d);
    }
};

struct PhysicsWorld::Bullet {
    explicit Bullet(PhysicsWorld* w) { pairs.world = w; }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    TriggerPairCache pairs;  // outlives the broadphase that uses it
    btDbvtBroadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// A pair of a trigger and an object whose broadphase boxes overlap.
struct PhysicsWorld::TriggerCandidate {
    btBroadphaseProxy* triggerProxy = nullptr;
    btBroadphaseProxy* otherProxy = nullptr;
    Collider* trigger = nullptr;  // of the two triggers of a pair, the one created first
    std::uint64_t triggerId = 0;
    // What the last test found (valid while `tested`), and the poses and revisions it was found at.
    bool tested = false;
    btTransform triggerPose, otherPose;
    std::uint32_t triggerRevision = 0, otherRevision = 0;
    // Both sides' proxies were in the broadphase's tree of fixed proxies at the last look.
    bool settled = false;
    struct Touched {
        Collider* collider;
        std::uint64_t id;
    };
    std::vector<Touched> touched;
};

struct PhysicsWorld::TriggerPair {
    std::uint64_t triggerId = 0, otherId = 0;  // instance ids, the sort key
    Ref<Collider> trigger, other;
    Ref<GameObject> triggerBodyObject, otherBodyObject;  // a body's object other than the collider's
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
        return a.triggerId != b.triggerId ? a.triggerId < b.triggerId : a.otherId < b.otherId;
    }
    bool SameAs(const TriggerPair& o) const { return triggerId == o.triggerId && otherId == o.otherId; }
};

// ---- set-up ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bt_(std::make_unique<Bullet>(this)) {
    bt_->world.setGravity(bt::ToBt(gravity_));
    bt_->world.setForceUpdateAllAabbs(false);
    RegisterExisting(engine_.activeScene());
    RegisterExisting(engine_.persistentScene());
}

PhysicsWorld::~PhysicsWorld() {
    while (!bodies_.empty()) Unregister(bodies_.back());
    while (!colliders_.empty()) Unregister(colliders_.back());
    bt_->pairs.world = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Component& c) {
    Scene* s = c.gameObject().scene();
    return s ? s->engine().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::RegisterExisting(Scene& scene) {
    scene.ForEachObject([this](GameObject& g) {
        for (auto& comp : g.components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && !b->world_) Register(b);
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->world_) Register(c);
        }
    });
}

namespace {
void SetLayerPair(std::uint32_t (&matrix)[32], int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    const auto bitA = std::uint32_t{1} << a, bitB = std::uint32_t{1} << b;
    if (ignore) {
        matrix[a] |= bitB;
        matrix[b] |= bitA;
    } else {
        matrix[a] &= ~bitB;
        matrix[b] &= ~bitA;
    }
}
bool LayerPairIgnored(const std::uint32_t (&matrix)[32], int a, int b) {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && (matrix[a] & (std::uint32_t{1} << b)) != 0;
}
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { SetLayerPair(ignoredLayers_, a, b, ignore); }
void PhysicsWorld::IgnoreLayerTriggers(int a, int b, bool ignore) { SetLayerPair(ignoredTriggerLayers_, a, b, ignore); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return !LayerPairIgnored(ignoredLayers_, a, b); }

bool PhysicsWorld::LayersTrigger(int a, int b) const {
    return !LayerPairIgnored(ignoredLayers_, a, b) && !LayerPairIgnored(ignoredTriggerLayers_, a, b);
}

std::size_t PhysicsWorld::triggerPairCount() const { return candidates_.size(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    bt_->world.setGravity(bt::ToBt(g));
    for (Rigidbody* b : bodies_)
        if (b->body_ && b->builtGravity_) {
            b->body_->setGravity(bt::ToBt(g));
            b->body_->activate(true);
        }
}

// ---- registration ------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->transform_ = &c->transform();
    c->transform_->AddWatcher(&c->watch_);
    c->worldIndex_ = colliders_.size();
    c->syncedVersion_ = 0;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    colliders_.push_back(c);
    MarkChanged(c);
}

namespace {
// Removes the entry at `index` of an unordered list whose members know their slot.
template <class T>
void Unlist(std::vector<T*>& list, std::size_t& index, std::size_t T::*slot) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    if (index == kNone) return;
    T* last = list.back();
    list[index] = last;
    last->*slot = index;
    list.pop_back();
    index = kNone;
}
}  // namespace

void PhysicsWorld::MarkChanged(Collider* c) {
    if (c->world_ != this || c->changedIndex_ != Collider::kNotListed) return;
    c->changedIndex_ = changed_.size();
    changed_.push_back(c);
}

void PhysicsWorld::MarkMoved(Rigidbody* b) {
    if (b->world_ != this || b->changedIndex_ != static_cast<std::size_t>(-1)) return;
    b->changedIndex_ = moved_.size();
    moved_.push_back(b);
}

void PhysicsWorld::ListTrigger(Collider* c, bool listed) {
    if (listed == (c->triggerIndex_ != Collider::kNotListed)) return;
    if (listed) {
        c->triggerIndex_ = triggers_.size();
        triggers_.push_back(c);
    } else {
        Unlist(triggers_, c->triggerIndex_, &Collider::triggerIndex_);
    }
}

void PhysicsWorld::ReresolveOwnersBelow(Transform& t) {
    for (auto& comp : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) {
            c->syncedVersion_ = 0;
            MarkChanged(c);
        }
    for (Transform* child : t.children()) ReresolveOwnersBelow(*child);
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->world_ != this) return;
    if (Rigidbody* b = c->body_) {
        auto& m = b->members_;
        m.erase(std::remove(m.begin(), m.end(), c), m.end());
        c->body_ = nullptr;
        // The body's compound holds this collider's shape: rebuild it now, before the shape goes.
        if (c->childIndex_ >= 0) RebuildBody(b);
    }
    DetachStandalone(c);
    c->shape_.reset();
    c->childIndex_ = -1;
    c->transform_->RemoveWatcher(&c->watch_);
    Unlist(changed_, c->changedIndex_, &Collider::changedIndex_);
    ListTrigger(c, false);
    Collider* last = colliders_.back();
    colliders_[c->worldIndex_] = last;
    last->worldIndex_ = c->worldIndex_;
    colliders_.pop_back();
    c->world_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->world_) return;
    b->world_ = this;
    b->worldIndex_ = bodies_.size();
    b->structureDirty_ = true;
    bodies_.push_back(b);
    b->transform().AddWatcher(&b->watch_);
    MarkMoved(b);
    // Colliders at and below the body may now belong to it.
    ReresolveOwnersBelow(b->transform());
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (b->world_ != this) return;
    DropBody(b);
    for (Collider* c : b->members_) {
        c->body_ = nullptr;
        ++c->pairRevision_;
        c->childIndex_ = -1;
        c->syncedVersion_ = 0;  // becomes static, or a parent body's, at the next sync
        MarkChanged(c);
    }
    b->members_.clear();
    b->transform().RemoveWatcher(&b->watch_);
    Unlist(moved_, b->changedIndex_, &Rigidbody::changedIndex_);
    Rigidbody* last = bodies_.back();
    bodies_[b->worldIndex_] = last;
    last->worldIndex_ = b->worldIndex_;
    bodies_.pop_back();
    b->world_ = nullptr;
}

// ---- keeping Bullet in step with the scene --------------------------------------------------

Rigidbody* PhysicsWorld::FindOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->world_ == this) return b;
    return nullptr;
}

void PhysicsWorld::AttachStandalone(Collider* c) {
    DetachStandalone(c);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape_.get());
    obj->setUserPointer(c);
    obj->setUserIndex(kTagCollider);
    const Transform& t = c->transform();
    obj->setWorldTransform(bt::Pose(t.TransformPoint(c->center_), t.rotation()));
    int flags = obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Bullet keeps a plain collision object awake: each step would then recompute its bounds
    // and move it back into the broadphase's tree of moving proxies, which stays unbalanced
    // (a step of a 12,000-collider shop cost 59 ms), and bodies asleep on it would still be
    // tested against it. The world moves it explicitly (updateSingleAabb) whenever it moves.
    obj->setActivationState(ISLAND_SLEEPING);
    obj->setFriction(kFriction);
    if (c->isTrigger_) bt_->world.addCollisionObject(obj.get(), kGroupTrigger, kMaskTrigger);
    else bt_->world.addCollisionObject(obj.get(), kGroupStatic, kMaskStatic);
    c->object_ = std::move(obj);
}

void PhysicsWorld::DetachStandalone(Collider* c) {
    if (!c->object_) return;
    bt_->world.removeCollisionObject(c->object_.get());
    c->object_.reset();
}

void PhysicsWorld::DropBody(Rigidbody* b) {
    if (b->body_) {
        if (!b->builtKinematic_) {
            b->velocity_ = bt::FromBt(b->body_->getLinearVelocity());
            b->angularVelocity_ = bt::FromBt(b->body_->getAngularVelocity());
        }
        bt_->world.removeRigidBody(b->body_.get());
        b->body_.reset();
    }
    b->compound_.reset();
    for (Collider* c : b->members_) c->childIndex_ = -1;
    b->structureDirty_ = true;
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    DropBody(b);
    b->structureDirty_ = false;
    b->builtMass_ = b->mass;
    b->builtKinematic_ = b->isKinematic;
    b->builtGravity_ = b->useGravity;
    b->builtFreeze_ = b->freezeRotation;
    b->builtDrag_ = b->drag;
    b->builtAngularDrag_ = b->angularDrag;

    std::vector<Collider*> solids;
    for (Collider* c : b->members_)
        if (!c->isTrigger_ && c->shape_) solids.push_back(c);
    const Transform& t = b->transform();
    b->syncedVersion_ = t.version();
    if (solids.empty()) return;

    const Vec3 objPos = t.position();
    const Quat objRot = t.rotation();
    const Quat invRot = glm::inverse(objRot);
    // The centre of mass is the mean of the shapes' centres: the body turns about it.
    Vec3 com(0);
    for (Collider* c : solids) com += c->worldCenter();
    com /= static_cast<float>(solids.size());
    b->comLocal_ = invRot * (com - objPos);

    // A body of one collider on its own object (a coin, a person) is that collider's convex
    // shape itself: Bullet sweeps only convex bodies against what they would pass through in
    // one step, and a coin falling onto the floor in steps of 0.04 s came out below it.
    btCollisionShape* shape = nullptr;
    if (solids.size() == 1 && &solids[0]->transform() == &t && solids[0]->shape_->isConvex()) {
        shape = solids[0]->shape_.get();
        solids[0]->childIndex_ = 0;
    } else {
        b->compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (std::size_t i = 0; i < solids.size(); ++i) {
            Collider* c = solids[i];
            const Transform& ct = c->transform();
            const btTransform local = bt::Pose(invRot * (c->worldCenter() - com), invRot * ct.rotation());
            b->compound_->addChildShape(local, c->shape_.get());
            c->childIndex_ = static_cast<int>(i);
        }
        shape = b->compound_.get();
    }

    const float mass = b->isKinematic ? 0.0f : std::max(b->mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = bt::Pose(com, objRot);
    info.m_friction = kFriction;
    info.m_restitution = 0;
    info.m_linearDamping = std::clamp(b->drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(b->angularDrag, 0.0f, 1.0f);
    b->body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = b->body_.get();
    rb->setUserPointer(b);
    rb->setUserIndex(kTagBody);
    if (b->isKinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    if (b->freezeRotation) rb->setAngularFactor(0);
    if (!b->useGravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b->isKinematic) bt_->world.addRigidBody(rb, kGroupKinematic, kMaskKinematic);
    else bt_->world.addRigidBody(rb, kGroupDynamic, kMaskDynamic);
    rb->setGravity(b->useGravity ? bt::ToBt(gravity_) : btVector3(0, 0, 0));
    if (!b->isKinematic) {
        rb->setLinearVelocity(bt::ToBt(b->velocity_));
        rb->setAngularVelocity(b->freezeRotation ? btVector3(0, 0, 0) : bt::ToBt(b->angularVelocity_));
        // Small fast bodies (coins) sweep their motion so they cannot pass through a thin desk.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float smallest = std::min({half.x(), half.y(), half.z()});
        rb->setCcdMotionThreshold(smallest);
        rb->setCcdSweptSphereRadius(smallest * 0.8f);
    }
}

void PhysicsWorld::SyncCollider(Collider* c) {
    const Transform& t = *c->transform_;
    const bool moved = t.version() != c->syncedVersion_ || c->center_ != c->syncedCenter_;
    const Collider::ShapeParams params = c->shapeParams();
    if (!moved && params == c->syncedParams_ && c->isTrigger_ == c->syncedTrigger_ && c->shape_) return;

    // Re-parenting changes the version too, so the owner is looked up again only then.
    Rigidbody* owner = moved || !c->shape_ ? FindOwner(*c) : c->body_;
    const Vec3 scale = moved || !c->shape_ ? t.lossyScale() : c->syncedScale_;
    const bool shapeChanged = !c->shape_ || params != c->syncedParams_ || scale != c->syncedScale_;
    const bool ownerChanged = owner != c->body_;
    const bool roleChanged = ownerChanged || c->isTrigger_ != c->syncedTrigger_;

    if (Rigidbody* old = c->body_; old && (ownerChanged || ((shapeChanged || roleChanged) && c->childIndex_ >= 0))) {
        // Take the old body out before its compound loses (or changes) this shape.
        DropBody(old);
        MarkMoved(old);
        if (ownerChanged) {
            auto& m = old->members_;
            m.erase(std::remove(m.begin(), m.end(), c), m.end());
        }
    }
    if (shapeChanged) {
        DetachStandalone(c);
        c->shape_ = c->BuildShape(scale);
        c->shape_->setUserPointer(c);
    }
    if (ownerChanged) {
        c->body_ = owner;
        ++c->pairRevision_;
        if (owner) owner->members_.push_back(c);
    }

    const bool inCompound = owner && !c->isTrigger_;
    if (inCompound) {
        DetachStandalone(c);
        if (c->childIndex_ < 0 || roleChanged || shapeChanged) {
            owner->structureDirty_ = true;
            MarkMoved(owner);
        } else if (!owner->compound_) {
            // The body is this collider's own shape: only a new centre moves it within the body.
            if (c->center_ != c->syncedCenter_) {
                owner->structureDirty_ = true;
                MarkMoved(owner);
            }
        } else if (owner->body_) {
            // A child collider moved within its body: move its child shape.
            const Transform& bodyT = owner->transform();
            const Quat invRot = glm::inverse(bodyT.rotation());
            const Vec3 com = bodyT.position() + bodyT.rotation() * owner->comLocal_;
            const btTransform local = bt::Pose(invRot * (c->worldCenter() - com), invRot * t.rotation());
            owner->compound_->updateChildTransform(c->childIndex_, local, true);
            ++owner->pairRevision_;
            bt_->world.updateSingleAabb(owner->body_.get());
        }
    } else {
        if (!c->object_ || roleChanged) AttachStandalone(c);
        c->object_->setWorldTransform(bt::Pose(t.TransformPoint(c->center_), t.rotation()));
        bt_->world.updateSingleAabb(c->object_.get());
    }
    c->syncedVersion_ = t.version();
    c->syncedCenter_ = c->center_;
    c->syncedParams_ = params;
    c->syncedScale_ = scale;
    c->syncedTrigger_ = c->isTrigger_;
    ListTrigger(c, c->isTrigger_);
}

void PhysicsWorld::SyncBody(Rigidbody* b, bool settings) {
    const bool paramsChanged = settings && (b->mass != b->builtMass_ || b->isKinematic != b->builtKinematic_ ||
                                            b->useGravity != b->builtGravity_ || b->freezeRotation != b->builtFreeze_ ||
                                            b->drag != b->builtDrag_ || b->angularDrag != b->builtAngularDrag_);
    if (b->structureDirty_ || paramsChanged) {
        RebuildBody(b);
        return;
    }
    const Transform& t = b->transform();
    if (!b->body_ || t.version() == b->syncedVersion_) return;
    const btTransform pose = bt::Pose(t.position() + t.rotation() * b->comLocal_, t.rotation());
    b->body_->setWorldTransform(pose);
    // A kinematic body keeps its last pose as the interpolation pose: Bullet derives the
    // velocity it pushes dynamic bodies with from the difference.
    if (!b->builtKinematic_) b->body_->setInterpolationWorldTransform(pose);
    b->body_->activate(true);
    bt_->world.updateSingleAabb(b->body_.get());
    b->syncedVersion_ = t.version();
}

void PhysicsWorld::SyncChanged() {
    // Syncing reads transforms and never writes one, so no collider is listed again meanwhile.
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        Collider* c = changed_[i];
        c->changedIndex_ = Collider::kNotListed;
        SyncCollider(c);
    }
    changed_.clear();
    for (std::size_t i = 0; i < moved_.size(); ++i) {
        Rigidbody* b = moved_[i];
        b->changedIndex_ = static_cast<std::size_t>(-1);
        SyncBody(b, false);
    }
    moved_.clear();
}

void PhysicsWorld::Sync() {
    SyncChanged();
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i], true);
}

void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->body_.get();
        if (!rb || b->builtKinematic_ || !rb->isActive()) continue;
        const btTransform& pose = rb->getWorldTransform();
        const Quat rot = bt::FromBt(pose.getRotation());
        Transform& t = b->transform();
        t.SetPositionAndRotation(bt::FromBt(pose.getOrigin()) - rot * b->comLocal_, rot);
        b->syncedVersion_ = t.version();
        for (Collider* c : b->members_) {
            const Transform& ct = c->transform();
            if (c->object_) {
                c->object_->setWorldTransform(bt::Pose(ct.TransformPoint(c->center_), ct.rotation()));
                bt_->world.updateSingleAabb(c->object_.get());
            }
            c->syncedVersion_ = ct.version();
        }
    }
}

void PhysicsWorld::RebalanceFixedTree() {
    // Bullet moves a proxy that has stood still for two steps into its tree of fixed proxies,
    // one insertion at a time in the order they came; a shop loaded in rows makes a lopsided
    // tree in which every trigger test and query walks most of the leaves (3,000 trigger
    // tests among 12,000 colliders took 54 ms a step). Rebuild that tree whenever it has grown
    // by an eighth since the last rebuild: once after a level loads, rarely after that.
    btDbvt& fixed = bt_->broadphase.m_sets[1];
    const int leaves = fixed.m_leaves;
    if (leaves < fixedLeavesAtRebuild_) fixedLeavesAtRebuild_ = leaves;
    if (leaves < 64 || leaves <= fixedLeavesAtRebuild_ + fixedLeavesAtRebuild_ / 8) return;
    fixed.optimizeTopDown();
    fixedLeavesAtRebuild_ = leaves;
}

void PhysicsWorld::FixedStep(float dt) {
    Sync();
    if (dt > 0) bt_->world.stepSimulation(dt, 0);
    RebalanceFixedTree();
    WriteBackBodies();
    RaiseTriggerEvents();
}

// ---- finding colliders in Bullet's results --------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kTagCollider) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() != kTagBody) return nullptr;
    auto* b = static_cast<Rigidbody*>(obj->getUserPointer());
    if (!b->compound_) {
        const btCollisionShape* shape = obj->getCollisionShape();
        return shape && !shape->isCompound() ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
    }
    if (childIndex < 0 || childIndex >= b->compound_->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(b->compound_->getChildShape(childIndex)->getUserPointer());
}

Collider* PhysicsWorld::ColliderOfShape(const btCollisionObject* obj, const btCollisionShape* shape, int index) const {
    if (shape && !shape->isCompound() && shape->getUserPointer()) return static_cast<Collider*>(shape->getUserPointer());
    return ColliderOf(obj, index);
}

bool PhysicsWorld::Accepts(const Collider* c, LayerMask layers, QueryTriggers triggers) const {
    return c && MaskHasLayer(layers, c->gameObject().layer()) && !(triggers == QueryTriggers::Ignore && c->isTrigger_);
}

RaycastHit PhysicsWorld::MakeHit(Collider* c) const {
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->body_;
    h.transform = c->body_ ? &c->body_->transform() : &c->transform();
    return h;
}

float PhysicsWorld::ClampToWorld(const Vec3& origin, float radius, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    // An unlimited query ends where nothing lies beyond: past the far corner of the world's bounds.
    if (colliders_.empty()) return 0;
    btVector3 lo, hi;
    bt_->broadphase.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(corner - origin));
    }
    return far + radius + 1.0f;
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

struct Candidate {
    Collider* collider;
    float distance;
    Vec3 point, normal;
};

void Keep(std::vector<Candidate>& list, const Candidate& c) {
    for (Candidate& e : list)
        if (e.collider == c.collider) {
            if (c.distance < e.distance) e = c;
            return;
        }
    list.push_back(c);
}

}  // namespace

int PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                LayerMask layers, QueryTriggers triggers, std::vector<RaycastHit>& out) {
    out.clear();
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(radius >= 0) || !(maxDistance >= 0) || !std::isfinite(len)) return 0;
    SyncChanged();
    const Vec3 dir = direction / len;
    const float distance = ClampToWorld(origin, radius, maxDistance);
    std::vector<Candidate> found;

    struct ObjectFilter {
        const PhysicsWorld* world;
        LayerMask layers;
        QueryTriggers triggers;
        bool operator()(const btCollisionObject* obj) const {
            if (obj->getUserIndex() == kTagBody) {
                // Its colliders are checked one by one as they are hit; a body with none on the
                // layers asked for (the player's own, which every cast of the player's starts
                // inside) is left out before its shapes are tested.
                for (const Collider* m : static_cast<const Rigidbody*>(obj->getUserPointer())->members_)
                    if (!m->isTrigger_ && world->Accepts(m, layers, triggers)) return true;
                return false;
            }
            if (obj->getUserIndex() != kTagCollider) return false;
            return world->Accepts(static_cast<const Collider*>(obj->getUserPointer()), layers, triggers);
        }
    } filter{this, layers, triggers};

    btSphereShape sphere(std::max(radius, 1e-4f));
    if (radius > 0) {
        // Colliders the sphere already overlaps: a sweep does not report them reliably.
        struct Overlap : btCollisionWorld::ContactResultCallback {
            const PhysicsWorld* world;
            const ObjectFilter* filter;
            const btCollisionObject* probe;
            std::vector<Candidate>* found;
            Vec3 origin, normal;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return (*filter)(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                                     const btCollisionObjectWrapper* b, int, int indexB) override {
                if (cp.getDistance() > 0) return 0;
                const bool aIsProbe = a->getCollisionObject() == probe;
                const btCollisionObjectWrapper* w = aIsProbe ? b : a;
                Collider* c = world->ColliderOfShape(w->getCollisionObject(), w->getCollisionShape(),
                                                     aIsProbe ? indexB : indexA);
                if (world->Accepts(c, filter->layers, filter->triggers)) Keep(*found, {c, 0, origin, normal});
                return 0;
            }
        } overlap;
        overlap.world = this;
        overlap.filter = &filter;
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(bt::Pose(origin, Quat(1, 0, 0, 0)));
        overlap.probe = &probe;
        overlap.found = &found;
        overlap.origin = origin;
        overlap.normal = -dir;
        bt_->world.contactTest(&probe, overlap);
    }

    if (distance > 0) {
        const Vec3 end = origin + dir * distance;
        if (radius > 0) {
            struct Sweep : btCollisionWorld::ConvexResultCallback {
                const PhysicsWorld* world;
                const ObjectFilter* filter;
                std::vector<Candidate>* found;
                float length;
                Vec3 dir;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    return (*filter)(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                }
                btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
                    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                    Collider* c = world->ColliderOf(r.m_hitCollisionObject, child);
                    if (world->Accepts(c, filter->layers, filter->triggers)) {
                        Vec3 n = SafeNormal(r.m_hitNormalLocal, -dir);
                        if (glm::dot(n, dir) > 0) n = -n;
                        Keep(*found, {c, r.m_hitFraction * length, bt::FromBt(r.m_hitPointLocal), n});
                    }
                    // Not narrowing the search: every hit along the whole length is wanted.
                    return m_closestHitFraction;
                }
            } sweep;
            sweep.world = this;
            sweep.filter = &filter;
            sweep.found = &found;
            sweep.length = distance;
            sweep.dir = dir;
            bt_->world.convexSweepTest(&sphere, bt::Pose(origin, Quat(1, 0, 0, 0)), bt::Pose(end, Quat(1, 0, 0, 0)),
                                       sweep, 0);
        } else {
            struct AllRay : btCollisionWorld::RayResultCallback {
                const PhysicsWorld* world;
                const ObjectFilter* filter;
                std::vector<Candidate>* found;
                Vec3 from, to, dir;
                float length;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    return (*filter)(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                }
                btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                    Collider* c = world->ColliderOf(r.m_collisionObject, child);
                    if (world->Accepts(c, filter->layers, filter->triggers)) {
                        btVector3 n = r.m_hitNormalLocal;
                        if (!normalInWorld) n = r.m_collisionObject->getWorldTransform().getBasis() * n;
                        Vec3 nn = SafeNormal(n, -dir);
                        if (glm::dot(nn, dir) > 0) nn = -nn;
                        const float f = r.m_hitFraction;
                        Keep(*found, {c, f * length, from + (to - from) * f, nn});
                    }
                    return m_closestHitFraction;
                }
            } ray;
            ray.world = this;
            ray.filter = &filter;
            ray.found = &found;
            ray.from = origin;
            ray.to = end;
            ray.dir = dir;
            ray.length = distance;
            bt_->world.rayTest(bt::ToBt(origin), bt::ToBt(end), ray);
        }
    }

    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
    out.reserve(found.size());
    for (const Candidate& c : found) {
        RaycastHit h = MakeHit(c.collider);
        h.point = c.point;
        h.normal = c.normal;
        h.distance = c.distance;
        out.push_back(std::move(h));
    }
    return static_cast<int>(out.size());
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, LayerMask layers, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    SphereCastAll(origin, radius, direction, maxDistance, layers, triggers, out);
    return out;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layers,
                           QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layers, triggers);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layers, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    SyncChanged();
    return NearestRayHit(origin, direction, hit, maxDistance, layers, triggers, false);
}

bool PhysicsWorld::RaycastFixed(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                                LayerMask layers) const {
    return NearestRayHit(origin, direction, hit, maxDistance, layers, QueryTriggers::Ignore, true);
}

bool PhysicsWorld::NearestRayHit(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                                 LayerMask layers, QueryTriggers triggers, bool fixedOnly) const {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const Vec3 dir = direction / len;
    const float distance = ClampToWorld(origin, 0, maxDistance);
    if (distance <= 0) return false;
    const Vec3 end = origin + dir * distance;

    struct Nearest : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* world;
        LayerMask layers;
        QueryTriggers triggers;
        bool fixedOnly;
        Collider* best = nullptr;
        Vec3 normal{0, 1, 0}, dir;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == kTagBody) return !fixedOnly;
            if (obj->getUserIndex() != kTagCollider) return false;
            const auto* c = static_cast<const Collider*>(obj->getUserPointer());
            return (!fixedOnly || !c->body_) && world->Accepts(c, layers, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = world->ColliderOf(r.m_collisionObject, child);
            if (!world->Accepts(c, layers, triggers) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            btVector3 n = r.m_hitNormalLocal;
            if (!normalInWorld) n = r.m_collisionObject->getWorldTransform().getBasis() * n;
            normal = SafeNormal(n, -dir);
            if (glm::dot(normal, dir) > 0) normal = -normal;
            best = c;
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } cb;
    cb.world = this;
    cb.layers = layers;
    cb.triggers = triggers;
    cb.fixedOnly = fixedOnly;
    cb.dir = dir;
    bt_->world.rayTest(bt::ToBt(origin), bt::ToBt(end), cb);
    if (!cb.best) return false;
    hit = MakeHit(cb.best);
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = cb.normal;
    return true;
}

// ---- trigger events --------------------------------------------------------------------------

namespace {
std::uint64_t ProxyPairKey(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const auto lo = static_cast<std::uint32_t>(std::min(a->m_uniqueId, b->m_uniqueId));
    const auto hi = static_cast<std::uint32_t>(std::max(a->m_uniqueId, b->m_uniqueId));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}
btCollisionObject* ObjectOf(const btBroadphaseProxy* p) { return static_cast<btCollisionObject*>(p->m_clientObject); }

// Whether two box objects overlap (faces touching included), by their separating axes: exact for
// the boxes as authored, where Bullet's general test sees boxes with rounded edges and costs
// an expanding polytope for every pair that overlaps (a desk of settled coins under a pile
// still tumbling onto it).
bool BoxesOverlap(const btCollisionObject* a, const btCollisionObject* b) {
    btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->getCollisionShape()),
                              static_cast<const btBoxShape*>(b->getCollisionShape()));
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = a->getWorldTransform();
    input.m_transformB = b->getWorldTransform();
    struct Any final : btDiscreteCollisionDetectorInterface::Result {
        bool hit = false;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= 0) hit = true;
        }
    } result;
    detector.getClosestPoints(input, result, nullptr);
    return result.hit;
}
bool IsBox(const btCollisionObject* o) { return o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE; }
const btDbvtVolume& LeafBox(const btBroadphaseProxy* p) { return static_cast<const btDbvtProxy*>(p)->leaf->volume; }
// A proxy leaves the tree of moving proxies two collision passes after its box was last set,
// and every pose or box the world sets (ours, and Bullet's for awake bodies) puts it back there
// first: one found in the fixed tree at two trigger passes in a row kept its pose and its box
// in between.
bool InFixedTree(const btBroadphaseProxy* p) {
    return static_cast<const btDbvtProxy*>(p)->stage == btDbvtBroadphase::STAGECOUNT;
}
}  // namespace

bool PhysicsWorld::TriggerTouches(const Collider* trigger, const Collider* o) {
    if (!o || o == trigger) return false;
    if (!trigger->body_ && !o->body_) return false;
    if (trigger->body_ && trigger->body_ == o->body_) return false;
    if (o->isTrigger_ && o->instanceId() < trigger->instanceId()) return false;
    return true;
}

bool PhysicsWorld::TriggerLooksAt(const Collider* trigger, const btCollisionObject* obj) {
    if (obj->getUserIndex() == kTagBody) return static_cast<const Rigidbody*>(obj->getUserPointer()) != trigger->body_;
    if (obj->getUserIndex() != kTagCollider) return false;
    return TriggerTouches(trigger, static_cast<const Collider*>(obj->getUserPointer()));
}

std::uint32_t PhysicsWorld::RevisionOf(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kTagBody) return static_cast<const Rigidbody*>(obj->getUserPointer())->pairRevision_;
    if (obj->getUserIndex() == kTagCollider) return static_cast<const Collider*>(obj->getUserPointer())->pairRevision_;
    return 0;
}

void PhysicsWorld::AddCandidate(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    auto triggerOf = [](const btCollisionObject* o) -> Collider* {
        if (o->getUserIndex() != kTagCollider) return nullptr;
        auto* c = static_cast<Collider*>(o->getUserPointer());
        return c->isTrigger_ ? c : nullptr;
    };
    Collider* ta = triggerOf(ObjectOf(a));
    Collider* tb = triggerOf(ObjectOf(b));
    if (!ta && !tb) return;
    // A pair of two triggers is tested from the one created first.
    const bool aTests = ta && (!tb || ta->instanceId() < tb->instanceId());
    Collider* trigger = aTests ? ta : tb;
    btBroadphaseProxy* other = aTests ? b : a;
    // Pairs that can never count (two static sides, one body) are not kept: a side gains a
    // body or becomes a trigger only with a new Bullet object, which the broadphase pairs anew.
    if (!TriggerLooksAt(trigger, ObjectOf(other))) return;
    const std::uint64_t key = ProxyPairKey(a, b);
    if (!candidateIndex_.emplace(key, candidates_.size()).second) return;  // found again
    TriggerCandidate& c = candidates_.emplace_back();
    c.triggerProxy = aTests ? a : b;
    c.otherProxy = other;
    c.trigger = trigger;
    c.triggerId = trigger->instanceId();
}

void PhysicsWorld::DropCandidate(std::size_t index) {
    TriggerCandidate& c = candidates_[index];
    for (const TriggerCandidate::Touched& t : c.touched) lostPairs_.emplace_back(c.triggerId, t.id);
    candidateIndex_.erase(ProxyPairKey(c.triggerProxy, c.otherProxy));
    if (index + 1 != candidates_.size()) {
        c = std::move(candidates_.back());
        candidateIndex_[ProxyPairKey(c.triggerProxy, c.otherProxy)] = index;
    }
    candidates_.pop_back();
}

void PhysicsWorld::RemoveCandidate(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const auto it = candidateIndex_.find(ProxyPairKey(a, b));
    if (it != candidateIndex_.end()) DropCandidate(it->second);
}

void PhysicsWorld::RemoveCandidatesOf(btBroadphaseProxy* proxy) {
    // From the back: the last candidate moved into a dropped one's place has been looked at.
    for (std::size_t i = candidates_.size(); i-- > 0;)
        if (candidates_[i].triggerProxy == proxy || candidates_[i].otherProxy == proxy) DropCandidate(i);
}

void PhysicsWorld::RaiseTriggerEvents() {
    // What the trigger touches of one object, by its contacts at zero distance or less.
    struct Touching : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* world = nullptr;
        Collider* trigger = nullptr;
        std::vector<Collider*> others;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            if (cp.getDistance() > 0) return 0;
            const bool aIsTrigger = a->getCollisionObject() == trigger->object_.get();
            const btCollisionObjectWrapper* w = aIsTrigger ? b : a;
            Collider* o = world->ColliderOfShape(w->getCollisionObject(), w->getCollisionShape(),
                                                 aIsTrigger ? indexB : indexA);
            if (TriggerTouches(trigger, o) && std::find(others.begin(), others.end(), o) == others.end())
                others.push_back(o);
            return 0;
        }
    };
    using Ids = std::pair<std::uint64_t, std::uint64_t>;
    struct Found {
        Ids ids;
        Collider* trigger;
        Collider* other;
    };

    // Pairs that stopped touching (or whose candidate went), pairs that began to, and pairs
    // still touching whose sides changed bodies (their receivers are looked up again).
    std::vector<Ids> gone = std::move(lostPairs_);
    lostPairs_.clear();
    std::vector<Found> came, renewed;
    for (std::size_t i = 0; i < candidates_.size();) {
        TriggerCandidate& e = candidates_[i];
        btCollisionObject* self = ObjectOf(e.triggerProxy);
        btCollisionObject* obj = ObjectOf(e.otherProxy);
        Collider* t = e.trigger;
        // Nothing moved or changed on either side since the last look: what it found stands.
        const bool settled = InFixedTree(e.triggerProxy) && InFixedTree(e.otherProxy);
        if (settled && e.settled && e.tested && e.triggerRevision == t->pairRevision_ &&
            e.otherRevision == RevisionOf(obj)) {
            ++i;
            continue;
        }
        e.settled = settled;
        // The object counts while its broadphase box meets the trigger's bounds where it stands.
        btVector3 lo, hi;
        self->getCollisionShape()->getAabb(self->getWorldTransform(), lo, hi);
        if (!Intersect(LeafBox(e.otherProxy), btDbvtVolume::FromMM(lo, hi)) || !TriggerLooksAt(t, obj)) {
            for (const TriggerCandidate::Touched& x : e.touched) gone.emplace_back(e.triggerId, x.id);
            e.touched.clear();
            e.tested = false;
            // Boxes apart: the broadphase pairs them again once either box moves onto the other.
            if (!Intersect(LeafBox(e.triggerProxy), LeafBox(e.otherProxy))) {
                DropCandidate(i);
                continue;
            }
            ++i;
            continue;
        }
        const std::uint32_t triggerRevision = t->pairRevision_, otherRevision = RevisionOf(obj);
        const bool revised = e.triggerRevision != triggerRevision || e.otherRevision != otherRevision;
        if (e.tested && !revised && e.triggerPose == self->getWorldTransform() && e.otherPose == obj->getWorldTransform()) {
            ++i;
            continue;
        }
        Touching pair;
        pair.world = this;
        pair.trigger = t;
        if (IsBox(self) && IsBox(obj)) {
            Collider* o = ColliderOf(obj, -1);
            if (TriggerTouches(t, o) && BoxesOverlap(self, obj)) pair.others.push_back(o);
        } else {
            bt_->world.contactPairTest(self, obj, pair);
        }
        for (const TriggerCandidate::Touched& x : e.touched) {
            const bool still = std::find(pair.others.begin(), pair.others.end(), x.collider) != pair.others.end();
            if (!still) gone.emplace_back(e.triggerId, x.id);
            else if (revised) renewed.push_back({{e.triggerId, x.id}, t, x.collider});
        }
        for (Collider* o : pair.others)
            if (std::none_of(e.touched.begin(), e.touched.end(), [o](const TriggerCandidate::Touched& x) { return x.collider == o; }))
                came.push_back({{e.triggerId, o->instanceId()}, t, o});
        e.touched.clear();
        for (Collider* o : pair.others) e.touched.push_back({o, o->instanceId()});
        e.tested = true;
        e.triggerPose = self->getWorldTransform();
        e.otherPose = obj->getWorldTransform();
        e.triggerRevision = triggerRevision;
        e.otherRevision = otherRevision;
        ++i;
    }
    if (gone.empty() && came.empty() && renewed.empty()) return;

    auto makePair = [](Collider* t, Collider* o) {
        TriggerPair p;
        p.triggerId = t->instanceId();
        p.otherId = o->instanceId();
        p.trigger = t;
        p.other = o;
        if (t->body_ && &t->body_->gameObject() != &t->gameObject()) p.triggerBodyObject = &t->body_->gameObject();
        if (o->body_ && &o->body_->gameObject() != &o->gameObject()) p.otherBodyObject = &o->body_->gameObject();
        return p;
    };
    auto insideAt = [this](const Ids& ids) {
        return std::lower_bound(inside_.begin(), inside_.end(), ids, [](const TriggerPair& p, const Ids& k) {
            return Ids(p.triggerId, p.otherId) < k;
        });
    };
    auto isInside = [&](const Ids& ids, std::vector<TriggerPair>::iterator it) {
        return it != inside_.end() && it->triggerId == ids.first && it->otherId == ids.second;
    };
    auto byIds = [](const Found& a, const Found& b) { return a.ids < b.ids; };
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    std::sort(came.begin(), came.end(), byIds);

    std::vector<TriggerPair> exits, enters;
    for (const Ids& ids : gone) {
        // Found again in another candidate (its body was rebuilt): still inside.
        if (std::binary_search(came.begin(), came.end(), Found{ids, nullptr, nullptr}, byIds)) continue;
        auto it = insideAt(ids);
        if (!isInside(ids, it)) continue;
        exits.push_back(std::move(*it));
        inside_.erase(it);
    }
    for (const Found& f : came) {
        auto it = insideAt(f.ids);
        if (isInside(f.ids, it)) {
            *it = makePair(f.trigger, f.other);
            continue;
        }
        enters.push_back(makePair(f.trigger, f.other));
        inside_.insert(it, enters.back());
    }
    for (const Found& f : renewed)
        if (auto it = insideAt(f.ids); isInside(f.ids, it)) *it = makePair(f.trigger, f.other);
    if (exits.empty() && enters.empty()) return;

    // Behaviours may hide, remove or create objects in these calls; each call checks again
    // that its receiver is enabled and that the collider it hands over still exists.
    std::vector<Behaviour*> found;
    std::vector<Ref<Behaviour>> receivers;
    auto deliver = [&](bool enter, GameObject* object, Collider* arg) {
        if (!object || !arg) return;
        found.clear();
        object->GetComponents<Behaviour>(found);
        receivers.assign(found.begin(), found.end());
        Ref<Collider> keep(arg);
        for (const Ref<Behaviour>& b : receivers) {
            if (!keep) return;
            if (!b || !b->isActiveAndEnabled()) continue;
            if (enter) b->OnTriggerEnter(*keep);
            else b->OnTriggerExit(*keep);
        }
    };
    auto raise = [&](bool enter, const TriggerPair& p) {
        Collider* t = p.trigger.get();
        Collider* o = p.other.get();
        if (t) deliver(enter, &t->gameObject(), o);
        deliver(enter, p.triggerBodyObject.get(), o);
        if (o) deliver(enter, &o->gameObject(), t);
        deliver(enter, p.otherBodyObject.get(), t);
    };
    for (const TriggerPair& p : exits) raise(false, p);
    for (const TriggerPair& p : enters) raise(true, p);
}

// ---- debug views ------------------------------------------------------------------------------

DebugLines PhysicsWorld::ColliderLines() {
    Sync();
    DebugLines lines;
    const Color trigger{1, 0.85f, 0.1f, 1}, body{0.2f, 0.9f, 0.3f, 1}, still{0.6f, 0.6f, 0.6f, 1};
    for (Collider* c : colliders_) c->AppendOutline(lines, c->isTrigger_ ? trigger : c->body_ ? body : still);
    return lines;
}

}  // namespace easel
