// Physics queries and steps beside raw Bullet on the same scene, in one run. The scene is a
// shop floor of N colliders on a grid (shelves and walls as boxes on layer 0, every fourth an
// interaction area: a thin trigger box on layer 6, every tenth a small kinematic sphere body);
// raw Bullet gets the same shapes at the same poses in a plain btDiscreteDynamicsWorld.
//
// Queries: the player's detection cast (a sphere of radius 0.1 cast down at an area, mask 64,
// every hit) and a nearest ray cast across the floor. Step: 100 dynamic boxes falling onto and
// tumbling over a floor, one fixed step of 0.02 s.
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

// 100 boxes dropped in a 10 x 10 block over a floor; the benchmark steps them as they fall,
// land and settle (the state at the start of each measured step differs little between runs).
constexpr int kBodies = 100;

void BM_FixedStep100Bodies_Easel(benchmark::State& state) {
    Engine engine;
    auto* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    GameObject* floor = engine.activeScene().CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    for (int i = 0; i < kBodies; ++i) {
        GameObject* g = engine.activeScene().CreateObject("box");
        g->transform().SetPosition({static_cast<float>(i % 10) * 0.8f - 4, 1 + static_cast<float>(i / 10) * 0.6f, 0});
        g->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        g->AddComponent<Rigidbody>();
    }
    physics->FixedStep(0.02f);
    for (auto _ : state) physics->FixedStep(0.02f);
    state.counters["bodies"] = static_cast<double>(physics->bodyCount());
}
BENCHMARK(BM_FixedStep100Bodies_Easel);

void BM_FixedStep100Bodies_RawBullet(benchmark::State& state) {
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
    world.addCollisionObject(&floor);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    for (int i = 0; i < kBodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
        info.m_startWorldTransform = btTransform(
            btQuaternion::getIdentity(), btVector3(static_cast<float>(i % 10) * 0.8f - 4, 1 + static_cast<float>(i / 10) * 0.6f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    world.stepSimulation(0.02f, 0);
    for (auto _ : state) world.stepSimulation(0.02f, 0);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&floor);
}
BENCHMARK(BM_FixedStep100Bodies_RawBullet);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
