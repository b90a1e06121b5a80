// Physics queries and steps beside raw Bullet on the same scene, in one run. The scene is a
// shop floor of N colliders on a grid (shelves and walls as boxes on layer 0, every fourth an
// interaction area: a thin trigger box on layer 6, every tenth a small kinematic sphere body);
// raw Bullet gets the same shapes at the same poses in a plain btDiscreteDynamicsWorld.
//
// Queries: the player's detection cast (a sphere of radius 0.1 cast down at an area, mask 64,
// every hit) and a nearest ray cast across the floor. Step: 100 dynamic boxes dropped onto a
// floor, stepped 1 s at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace easel;

enum class Kind { Wall, Area, Coin };

struct Placed {
    Kind kind;
    Vec3 position;
};

// The grid: 20 columns 1.5 m apart, rows 4 m apart, as many rows as `n` needs.
std::vector<Placed> Layout(int n) {
    std::vector<Placed> out;
    for (int made = 0; made < n; ++made) {
        const int i = made % 20, j = made / 20;
        const Vec3 p(-15 + 1.5f * static_cast<float>(i), 0, -20 + 4 * static_cast<float>(j));
        out.push_back({made % 4 == 0 ? Kind::Area : made % 10 == 1 ? Kind::Coin : Kind::Wall, p});
    }
    return out;
}

constexpr Vec3 kAreaSize{1.4f, 0.1f, 3}, kWallSize{1, 2, 0.5f};
constexpr float kCoinRadius = 0.2f;
constexpr int kAreaMask = 64;

struct EaselShop {
    Engine engine;
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    explicit EaselShop(int n) {
        for (const Placed& p : Layout(n)) {
            GameObject* g = engine.activeScene().CreateObject("c");
            g->transform().SetPosition(p.position);
            switch (p.kind) {
                case Kind::Area: {
                    g->SetLayer(6);
                    auto* b = g->AddComponent<BoxCollider>();
                    b->SetSize(kAreaSize);
                    b->SetTrigger(true);
                    break;
                }
                case Kind::Coin:
                    g->AddComponent<SphereCollider>()->SetRadius(kCoinRadius);
                    g->AddComponent<Rigidbody>()->isKinematic = true;
                    break;
                case Kind::Wall: g->AddComponent<BoxCollider>()->SetSize(kWallSize); break;
            }
        }
        engine.Step(0.02f);
    }
};

// Raw Bullet with the same objects; the layer is kept in the user index, as a game would.
struct RawShop {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape area{btVector3(kAreaSize.x, kAreaSize.y, kAreaSize.z) * 0.5f};
    btBoxShape wall{btVector3(kWallSize.x, kWallSize.y, kWallSize.z) * 0.5f};
    btSphereShape coin{kCoinRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    explicit RawShop(int n) {
        world.setForceUpdateAllAabbs(false);
        for (const Placed& p : Layout(n)) {
            auto o = std::make_unique<btCollisionObject>();
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z)));
            o->setCollisionShape(p.kind == Kind::Area ? static_cast<btCollisionShape*>(&area)
                                 : p.kind == Kind::Coin ? static_cast<btCollisionShape*>(&coin)
                                                        : &wall);
            o->setUserIndex(p.kind == Kind::Area ? 6 : 0);
            if (p.kind == Kind::Area) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
};

bool OnLayers(const btCollisionObject* o, int mask) { return (mask >> o->getUserIndex()) & 1; }

// The detection cast: down from 1.2 m over the first area.
const Vec3 kCastFrom{-15, 1.2f, -20};

void BM_SphereCast_Easel(benchmark::State& state) {
    EaselShop shop(static_cast<int>(state.range(0)));
    std::vector<RaycastHit> hits;
    for (auto _ : state) {
        shop.physics->SphereCastAll(kCastFrom, 0.1f, {0, -1, 0}, kInfiniteDistance, kAreaMask, QueryTriggers::Collide,
                                    hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_SphereCast_Easel)->Arg(200)->Arg(2000)->Arg(12000);

// The same work in raw Bullet: a contact test for what the sphere overlaps at the start and a
// sweep that keeps every hit, both filtered by layer.
void BM_SphereCast_RawBullet(benchmark::State& state) {
    RawShop shop(static_cast<int>(state.range(0)));
    btSphereShape sphere(0.1f);
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        int hits = 0;
        bool needsCollision(btBroadphaseProxy* p) const override {
            return OnLayers(static_cast<const btCollisionObject*>(p->m_clientObject), kAreaMask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
            ++hits;
            return m_closestHitFraction;
        }
    };
    struct Overlap : btCollisionWorld::ContactResultCallback {
        int hits = 0;
        bool needsCollision(btBroadphaseProxy* p) const override {
            return OnLayers(static_cast<const btCollisionObject*>(p->m_clientObject), kAreaMask);
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            ++hits;
            return 0;
        }
    };
    const btVector3 from(kCastFrom.x, kCastFrom.y, kCastFrom.z);
    btVector3 lo, hi;
    shop.broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 to(from.x(), lo.y() - 1.1f, from.z());
    int found = 0;
    for (auto _ : state) {
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), from));
        Overlap overlap;
        shop.world.contactTest(&probe, overlap);
        Sweep sweep;
        shop.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), sweep, 0);
        found = overlap.hits + sweep.hits;
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = found > 0 ? 1 : 0;
}
BENCHMARK(BM_SphereCast_RawBullet)->Arg(200)->Arg(2000)->Arg(12000);

// A nearest ray along the first row of the floor, on every layer.
const Vec3 kRayFrom{-20, 1, -20};

void BM_Raycast_Easel(benchmark::State& state) {
    EaselShop shop(static_cast<int>(state.range(0)));
    RaycastHit hit;
    bool got = false;
    for (auto _ : state) {
        got = shop.physics->Raycast(kRayFrom, {1, 0, 0}, hit, 40.0f, kAllLayers);
        benchmark::DoNotOptimize(got);
    }
    state.counters["hit"] = got ? 1 : 0;
}
BENCHMARK(BM_Raycast_Easel)->Arg(200)->Arg(2000)->Arg(12000);

void BM_Raycast_RawBullet(benchmark::State& state) {
    RawShop shop(static_cast<int>(state.range(0)));
    const btVector3 from(kRayFrom.x, kRayFrom.y, kRayFrom.z), to = from + btVector3(40, 0, 0);
    bool got = false;
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        shop.world.rayTest(from, to, cb);
        got = cb.hasHit();
        benchmark::DoNotOptimize(got);
    }
    state.counters["hit"] = got ? 1 : 0;
}
BENCHMARK(BM_Raycast_RawBullet)->Arg(200)->Arg(2000)->Arg(12000);

// A fixed step of the shop itself, with nothing moving in it: the engine's part of a step that
// every frame of the game pays, however many colliders stand still.
void BM_FixedStepShop_Easel(benchmark::State& state) {
    EaselShop shop(static_cast<int>(state.range(0)));
    // The first steps move the still colliders into the broadphase's tree of fixed proxies.
    for (int i = 0; i < 10; ++i) shop.physics->FixedStep(0.02f);
    for (auto _ : state) shop.physics->FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepShop_Easel)->Arg(200)->Arg(2000)->Arg(12000);

// 100 boxes dropped in a 10 x 10 block onto a floor. One measured iteration is one drop: the
// boxes are put back at their start poses at rest and stepped for 1 s (50 fixed steps of
// 0.02 s: falling, landing, the stacks tumbling), so every measured step is of moving bodies and
// the figure does not depend on how many iterations the benchmark chose (a stepped pile that
// is left alone falls asleep, and a step of sleeping bodies costs almost nothing). The
// counters are per fixed step, and "awake" is the number of bodies still moving at the end of a
// drop. With `settled` 1 the pile is stepped until it sleeps first and one iteration is one
// step of the sleeping pile: what a step costs when nothing moves.
constexpr int kBodies = 100;
constexpr int kStepsPerDrop = 50;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 1500;  // 30 s: the pile is asleep well before

Vec3 DropStart(int i) { return {static_cast<float>(i % 10) * 0.8f - 4, 1 + static_cast<float>(i / 10) * 0.6f, 0}; }

void PerStep(benchmark::State& state, int awake, bool settled) {
    const auto steps = state.iterations() * (settled ? 1 : kStepsPerDrop);
    state.SetItemsProcessed(steps);
    state.counters["step"] = benchmark::Counter(static_cast<double>(steps),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["awake"] = awake;
}

void BM_FixedStep100Bodies_Easel(benchmark::State& state) {
    Engine engine;
    auto* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    GameObject* floor = engine.activeScene().CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        GameObject* g = engine.activeScene().CreateObject("box");
        g->transform().SetPosition(DropStart(i));
        g->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        bodies.push_back(g->AddComponent<Rigidbody>());
    }
    const bool settled = state.range(0) != 0;
    for (int s = 0; s < (settled ? kSettleSteps : 1); ++s) physics->FixedStep(kStep);
    int awake = 0;
    for (auto _ : state) {
        if (settled) {
            physics->FixedStep(kStep);
            continue;
        }
        for (int i = 0; i < kBodies; ++i) {
            bodies[static_cast<std::size_t>(i)]->transform().SetPositionAndRotation(DropStart(i), Quat(1, 0, 0, 0));
            bodies[static_cast<std::size_t>(i)]->SetVelocity(Vec3(0));
            bodies[static_cast<std::size_t>(i)]->SetAngularVelocity(Vec3(0));
        }
        for (int s = 0; s < kStepsPerDrop; ++s) physics->FixedStep(kStep);
    }
    for (Rigidbody* b : bodies) awake += b->IsSleeping() ? 0 : 1;
    PerStep(state, awake, settled);
}
BENCHMARK(BM_FixedStep100Bodies_Easel)->ArgName("settled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Raw Bullet with plain boxes (`compound` 0), or with what the engine makes of a body: each box
// a one-child compound shape (so that several colliders can form one body) with continuous
// collision detection set up as the engine sets it (`compound` 1).
void BM_FixedStep100Bodies_RawBullet(benchmark::State& state) {
    const bool asEngine = state.range(0) != 0;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape floorShape(btVector3(20, 0.5f, 20)), box(btVector3(0.25f, 0.25f, 0.25f));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    if (asEngine) floor.setFriction(0.6f);
    world.addCollisionObject(&floor);
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto startPose = [](int i) {
        const Vec3 p = DropStart(i);
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    };
    for (int i = 0; i < kBodies; ++i) {
        btCollisionShape* shape = &box;
        if (asEngine) {
            compounds.push_back(std::make_unique<btCompoundShape>(true, 1));
            compounds.back()->addChildShape(btTransform::getIdentity(), &box);
            shape = compounds.back().get();
        }
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        info.m_startWorldTransform = startPose(i);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (asEngine) {
            bodies.back()->setFriction(0.6f);
            bodies.back()->setDamping(0, 0.05f);
            bodies.back()->setCcdMotionThreshold(0.25f);
            bodies.back()->setCcdSweptSphereRadius(0.2f);
        }
        world.addRigidBody(bodies.back().get());
    }
    const bool settled = state.range(1) != 0;
    for (int s = 0; s < (settled ? kSettleSteps : 1); ++s) world.stepSimulation(kStep, 0);
    int awake = 0;
    for (auto _ : state) {
        if (settled) {
            world.stepSimulation(kStep, 0);
            continue;
        }
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody& b = *bodies[static_cast<std::size_t>(i)];
            b.setWorldTransform(startPose(i));
            b.setInterpolationWorldTransform(startPose(i));
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.activate(true);
            world.updateSingleAabb(&b);
        }
        for (int s = 0; s < kStepsPerDrop; ++s) world.stepSimulation(kStep, 0);
    }
    for (auto& b : bodies) awake += b->getActivationState() == ISLAND_SLEEPING ? 0 : 1;
    PerStep(state, awake, settled);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&floor);
}
BENCHMARK(BM_FixedStep100Bodies_RawBullet)
    ->ArgNames({"compound", "settled"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
