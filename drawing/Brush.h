#pragma once
// The brush marker (an interface element that follows the finger while painting). It tells
// the painter where it is before its first frame; the draw area hands it the sound source of
// its own brush. Every fixed step the brush sound stops once the brush particle effect has.
#include "platform/core/Behaviour.h"

namespace easel {
class AudioSource;
class ParticleEffect;
}  // namespace easel

namespace easel::game {

class DrawLine;

class Brush : public Behaviour {
public:
    Ref<DrawLine> drawLine;             // found before the first frame
    Ref<AudioSource> privateBrushObj;   // the current draw area's brush sound; set by it
    Ref<ParticleEffect> brushParticle;  // authored

    void Start() override;
    void FixedUpdate() override;
    // false stops the sound; true starts it unless it is already playing.
    void PlayAudio(bool _value);
};

}  // namespace easel::game
