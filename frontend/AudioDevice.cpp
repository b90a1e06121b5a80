#include "frontend/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/AudioClips.h"
#include "platform/render/AudioSource.h"

namespace easel {
namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

float Noise(std::uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
}
}  // namespace

std::unique_ptr<float[]> SynthesiseClip(const std::string& name, int& count) {
    const float length = AudioClipLength(name);
    count = static_cast<int>(length * kRate);
    if (count <= 0) return nullptr;
    auto out = std::make_unique<float[]>(static_cast<std::size_t>(count));
    std::uint32_t seed = 12345;
    float low = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / length;
        float v = 0;
        if (name == "brush" || name == "spray") {
            // Filtered noise: a soft swish for the brush, a brighter hiss for the spray.
            const float k = name == "brush" ? 0.08f : 0.5f;
            low += (Noise(seed) - low) * k;
            v = low * (name == "brush" ? 1.6f : 0.7f) * std::sin(u * 3.14159f);
        } else if (name == "coin") {
            const float f = u < 0.35f ? 1318.5f : 1975.5f;  // two bright notes
            v = std::sin(kTau * f * t) * std::exp(-t * 18) * 0.6f;
        } else if (name == "purchase") {
            const float f = 523.25f * std::pow(2.0f, std::floor(u * 3) * 4 / 12.0f);  // rising arpeggio
            v = (std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t)) * std::exp(-std::fmod(t, length / 3) * 9) * 0.45f;
        } else if (name == "levelWon") {
            const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
            const int n = std::min(3, static_cast<int>(u * 4));
            const float f = notes[n];
            const float local = t - static_cast<float>(n) * length / 4;
            v = (std::sin(kTau * f * t) + 0.25f * std::sin(kTau * 3 * f * t)) * std::exp(-local * 4) * 0.4f;
        } else if (name == "pop") {
            v = std::sin(kTau * (600 + 900 * u) * t) * (1 - u) * 0.5f;
        }
        // Short fades keep clicks out of starts and ends.
        const float edge = std::min({1.0f, t * 200, (length - t) * 200});
        out[static_cast<std::size_t>(i)] = std::clamp(v * edge, -1.0f, 1.0f);
    }
    return out;
}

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
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return;
    }
    device_ = dev;
    context_ = ctx;
    for (const char* name : {"brush", "spray", "coin", "purchase", "levelWon", "pop"}) {
        int n = 0;
        auto samples = SynthesiseClip(name, n);
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(samples[static_cast<std::size_t>(i)] * 32000);
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(n * 2), kRate);
        buffers_[name] = b;
    }
}

AudioDevice::~AudioDevice() {
    if (!context_) return;
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioDevice::Sync(Engine& engine) {
    if (!context_) return;
    for (auto& [id, v] : voices_) v.seen = false;
    for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) {
        auto buf = buffers_.find(s->clip);
        if (buf == buffers_.end()) continue;
        Voice& v = voices_[s->instanceId()];
        v.seen = true;
        if (!v.source) alGenSources(1, &v.source);
        alSourcef(v.source, AL_GAIN, s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f));
        alSourcef(v.source, AL_PITCH, std::clamp(s->pitch, 0.1f, 4.0f));
        alSourcei(v.source, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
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
