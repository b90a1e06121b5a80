/*
 * Steers the spray can and keeps its sound and colour in step with its particle effect. Start
 * looks up the sound source, and FixedUpdate then does the moving, the silencing and the rainbow
 * timing. FixedUpdate only ever stops the sound, so a caller of SprayPlayAudio(true) needs the
 * effect to be playing by the next fixed step.
 */
#include "drawing/SprayFolow.h"

#include "drawing/DrawLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/data/Fields.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<SprayFolow, Behaviour>("SprayFolow");
    Fields<SprayFolow>()
        .Field("sprayParticle", &SprayFolow::sprayParticle)
        .Field("distanceFromCamera", &SprayFolow::distanceFromCamera)
        .Field("sprayBoxRainbowColor", &SprayFolow::sprayBoxRainbowColor)
        .Field("rainbowTimerStart", &SprayFolow::rainbowTimerStart);
});

void SprayFolow::Start() {
    drawLine = FindObjectOfType<DrawLine>(true);
    audioSource = gameObject().GetComponent<AudioSource>();
}

void SprayFolow::SprayPlayAudio(bool _value) {
    if (!_value) {
        if (audioSource) audioSource->Stop();
        return;
    }
    if (audioSource && !audioSource->isPlaying()) audioSource->Play();
}

void SprayFolow::SprayColorChange(const Color& _selectColor) {
    if (sprayParticle) sprayParticle->startColor = _selectColor;
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) {
        // Works on a copy, so only the colour changes; a renderer with fewer than two materials
        // starts from a default one.
        Material m = r->materials().size() > 1 ? r->materials()[1] : Material{};
        m.color = _selectColor;
        r->SetMaterial(1, m);
    }
}

void SprayFolow::FixedUpdate() {
    if (Camera* cam = Camera::main(); cam && transform().parent()) {
        const Vec2 p = Engine::Current()->input().pointerPosition();
        transform().parent()->SetPosition(cam->ScreenToWorldPoint(Vec3{p.x, p.y, distanceFromCamera}));
    }
    if (!sprayParticle || !sprayParticle->isPlaying()) SprayPlayAudio(false);
    // An empty list must leave here, since the modulo below would divide by zero. Switching
    // rainbow off keeps timer and index, so it resumes where it stopped.
    if (!issprayBoxRainbow || sprayBoxRainbowColor.empty()) return;
    rainbowTimer -= Time::fixedDeltaTime();
    if (rainbowTimer > 0) return;
    if (rainbowColorsNumber >= static_cast<int>(sprayBoxRainbowColor.size())) rainbowColorsNumber = 0;
    SprayColorChange(sprayBoxRainbowColor[static_cast<std::size_t>(rainbowColorsNumber)]);
    // Overshoot is dropped: with 0.5 s and steps of 0.2 s the colour changes every third step.
    rainbowTimer = rainbowTimerStart;
    rainbowColorsNumber = (rainbowColorsNumber + 1) % static_cast<int>(sprayBoxRainbowColor.size());
}

}  // namespace easel::game
