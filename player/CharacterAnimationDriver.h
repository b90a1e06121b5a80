#pragma once
// The shape every character's animation driver shares: each frame it sets the animator's
// float "MoveSpeed" and, when the character's interaction state is 0 or 1, the bool
// "IsCarrying" to (state == 1), only when that differs from the animator's value. The
// drivers differ in where the speed and state come from and in what they do when
// "IsCarrying" turns (the artist's spray), which derived drivers supply.
#include "platform/core/Behaviour.h"

namespace easel {
class Animator;
}

namespace easel::game {

class CharacterAnimationDriver : public Behaviour {
public:
    static constexpr const char* ANIM_MoveSpeed = "MoveSpeed";
    static constexpr const char* ANIM_Carry = "IsCarrying";

protected:
    // One frame of the shared shape. Returns true when "IsCarrying" was changed (its new value
    // is then state == 1). Does nothing without an animator.
    static bool Drive(Animator* animator, float moveSpeed, int interactionState);
};

}  // namespace easel::game
