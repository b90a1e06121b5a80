/*
 * Each frame, passes the movement's speed and the player's carry state to the driver it inherits
 * from. Both are read from the player singleton, looked up once before the first frame.
 */
#include "player/PlayerAnimationController.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"

namespace easel::game {

void PlayerAnimationController::Start() {
    player = Player::Instance.get();
    playerMove = player ? player->gameObject().GetComponent<PlayerMovement>() : gameObject().GetComponent<PlayerMovement>();
    playerAnimator = gameObject().GetComponent<Animator>();
}

void PlayerAnimationController::Update() {
    // With either reference empty nothing is sent, so playerCurrspeed keeps its last value.
    if (!playerMove || !player) return;
    const float speed = playerMove->currSpeed < PlayerMovement::kMoveThreshold ? 0.0f : playerMove->currSpeed;
    playerCurrspeed = speed;
    Drive(playerAnimator.get(), speed, static_cast<int>(player->playerInteractionState));
}

static TypeRegistrar reg([] { TypeRegistry::Register<PlayerAnimationController>("PlayerAnimationController"); });

}  // namespace easel::game
