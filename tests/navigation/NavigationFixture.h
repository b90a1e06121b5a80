#pragma once
// A running engine with navigation and helpers to lay out a shop floor.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshFloor.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshStatic.h"
#include "platform/navigation/NavigationWorld.h"

namespace easel::test {

struct NavigationScene {
    Engine engine;
    NavigationWorld* nav = engine.AddSystem(std::make_unique<NavigationWorld>(engine));

    GameObject* Object(const std::string& name, const Vec3& pos = {0, 0, 0}) {
        GameObject* g = engine.activeScene().CreateObject(name);
        g->transform().SetPosition(pos);
        return g;
    }
    // A floor of `width` (x) by `depth` (z) whose top is at y = 0, centred on the origin.
    void Floor(float width, float depth) {
        auto* f = Object("floor")->AddComponent<NavMeshFloor>();
        f->center = {0, -0.05f, 0};
        f->size = {width, 0.1f, depth};
    }
    // A static obstacle standing on the floor.
    void Wall(const std::string& name, const Vec3& foot, const Vec3& size) {
        auto* s = Object(name, foot)->AddComponent<NavMeshStatic>();
        s->center = {0, size.y * 0.5f, 0};
        s->size = size;
    }
    NavMeshAgent* Agent(const std::string& name, const Vec3& pos) {
        return Object(name, pos)->AddComponent<NavMeshAgent>();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

struct NavigationFixture : ::testing::Test, NavigationScene {};

}  // namespace easel::test
