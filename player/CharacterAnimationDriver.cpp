/*
 * Passes a character's speed and carrying state on to its animator.
 */
#include "player/CharacterAnimationDriver.h"

#include "platform/render/Animator.h"

namespace easel::game {

bool CharacterAnimationDriver::Drive(Animator* animator, float moveSpeed, int interactionState) {
    if (!animator) return false;
    animator->SetFloat(ANIM_MoveSpeed, moveSpeed);
    // The speed is already set here, so other states still animate walking and keep the carrying
    // flag.
    if (interactionState != 0 && interactionState != 1) return false;
    const bool carrying = interactionState == 1;
    if (animator->GetBool(ANIM_Carry) == carrying) return false;
    animator->SetBool(ANIM_Carry, carrying);
    return true;
}

}  // namespace easel::game
