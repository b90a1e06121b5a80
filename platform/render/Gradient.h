#pragma once
// A colour that varies along 0..1: colour keys and alpha keys, each sorted by time and
// blended linearly between neighbours (held flat before the first and after the last key).
// With no colour key the colour is white; with no alpha key the alpha is 1.
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

struct Gradient {
    // Sorted by time (SetKeys sorts; authored data lists them in order).
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Gradient() = default;
    Gradient(Color single) : colorKeys{{single, 0}}, alphaKeys{{single.a, 0}} {}
    // Sorts the keys by time; at most 8 of each kind are kept.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float t) const;
};

}  // namespace easel
