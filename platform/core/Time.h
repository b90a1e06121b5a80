#pragma once
// Game time as behaviours see it. Inside a fixed step, deltaTime() is the fixed step time
// and time() the fixed-step clock; elsewhere they are the frame's. All values in seconds.
#include <cstdint>

namespace easel {

struct TimeState {
    float deltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double time = 0;         // game time at the start of this frame
    double fixedTime = 0;    // game time of the current / last fixed step
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this many seconds
    float timeScale = 1.0f;
};

class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static std::int64_t frameCount();
    static float timeScale();
};

}  // namespace easel
