#pragma once
// Runs the engine's frame loop with no window: frames of 1 / targetFrameRate seconds of game
// time, as fast as the machine allows, until a frame or time limit or a quit request.
// At the end it quits as an application does (the quit broadcast runs, so saves are written).
#include <cstdint>
#include <functional>
#include <optional>

namespace easel {

class Engine;

struct HeadlessRunLimits {
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    // Asked between two frames; true ends the run as a quit does (a quit signal, QuitSignals.h).
    std::function<bool()> stopRequested;
};

struct HeadlessRunReport {
    std::int64_t frames = 0;
    double gameSeconds = 0;
    bool quitByGame = false;  // the game asked to quit before the limit
    bool stopped = false;     // stopRequested ended the run
};

// `lastFrame` (if given) runs after the last frame, before the quit (an off-screen picture of
// the frame the run ended on).
HeadlessRunReport RunHeadless(Engine& engine, const HeadlessRunLimits& limits,
                              const std::function<void()>& lastFrame = {});

}  // namespace easel
