#pragma once
// Haptic feedback: short vibration pulses of four kinds. Game code reaches the current
// client through Services::haptics().
#include <cstddef>

namespace easel {

enum class HapticPulse { Light = 0, Medium = 1, Success = 2, Failure = 3 };
inline constexpr std::size_t kHapticPulseKinds = 4;

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticPulse pulse) = 0;

    void Light() { Play(HapticPulse::Light); }
    void Medium() { Play(HapticPulse::Medium); }
    void Success() { Play(HapticPulse::Success); }
    void Failure() { Play(HapticPulse::Failure); }
};

}  // namespace easel
