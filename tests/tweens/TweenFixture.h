#pragma once
// An engine with a scene, and helpers to make objects and drive the tween manager.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TweenManager.h"

namespace easel::test {

inline void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenFixture : public ::testing::Test {
protected:
    Engine engine;
    TweenManager& tweens = engine.tweens();

    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return engine.activeScene().CreateObject(name, parent)->transform();
    }
    // Steps the tween manager alone `count` times.
    void Run(int count, float dt) {
        for (int i = 0; i < count; ++i) tweens.Step(dt);
    }
};

}  // namespace easel::test
