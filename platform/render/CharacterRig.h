#pragma once
// Poses a character built from primitives from its Animator's "MoveSpeed" (float) and
// "IsCarrying" (bool): while moving the legs and arms swing and the body bobs; while
// carrying the arms reach forward under the load. The rig looks for these children of its
// object by name, each optional: "Body", "Head", "ArmL", "ArmR", "LegL", "LegR". Arms and
// legs turn about their own origin (put it at the shoulder / hip). Runs after Update. With an
// engine that draws no frames (EngineSettings::drawsFrames) the parts stay at rest: the rig
// only poses what a frame shows.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace easel {

class Animator;

class CharacterRig final : public Behaviour {
public:
    float stepRate = 9.0f;      // radians of walk cycle per second at MoveSpeed 1
    float armSwing = 32.0f;     // degrees at full walk
    float legSwing = 30.0f;     // degrees at full walk
    float bobHeight = 0.06f;    // world units at full walk, before the object's scale
    float carryAngle = -80.0f;  // degrees about x; negative lifts the arms forward

    void Start() override;
    void LateUpdate() override;

    // The pose blend in force: 0 standing .. 1 walking; 0 arms down .. 1 arms forward.
    float walkAmount() const { return walk_; }
    float carryAmount() const { return carry_; }

private:
    struct Part {
        Ref<Transform> t;
        Vec3 restPosition{0};
        Quat restRotation{1, 0, 0, 0};
    };
    void Bind(Part& p, const char* name);
    Ref<Animator> animator_;
    Part body_, head_, armL_, armR_, legL_, legR_;
    float phase_ = 0, walk_ = 0, carry_ = 0;
    bool bound_ = false;
    bool drawn_ = true;  // whether the engine draws frames, read at Start
};

}  // namespace easel
