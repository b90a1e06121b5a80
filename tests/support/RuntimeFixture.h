#pragma once
// The game as the executable starts it, for play tests: a GameRuntime over a fresh data folder
// of its own (removed afterwards), with the services and the data-folder override put back
// after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "shell/GameRuntime.h"

namespace easel::game::test {

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        char tmpl[] = "/tmp/easel-play-XXXXXX";
        folder_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        runtime_.reset();
        Services::Reset();
        DataFolder::SetOverride("");
        std::filesystem::remove_all(folder_);
    }

    // A new runtime over the test's data folder (a second call is the next start of the game).
    GameRuntime& OpenRuntime(std::uint64_t seed) {
        runtime_.reset();
        runtime_ = std::make_unique<GameRuntime>();
        RuntimeOptions options;
        options.dataDir = folder_;
        options.seed = seed;
        options.startingCoins = startingCoins;
        options.guideSeen = guideSeen;
        std::string error;
        EXPECT_TRUE(runtime_->Open(options, error)) << error;
        return *runtime_;
    }
    // Starts the game at its boot scene and plays until level 1 runs, as a player's start does.
    GameRuntime& StartAtLevelOne(std::uint64_t seed) {
        GameRuntime& runtime = OpenRuntime(seed);
        std::string error;
        EXPECT_TRUE(runtime.LoadScene(0, error)) << error;
        Engine& e = runtime.engine();
        for (int i = 0; i < 600 && e.activeScene().buildIndex() != 1; ++i) e.Step(1.0f / 60);
        EXPECT_EQ(e.activeScene().buildIndex(), 1) << "the boot scene hands over to level 1";
        return runtime;
    }

    // Loads level `level`'s scene straight, as a game whose stored level it is and whose
    // first-time guide is seen (the whole shop the level shows from the start), with `coins` in
    // a fresh wallet (none: the authored one), and plays its first five frames.
    Engine& StartLevel(int level, std::optional<int> coins, std::uint64_t seed) {
        guideSeen = true;
        startingCoins = coins;
        GameRuntime& runtime = OpenRuntime(seed);
        Services::preferences().SetInt("level", level);
        std::string error;
        EXPECT_TRUE(runtime.LoadScene(level, error)) << error;
        Engine& e = runtime.engine();
        for (int i = 0; i < 5; ++i) e.Step(1.0f / 60);
        return e;
    }

    // How a fresh game starts (set before opening): its wallet (none: the authored empty one)
    // and whether the first-time guide counts as seen (the whole shop shown from the start).
    std::optional<int> startingCoins;
    bool guideSeen = false;

    std::string folder_;
    std::unique_ptr<GameRuntime> runtime_;
};

}  // namespace easel::game::test
