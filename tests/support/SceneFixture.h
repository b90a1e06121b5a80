#pragma once
// What every small scene built in code for a test starts from: an engine with physics, fresh
// service clients (put back afterwards), a quiet log, the real frame loop stepped at 0.02 s,
// and, when a test wants it, the level's economy on its usual object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "shell/GameLayers.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game::test {

inline constexpr float kStep = 0.02f;  // seconds a frame, and the fixed step

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        Log::SetEchoToStderr(false);
        Services::Reset();
        physics = &AddGamePhysics(engine);
        engine.time().fixedDeltaTime = kStep;
    }
    ~SceneFixture() override { Services::Reset(); }

    Scene& scene() { return engine.activeScene(); }

    // The object the level's economy lives on ("Economy"), reading `economy`.
    LevelUpFeatures* UseEconomy(LevelUpFeaturesDataSO* economy) {
        auto* features = scene().CreateObject("Economy")->AddComponent<LevelUpFeatures>();
        features->levelUpFeaturesDataSO = economy;
        return features;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kStep);
    }
    // Steps until `done` holds or `cap` frames have run; returns the frames run.
    int StepUntil(const std::function<bool()>& done, int cap) {
        int n = 0;
        while (n < cap && !done()) {
            Step();
            ++n;
        }
        return n;
    }

    Engine engine;
    PhysicsWorld* physics = nullptr;
};

}  // namespace easel::game::test
