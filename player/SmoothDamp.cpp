#include "player/SmoothDamp.h"

#include <algorithm>
#include <cmath>

namespace easel::game {

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    // A smoothing time of 0 would be an infinitely stiff spring: arrive at once.
    if (smoothTime <= 1e-4f) {
        velocity = Vec3(0);
        return target;
    }
    // x'' = -w^2 x - 2 w x' with w = 2 / smoothTime; x is the offset from the target.
    const float w = 2.0f / smoothTime;
    const Vec3 x0 = current - target;
    const Vec3 k = velocity + w * x0;
    const float decay = std::exp(-w * dt);
    velocity = (velocity - w * k * dt) * decay;
    return target + (x0 + k * dt) * decay;
}

}  // namespace easel::game
