#pragma once
// The one seedable source of randomness. Integer ranges exclude the upper bound; float
// ranges include both bounds. Same seed, same sequence, on every machine.
#include <cstdint>
#include <random>

namespace easel {

class Random {
public:
    explicit Random(std::uint64_t seed = 12345) { Seed(seed); }
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive]; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    float value() { return Range(0.0f, 1.0f); }

    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace easel
