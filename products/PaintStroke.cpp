/*
 * Sways a tool around its rest pose. Start captures that pose and the parent Artist; LateUpdate
 * advances a phase and an eased strength, then writes the rest pose plus an offset. Because it
 * starts from the stored pose each time, the sway never accumulates in the transform.
 */
#include "products/PaintStroke.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "products/Artist.h"

namespace easel::game {

void PaintStroke::Start() {
    artist_ = gameObject().GetComponentInParent<Artist>();
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    drawn_ = DrawsFrames(gameObject());
}

void PaintStroke::LateUpdate() {
    if (!drawn_) return;  // only a frame shows the tool's sweep
    const Artist* artist = artist_.get();
    const bool painting = artist && artist->artistInteractionState == ArtistInteractionState::Paint;
    const float dt = Time::deltaTime();
    // Closes part of the gap to 1 or 0: at dt 0.02 the step is 0.12 of it. The cap at 1 keeps a
    // long frame from overshooting.
    amount_ += ((painting ? 1.0f : 0.0f) - amount_) * std::min(1.0f, dt * 6.0f);
    // The phase runs on at rest too; there amount_ near 0 hides the motion.
    phase_ += dt * strokesPerSecond * 6.2831853f;
    // A figure of eight: across the canvas and up and down at twice the pace.
    const Vec3 offset(std::sin(phase_) * reach.x, std::sin(phase_ * 2.0f) * reach.y, std::cos(phase_) * reach.z);
    transform().SetLocalPosition(restPosition_ + offset * amount_);
    transform().SetLocalRotation(restRotation_ * math::EulerToQuat(Vec3(0, 0, std::sin(phase_) * tilt * amount_)));
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PaintStroke>("PaintStroke");
    Fields<PaintStroke>()
        .Field("reach", &PaintStroke::reach)
        .Field("strokesPerSecond", &PaintStroke::strokesPerSecond)
        .Field("tilt", &PaintStroke::tilt);
});

}  // namespace easel::game
