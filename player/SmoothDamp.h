#pragma once
// Critically damped smoothing: moves a value towards a target like a spring that arrives
// without overshooting, with `smoothTime` (seconds, > 0) the time scale of the approach
// (roughly the time to cover most of the distance). The exact solution of the spring over
// `dt` seconds, so the result does not depend on how a span of time is cut into steps.
// `velocity` is the state (units per second) the caller keeps between calls.
#include "platform/core/MathTypes.h"

namespace easel::game {

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt);

}  // namespace easel::game
