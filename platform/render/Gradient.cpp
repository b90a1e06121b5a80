/*
 * Puts gradient keys in time order and blends the two keys around a given time. Colour and alpha
 * are sampled apart, so their keys need not share times. Sample searches from the front and relies
 * on the order SetKeys leaves.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace easel {

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // Cutting after the sort drops the latest keys, not the last ones passed in.
    if (colors.size() > 8) colors.resize(8);
    if (alphas.size() > 8) alphas.resize(8);
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

namespace {
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25.
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    // A NaN time fails the comparisons above and ends here.
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Vec3 rgb(1);
    float a = 1;
    if (!colorKeys.empty())
        rgb = Sample(colorKeys, t, [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
    if (!alphaKeys.empty()) a = Sample(alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace easel
