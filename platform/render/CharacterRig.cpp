/*
 * Swings a character's parts around the rest poses that Start recorded. Each LateUpdate eases two
 * weights, walk_ and carry_, advances the step phase and writes every bound part afresh from its
 * rest pose, so errors do not build up and other changes to a part's local position or rotation
 * are overwritten.
 */
#include "platform/render/CharacterRig.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"

namespace easel {

void CharacterRig::Bind(Part& p, const char* name) {
    Transform* t = transform().Find(name);
    // A child that is not found leaves the reference empty, and the part is then skipped when
    // posing.
    p.t = t;
    if (t) {
        p.restPosition = t->localPosition();
        p.restRotation = t->localRotation();
    }
}

void CharacterRig::Start() {
    animator_ = gameObject().GetComponent<Animator>();
    if (!animator_) animator_ = gameObject().GetComponentInParent<Animator>();
    Bind(body_, "Body");
    Bind(head_, "Head");
    Bind(armL_, "ArmL");
    Bind(armR_, "ArmR");
    Bind(legL_, "LegL");
    Bind(legR_, "LegR");
    bound_ = true;
    drawn_ = DrawsFrames(gameObject());
}

void CharacterRig::LateUpdate() {
    if (!bound_ || !drawn_) return;
    const float dt = Time::deltaTime();
    const Animator* a = animator_.get();
    const float speed = a ? a->GetFloat("MoveSpeed") : 0.0f;
    const bool carrying = a && a->GetBool("IsCarrying");
    const float rate = a ? a->speed : 1.0f;
    const bool moving = speed > 0.05f;

    // Ease into and out of poses so that a state change never snaps.
    const float walkTarget = moving ? 1.0f : 0.0f;
    // At 60 frames per second each step closes about a sixth of the gap; the clamp prevents
    // overshoot in frames longer than 0.1 s.
    walk_ += (walkTarget - walk_) * math::Clamp01(dt * 10);
    carry_ += ((carrying ? 1.0f : 0.0f) - carry_) * math::Clamp01(dt * 10);
    // At speed 1 and the default stepRate a full cycle takes about 0.7 s. When standing, the phase
    // settles on the nearest multiple of pi, where the sine is 0: 2.0 goes to 3.14, 1.0 goes to 0.
    if (moving) phase_ += dt * stepRate * glm::clamp(speed, 0.6f, 1.6f) * rate;
    else phase_ += (std::round(phase_ / 3.14159265f) * 3.14159265f - phase_) * math::Clamp01(dt * 8);
    // A thousand full turns, so the sine is unchanged by the wrap while the float stays small
    // enough to be precise.
    if (phase_ > 6283.1853f) phase_ -= 6283.1853f;

    const float s = std::sin(phase_);
    // The absolute value gives two bobs per cycle, one for each step.
    const float bob = std::abs(std::sin(phase_)) * bobHeight * walk_;
    auto pose = [](Part& p, float degreesX, Vec3 offset) {
        if (Transform* t = p.t.get()) {
            t->SetLocalPosition(p.restPosition + offset);
            t->SetLocalRotation(p.restRotation * math::AngleAxis(degreesX, math::kRight));
        }
    };
    pose(body_, 0, {0, bob, 0});
    pose(head_, 0, {0, bob, 0});
    const float swing = armSwing * walk_ * s;
    const float carrySwing = 4.0f * walk_ * s;
    // Each arm swings against the leg of its own side. With the defaults, carry_ moves it from a
    // swing of 32 degrees either way to a hold at -80 with 4 degrees of sway.
    pose(armL_, glm::mix(swing, carryAngle + carrySwing, carry_), {0, bob, 0});
    pose(armR_, glm::mix(-swing, carryAngle - carrySwing, carry_), {0, bob, 0});
    pose(legL_, -legSwing * walk_ * s, {0, 0, 0});
    pose(legR_, legSwing * walk_ * s, {0, 0, 0});
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<CharacterRig, Behaviour>("CharacterRig");
    Fields<CharacterRig>()
        .Field("stepRate", &CharacterRig::stepRate)
        .Field("armSwing", &CharacterRig::armSwing)
        .Field("legSwing", &CharacterRig::legSwing)
        .Field("bobHeight", &CharacterRig::bobHeight)
        .Field("carryAngle", &CharacterRig::carryAngle);
});

}  // namespace easel
