#pragma once
// The game's sounds (content/sounds.json) in the global sound bank for one test, so that what
// a player hears can be checked; tests run one per process, so each loads them itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/SoundBank.h"
#include "tests/support/TestPaths.h"

namespace easel::game::test {

class GameSounds {
public:
    GameSounds() {
        SoundBank::Global().Reset();
        std::string error;
        loaded_ = SoundBank::Global().LoadFile(easel::test::SourcePath("content/sounds.json"), "sounds.json", error);
        EXPECT_TRUE(loaded_) << error;
    }
    ~GameSounds() { SoundBank::Global().Reset(); }
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    bool loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace easel::game::test
