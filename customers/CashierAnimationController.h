#pragma once
// The cashier's animation driver: "MoveSpeed" is the cashier's currSpeed; "IsCarrying" follows
// its interaction state, which never changes, so it stays false.
#include "player/CharacterAnimationDriver.h"

namespace easel::game {

class Cashier;

class CashierAnimationController : public CharacterAnimationDriver {
public:
    Ref<Cashier> cashier;          // on the same object
    Ref<Animator> cashierAnimator; // on the same object

    void Start() override;
    void Update() override;
};

}  // namespace easel::game
