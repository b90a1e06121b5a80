#pragma once
// The player's animation driver: "MoveSpeed" is the movement's currSpeed, or 0 below the
// 0.6 move threshold (so a resting player with currSpeed 0.5 stands); "IsCarrying" follows
// playerInteractionState.
#include "player/CharacterAnimationDriver.h"

namespace easel::game {

class Player;
class PlayerMovement;

class PlayerAnimationController : public CharacterAnimationDriver {
public:
    Ref<Player> player;             // Player.Instance
    Ref<PlayerMovement> playerMove; // the player's movement
    Ref<Animator> playerAnimator;   // the animator on the player's object
    float playerCurrspeed = 0;      // the last speed sent to the animator

    void Start() override;
    void Update() override;
};

}  // namespace easel::game
