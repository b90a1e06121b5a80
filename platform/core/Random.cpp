#include "platform/core/Random.h"

namespace easel {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Drawn by hand rather than with std::uniform_int_distribution, whose output differs
    // between standard libraries; this keeps seeded runs identical everywhere.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 random bits give every float step in [0, 1] with both ends reachable.
    const std::uint64_t bits = engine_() >> 40;
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return a + (b - a) * t;
}

}  // namespace easel
