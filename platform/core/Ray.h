#pragma once
// A half line in world space: origin and unit direction (world units).
#include "platform/core/MathTypes.h"

namespace easel {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace easel
