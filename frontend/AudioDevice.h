#pragma once
// Plays the scene's AudioSources and the one-shot sounds of PlaySound (SoundPlayer.h)
// through OpenAL. Every clip of the sound bank (SoundBank.h) is synthesised at start, so the
// bank must be loaded before the device opens. Without a sound device everything stays
// silent and the game runs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace easel {

class Engine;

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool available() const { return context_ != nullptr; }
    // Starts, stops and updates voices to match the sources of both scenes, and plays the
    // one-shot sounds requested since the last call.
    void Sync(Engine& engine);

private:
    void PlayOneShots(Engine& engine);

    struct Voice {
        unsigned source = 0;
        std::uint32_t serial = 0;
        bool seen = false;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<std::string, unsigned> buffers_;
    std::map<std::uint64_t, Voice> voices_;  // by the AudioSource's instance id
    struct OneShot {
        unsigned source = 0;
        std::uint64_t started = 0;
    };
    std::vector<OneShot> oneShots_;
    std::uint64_t oneShotSerial_ = 0;
};

}  // namespace easel
