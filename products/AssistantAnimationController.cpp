/*
 * Copies the assistant's walking and carrying state into its Animator each frame; Start finds both
 * components, and Update does nothing while either is missing.
 */
#include "products/AssistantAnimationController.h"

#include "platform/data/Fields.h"
#include "platform/render/Animator.h"
#include "products/Assistant.h"

namespace easel::game {

void AssistantAnimationController::Start() {
    assistant = gameObject().GetComponent<Assistant>();
    assistantAnimator = gameObject().GetComponent<Animator>();
}

void AssistantAnimationController::Update() {
    const Assistant* a = assistant.get();
    Animator* anim = assistantAnimator.get();
    if (!a || !anim) return;
    anim->SetFloat(ANIM_MoveSpeed, a->currSpeed);
    const bool carrying = a->assistantInteractionState == AssistantInteractionState::Carrying;
    // The bool is written only when it differs from the Animator's own value, so no copy of the
    // last state is kept here.
    if (anim->GetBool(ANIM_Carry) != carrying) anim->SetBool(ANIM_Carry, carrying);
}

static TypeRegistrar reg([] { TypeRegistry::Register<AssistantAnimationController, Behaviour>("AssistantAnimationController"); });

}  // namespace easel::game
