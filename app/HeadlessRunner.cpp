/*
 * Steps the engine with a fixed time step until a quit, a stop request or a limit ends the loop,
 * then calls the last-frame hook and quits the engine unless a quit was already requested.
 */
#include "app/HeadlessRunner.h"

#include "platform/core/Engine.h"

namespace easel {

HeadlessRunReport RunHeadless(Engine& engine, const HeadlessRunLimits& limits, const std::function<void()>& lastFrame) {
    HeadlessRunReport report;
    const int fps = engine.settings().targetFrameRate > 0 ? engine.settings().targetFrameRate : 60;
    const float dt = 1.0f / static_cast<float>(fps);
    // Without any limit a headless run would never end: run one second of game time.
    const bool unlimited = !limits.frames && !limits.seconds;
    const double start = engine.time().time;
    for (;;) {
        // All checks come before the step, so a limit of 0 frames runs none.
        if (engine.quitRequested()) {
            report.quitByGame = true;
            break;
        }
        if (limits.stopRequested && limits.stopRequested()) {
            report.stopped = true;
            break;
        }
        if (limits.frames && report.frames >= *limits.frames) break;
        const double elapsed = engine.time().time - start;
        // Summed steps can end a hair below the limit; the small margin avoids an extra frame.
        if (limits.seconds && elapsed + 1e-9 >= *limits.seconds) break;
        if (unlimited && elapsed + 1e-9 >= 1.0) break;
        engine.Step(dt);
        ++report.frames;
    }
    report.gameSeconds = engine.time().time - start;
    if (lastFrame) lastFrame();
    if (!engine.quitRequested()) engine.Quit();
    return report;
}

}  // namespace easel
