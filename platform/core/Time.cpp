/*
 * Answers time queries from the current engine's TimeState, or from a default one (clocks at zero,
 * time scale 1) when no engine is current. Inside a fixed step, delta and clock come from the
 * fixed-step fields.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace easel {

namespace {
const TimeState& state() {
    static const TimeState none;
    const Engine* e = Engine::Current();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedTime : t.time;
}
std::int64_t Time::frameCount() { return state().frameCount; }
float Time::timeScale() { return state().timeScale; }

}  // namespace easel
