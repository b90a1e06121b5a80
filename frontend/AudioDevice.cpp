/*
 * Turns the sound bank into OpenAL buffers once, then on each Sync brings OpenAL's sources into
 * line with the engine's. One-shot sounds share a fixed set of voices, while each AudioSource with
 * a known clip has its own voice, kept for as long as it stays listed. A new play is recognised by
 * a changed play serial. A null context_ means silent mode, in which Sync only drains the
 * requests.
 */
#include "frontend/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/AudioSource.h"
#include "platform/render/SoundBank.h"
#include "platform/render/SoundPlayer.h"

namespace easel {
namespace {
// Used both to synthesise the samples and to label the buffers; the two must agree or sounds play
// at the wrong speed.
constexpr int kRate = 22050;
constexpr int kOneShotVoices = 16;  // one-shot sounds heard at once; the oldest gives way
}  // namespace

namespace {
// Opening OpenAL on a machine with no sound at all only fills the log with the sound
// library's complaints; look for a sound card or a sound server first.
bool SoundOutputLikely() {
    if (access("/dev/snd", F_OK) == 0) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
        const std::string base(r);
        if (access((base + "/pulse/native").c_str(), F_OK) == 0) return true;
        if (access((base + "/pipewire-0").c_str(), F_OK) == 0) return true;
    }
    return false;
}
}  // namespace

AudioDevice::AudioDevice() {
    if (!SoundOutputLikely()) return;
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // On failure the members stay null, which is what puts Sync and the destructor into silent
    // mode.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return;
    }
    device_ = dev;
    context_ = ctx;
    const SoundBank& bank = SoundBank::Global();
    for (const std::string& name : bank.Names()) {
        const std::vector<float> samples = SynthesiseSound(*bank.Find(name), kRate);
        if (samples.empty()) continue;
        std::vector<std::int16_t> pcm(samples.size());
        // Full scale 1.0 becomes 32000, a little under the 16-bit limit of 32767; -0.5 becomes
        // -16000.
        for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = static_cast<std::int16_t>(samples[i] * 32000);
        ALuint b = 0;
        alGenBuffers(1, &b);
        // The size is in bytes, two per sample. OpenAL copies the data, so pcm may go out of
        // scope.
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), kRate);
        buffers_[name] = b;
    }
    oneShots_.resize(kOneShotVoices);
    for (OneShot& v : oneShots_) alGenSources(1, &v.source);
}

AudioDevice::~AudioDevice() {
    // The order matters: a buffer still attached to a source cannot be deleted, so sources go
    // first, and the context must be released before it is destroyed and its device closed.
    if (!context_) return;
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (OneShot& v : oneShots_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioDevice::PlayOneShots(Engine& engine) {
    SoundPlayer* player = engine.GetSystem<SoundPlayer>();
    if (!player) return;
    for (const SoundRequest& r : player->TakePending()) {
        auto buf = buffers_.find(r.clip);
        if (buf == buffers_.end() || oneShots_.empty()) continue;
        // A free voice, else the one started longest ago.
        OneShot* voice = &oneShots_.front();
        for (OneShot& v : oneShots_) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                voice = &v;
                break;
            }
            if (v.started < voice->started) voice = &v;
        }
        // With all 16 voices playing, stamped 1 to 16, the next request takes the one stamped 1
        // and restamps it 17.
        voice->started = ++oneShotSerial_;
        // OpenAL refuses a new buffer on a playing source, so the voice is stopped first.
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buf->second));
        alSourcef(voice->source, AL_GAIN, r.volume);
        alSourcef(voice->source, AL_PITCH, r.pitch);
        alSourcePlay(voice->source);
    }
}

void AudioDevice::Sync(Engine& engine) {
    if (!context_) {
        // Silent: still take the requests, so none pile up.
        if (SoundPlayer* player = engine.GetSystem<SoundPlayer>()) player->TakePending();
        return;
    }
    PlayOneShots(engine);
    // Marks every voice as unseen; those not marked again by the loop below are deleted at the
    // end.
    for (auto& [id, v] : voices_) v.seen = false;
    for (AudioSource* s : engine.Listed<AudioSource>()) {
        auto buf = buffers_.find(s->clip);
        if (buf == buffers_.end()) continue;
        Voice& v = voices_[s->instanceId()];
        v.seen = true;
        if (!v.source) alGenSources(1, &v.source);
        // Muting only sets the gain to zero, so the sound runs on and is heard mid-way when
        // unmuted.
        alSourcef(v.source, AL_GAIN, s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f));
        alSourcef(v.source, AL_PITCH, std::clamp(s->pitch, 0.1f, 4.0f));
        alSourcei(v.source, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
        // Several plays between two Syncs give one restart. A sound that has run out is not
        // started again while its serial stays the same.
        if (s->playSerial() != v.serial && s->isPlaying()) {
            v.serial = s->playSerial();
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buf->second));
            alSourcePlay(v.source);
        } else if (!s->isPlaying()) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourceStop(v.source);
        }
    }
    // erase returns the next entry, so the iterator is advanced by hand only for voices that stay.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        it = voices_.erase(it);
    }
}

}  // namespace easel
