#include "platform/clients/LocalHaptics.h"

#include <numeric>

namespace easel {

void LocalHaptics::Play(HapticPulse pulse) {
    const auto i = static_cast<std::size_t>(pulse);
    if (i >= counts_.size()) return;  // a value outside the enumeration plays nothing
    ++counts_[i];
    last_ = pulse;
}

int LocalHaptics::total() const { return std::accumulate(counts_.begin(), counts_.end(), 0); }

void LocalHaptics::Reset() {
    counts_ = {};
    last_ = HapticPulse::Light;
}

}  // namespace easel
