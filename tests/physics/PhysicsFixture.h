#pragma once
// A running engine with a physics world and helpers to lay out colliders and bodies.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace easel::test {

// Usable on its own where a test builds several scenes (tables of cases).
struct PhysicsScene {
    Engine engine;
    PhysicsWorld* physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));

    GameObject* Object(const std::string& name, const Vec3& pos = {0, 0, 0}, Transform* parent = nullptr,
                       int layer = 0) {
        GameObject* g = engine.activeScene().CreateObject(name, parent);
        g->transform().SetPosition(pos);
        g->SetLayer(layer);
        return g;
    }
    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                     Transform* parent = nullptr) {
        auto* b = Object(name, pos, parent, layer)->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    // Steps whole fixed steps of 0.02 s.
    void Simulate(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
    // (collider object name, hit transform name) of each hit of a thin sphere cast down.
    std::vector<std::pair<std::string, std::string>> CastDown(const Vec3& origin, LayerMask mask,
                                                              float maxDistance = kInfiniteDistance) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const RaycastHit& h : physics->SphereCastAll(origin, 0.1f, {0, -1, 0}, maxDistance, mask))
            out.emplace_back(h.collider->gameObject().name, h.transform->gameObject().name);
        return out;
    }
};

struct PhysicsFixture : ::testing::Test, PhysicsScene {};

}  // namespace easel::test
