#pragma once
// Easing curves: how a tween's progress (time fraction t in 0..1) maps to the fraction of the
// way from start to end value. Every curve gives 0 at t = 0 and 1 at t = 1.
#include <cmath>
#include <cstdint>

namespace easel {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    // Runs to the end value, back toward the start, and to the end again, a number of times,
    // finishing at the end value (see EaseFlash below). A pop that draws the eye.
    Flash,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Default of the first ease parameter; for Flash it means three passes (see EaseFlash).
inline constexpr float kDefaultEaseOvershoot = 1.70158f;

// Flash: the progress runs in `passes` equal parts of the duration, alternately from the
// start side up to 1 and from 1 back down. `passes` is `overshoot` rounded up to a whole
// number (at least 1), plus one when even, so the last pass always ends at 1; the default
// 1.70158 gives three passes (up, down, up).
// `period` in 0..1 (values outside are clamped) makes the returns shallower as the tween goes
// on: with m returns, the k-th return goes back down only to period * k / (m + 1); 0 means
// every return goes all the way back to the start value.
inline float EaseFlash(float t, float overshoot, float period) {
    int passes = static_cast<int>(std::ceil(overshoot < 1 ? 1.0f : overshoot));
    if (passes % 2 == 0) ++passes;
    const int returns = (passes - 1) / 2;
    const float decay = period < 0 ? 0 : (period > 1 ? 1 : period);
    auto low = [&](int k) { return decay * static_cast<float>(k) / static_cast<float>(returns + 1); };
    const float scaled = t * static_cast<float>(passes);
    int part = static_cast<int>(scaled);
    if (part >= passes) part = passes - 1;
    const float u = scaled - static_cast<float>(part);
    if (part % 2 == 0) {
        const float from = part == 0 ? 0.0f : low(part / 2);
        return from + (1 - from) * u;
    }
    return 1 + (low((part + 1) / 2) - 1) * u;
}

// The eased fraction for time fraction t (clamped to 0..1). `overshoot` and `period` are
// used by Flash only.
inline float Evaluate(Ease ease, float t, float overshoot = kDefaultEaseOvershoot, float period = 0) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float kHalfPi = 1.5707963267948966f;
    constexpr float kPi = 3.141592653589793f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2 * t * t;
            const float u = 2 - 2 * t;
            return 1 - 0.5f * u * u;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 - 2 * t;
            return 1 - 0.5f * u * u * u;
        }
        case Ease::Flash: return EaseFlash(t, overshoot, period);
    }
    return t;
}

}  // namespace easel
