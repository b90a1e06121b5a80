#pragma once
// Plays the scene's AudioSources through OpenAL. The built-in sounds (AudioClips.h) are
// synthesised at start. Without a sound device everything stays silent and the game runs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace easel {

class Engine;

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool available() const { return context_ != nullptr; }
    // Starts, stops and updates voices to match the sources of both scenes.
    void Sync(Engine& engine);

private:
    struct Voice {
        unsigned source = 0;
        std::uint32_t serial = 0;
        bool seen = false;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<std::string, unsigned> buffers_;
    std::map<std::uint64_t, Voice> voices_;  // by the AudioSource's instance id
};

// The samples of a built-in sound (mono, 22050 Hz, -1..1); empty for an unknown name.
std::unique_ptr<float[]> SynthesiseClip(const std::string& name, int& sampleCount);

}  // namespace easel
