#pragma once
// The assistant's animation driver: every frame "MoveSpeed" = currSpeed and "IsCarrying"
// while paintings are on its back.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace easel {
class Animator;
}

namespace easel::game {

class Assistant;

class AssistantAnimationController : public Behaviour {
public:
    static constexpr const char* ANIM_Carry = "IsCarrying";
    static constexpr const char* ANIM_MoveSpeed = "MoveSpeed";
    Ref<Assistant> assistant;          // found before the first frame
    Ref<Animator> assistantAnimator;   // found before the first frame

    void Start() override;
    void Update() override;
};

}  // namespace easel::game
