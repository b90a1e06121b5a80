#pragma once
// The offline haptics client.
#include <array>

#include "platform/clients/Haptics.h"

namespace easel {

// The offline client: no device to vibrate, so it counts the pulses (tests assert on them).
class LocalHaptics : public Haptics {
public:
    void Play(HapticPulse pulse) override;

    int count(HapticPulse pulse) const { return counts_[static_cast<std::size_t>(pulse)]; }
    int total() const;
    // The most recent pulse; valid when total() > 0.
    HapticPulse last() const { return last_; }
    void Reset();

private:
    std::array<int, kHapticPulseKinds> counts_{};
    HapticPulse last_ = HapticPulse::Light;
};

}  // namespace easel
