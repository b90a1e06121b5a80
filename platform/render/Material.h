#pragma once
// How a surface looks: a colour (alpha below 1 draws it see-through), unlit for flat signs,
// and an emission amount that brightens it without light (0..1).
#include "platform/core/MathTypes.h"

namespace easel {

struct Material {
    Color color{1, 1, 1, 1};
    bool unlit = false;
    float emission = 0;
    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace easel
