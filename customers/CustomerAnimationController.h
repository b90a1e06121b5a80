#pragma once
// A customer's animation driver: "MoveSpeed" is the customer's currSpeed (1 walking, 0
// standing); "IsCarrying" follows customerAIInteractionState (true once it holds a painting).
#include "player/CharacterAnimationDriver.h"

namespace easel::game {

class CustomerAI;

class CustomerAnimationController : public CharacterAnimationDriver {
public:
    Ref<CustomerAI> customerAI;        // on the same object
    Ref<Animator> customerAIAnimator;  // on the same object

    void Start() override;
    void Update() override;
};

}  // namespace easel::game
