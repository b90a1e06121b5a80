#pragma once
// A particle effect of one of a few built-in kinds, tinted by startColor. Particles are not
// stored: each one's birth, path, size and colour follow from the effect's seed, its index
// and the game time since Play, so an effect costs nothing while nobody draws it and reads
// the same headless as in the window.
//
// Play starts emitting (restarting when already playing); Stop ends the emission at once,
// particles in flight fade out; isPlaying is true from Play until Stop, or for an effect
// that does not loop until its last particle has died. Hiding the object clears the effect;
// showing it again plays it when playOnAwake is set.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"

namespace easel {

enum class ParticleKind : int {
    Confetti = 0,  // bright paper bits thrown up, tumbling down
    Sparkle,       // twinkling stars around the object (coin sparkle)
    Mist,          // soft puffs blown along forward (spray)
    SpeedLines,    // streaks rushing towards -forward
    SleepMarks,    // "z" marks rising and drifting
    Burst,         // one quick outward puff (upgrade)
    Ring,          // rings growing flat on the ground (zone marking)
    Count
};
std::string_view ParticleKindName(ParticleKind k);  // "confetti", "sparkle", ...
bool ParseParticleKind(std::string_view name, ParticleKind& k);

// One live particle, in world space.
struct Particle {
    Vec3 position;
    float size = 0.1f;     // world units across
    float stretch = 1.0f;  // length / width
    float rotation = 0;    // degrees about the view (or the ground normal when flat)
    Color color;
    int icon = -1;         // index into icons::kNames, -1 a plain square
    bool flat = false;     // lies on the ground plane instead of facing the camera
};

class ParticleEffect final : public Component {
public:
    ParticleKind kind = ParticleKind::Sparkle;
    Color startColor{1, 1, 1, 1};
    bool playOnAwake = false;
    bool loop = true;
    float duration = 1.0f;  // seconds of emission for an effect that does not loop
    // Negative values take the kind's own setting.
    float rate = -1;        // particles per second while emitting
    int burst = -1;         // particles at the moment of Play
    float lifetime = -1;    // seconds
    float startSize = -1;   // world units
    float startSpeed = -1;  // world units per second
    std::uint32_t seed = 1;

    void Play();
    void Stop();
    // Stop and forget the particles in flight.
    void Clear();
    bool isPlaying() const;
    bool isEmitting() const;

    struct Settings {
        float rate;
        int burst;
        float lifetime;
        float size;
        float speed;
    };
    Settings settings() const;
    // Calls fn for every particle alive at the current game time (at most 2000).
    void ForEachParticle(const std::function<void(const Particle&)>& fn) const;
    int liveParticleCount() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool played_ = false;
    bool stopped_ = false;
    double startTime_ = 0;
    double stopTime_ = 0;
    std::uint32_t playSerial_ = 0;
    ListEntry listed_;
};

}  // namespace easel
