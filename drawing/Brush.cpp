/*
 * Hands the marker's object to the painter at start and afterwards works a borrowed sound source,
 * which a brush area swaps in when its turn begins. Without a source, both sound methods do
 * nothing.
 */
#include "drawing/Brush.h"

#include "drawing/DrawLine.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/AudioSource.h"
#include "platform/render/ParticleEffect.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<Brush, Behaviour>("Brush");
    Fields<Brush>().Field("brushParticle", &Brush::brushParticle);
});

void Brush::Start() {
    drawLine = FindObjectOfType<DrawLine>(true);
    if (drawLine) drawLine->brush = &gameObject();
}

void Brush::PlayAudio(bool _value) {
    if (!privateBrushObj) return;
    if (!_value) privateBrushObj->Stop();
    else if (!privateBrushObj->isPlaying()) privateBrushObj->Play();
}

void Brush::FixedUpdate() {
    // A missing particle effect counts as stopped, so the sound is then cut at the next fixed
    // step.
    if (privateBrushObj && (!brushParticle || !brushParticle->isPlaying())) privateBrushObj->Stop();
}

}  // namespace easel::game
