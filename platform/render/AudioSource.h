#pragma once
// Plays a clip of the sound bank (SoundBank.h) from a scene object, for sounds that belong
// to an object (a looping hiss, a sound to stop). One-shot sounds of game events are simpler
// with PlaySound (SoundPlayer.h). isPlaying is true from Play until Stop,
// or, for a sound that does not loop, until its length has passed in game time. Hiding the
// object stops it. The front end watches playSerial() to start the sound it hears; enabled
// sources list themselves with their engine (Engine::Listed<AudioSource>) for it.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"

namespace easel {

class AudioSource final : public Component {
public:
    std::string clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // 0.1..4, playback rate
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void Stop();
    bool isPlaying() const;

    // Grows by one at every Play; the front end restarts its voice when it changes.
    std::uint32_t playSerial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    double startTime_ = 0;
    std::uint32_t serial_ = 0;
    ListEntry listed_;
};

}  // namespace easel
