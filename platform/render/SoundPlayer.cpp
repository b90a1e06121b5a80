/*
 * Queues named sounds for whoever calls TakePending, and counts them whether or not anyone does.
 * Play refuses names missing from the global bank before touching the queue or counts. Volume and
 * pitch are clamped on entry, so stored requests are already in range.
 */
#include "platform/render/SoundPlayer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/SoundBank.h"

namespace easel {

SoundPlayer& SoundPlayer::Of(Engine& engine) {
    if (SoundPlayer* existing = engine.GetSystem<SoundPlayer>()) return *existing;
    return *engine.AddSystem(std::make_unique<SoundPlayer>());
}

void SoundPlayer::Play(std::string_view clip, float volume, float pitch) {
    if (!SoundBank::Global().Has(clip)) {
        // Once per name: a misspelt clip in a loop must not flood the log.
        if (auto [it, fresh] = warned_.emplace(std::string(clip), true); fresh)
            Log::Warning("no sound clip named '" + std::string(clip) + "'");
        return;
    }
    SoundRequest r{std::string(clip), std::clamp(volume, 0.0f, 1.0f), std::clamp(pitch, 0.1f, 4.0f)};
    // Dropping the oldest request affects the queue alone; the counts still include it.
    if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
    pending_.push_back(r);
    ++counts_[r.clip];
    ++total_;
    // The move comes last because the lines above still read `r`.
    last_ = std::move(r);
}

std::vector<SoundRequest> SoundPlayer::TakePending() {
    std::vector<SoundRequest> out;
    out.swap(pending_);
    return out;
}

int SoundPlayer::PlayedCount(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void PlaySound(std::string_view clip, float volume, float pitch) {
    if (Engine* e = Engine::Current()) SoundPlayer::Of(*e).Play(clip, volume, pitch);
}

}  // namespace easel
