#pragma once
// The spray can of a spray area (this behaviour sits on the can's child 0): every fixed step
// the can follows the finger at distanceFromCamera in front of the main camera, its hiss
// stops once its particle effect has stopped, and with rainbow ink its colour cycles through
// sprayBoxRainbowColor every rainbowTimerStart seconds. Material 1 of its renderer is the
// coloured part of the can.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel {
class AudioSource;
class ParticleEffect;
}  // namespace easel

namespace easel::game {

class DrawLine;

class SprayFolow : public Behaviour {
public:
    Ref<DrawLine> drawLine;            // found before the first frame
    Ref<AudioSource> audioSource;      // its own sound source, taken before the first frame
    Ref<ParticleEffect> sprayParticle; // authored
    float distanceFromCamera = 3;      // world units
    bool issprayBoxRainbow = false;
    std::vector<Color> sprayBoxRainbowColor;  // authored
    int rainbowColorsNumber = 0;
    float rainbowTimer = 0.5f, rainbowTimerStart = 0.5f;  // seconds

    void Start() override;
    void FixedUpdate() override;

    // false stops the sound; true starts it unless it is already playing.
    void SprayPlayAudio(bool _value);
    void SprayColorChange(const Color& _selectColor);
    void SprayBoxColorRainbow(bool _value) { issprayBoxRainbow = _value; }
};

}  // namespace easel::game
