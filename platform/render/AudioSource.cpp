/*
 * Tracks a sound's play state as a flag, a start time and a serial, and works out from the
 * engine's clock whether it is still sounding. Nothing clears the flag when a one-shot runs out:
 * playing_ stays true until Stop or OnDisable, so ask isPlaying instead.
 */
#include "platform/render/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/AudioClips.h"

namespace easel {
namespace {
double Now() {
    Engine* e = Engine::Current();
    return e ? e->time().time : 0.0;
}
}  // namespace

void AudioSource::Play() {
    playing_ = true;
    startTime_ = Now();
    ++serial_;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    // Pitch shortens the sound: a 2 s clip at pitch 2 ends after 1 s. The lower bound keeps the
    // division away from zero.
    const float rate = std::clamp(pitch, 0.1f, 4.0f);
    return Now() - startTime_ < AudioClipLength(clip) / rate;
}

void AudioSource::OnEnable() {
    JoinList(*this, listed_);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    listed_.Leave();
    playing_ = false;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<AudioSource>("AudioSource");
    Fields<AudioSource>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute);
});

}  // namespace easel
