/*
 * Hands the customer's walking speed and carrying state to the animator every frame through the
 * base class's Drive. Start looks up both components once on the same object; without a
 * CustomerAI, Update does nothing.
 */
#include "customers/CustomerAnimationController.h"

#include "customers/CustomerAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"

namespace easel::game {

void CustomerAnimationController::Start() {
    customerAI = gameObject().GetComponent<CustomerAI>();
    customerAIAnimator = gameObject().GetComponent<Animator>();
}

void CustomerAnimationController::Update() {
    if (!customerAI) return;
    Drive(customerAIAnimator.get(), customerAI->currSpeed, static_cast<int>(customerAI->customerAIInteractionState));
}

static TypeRegistrar reg([] { TypeRegistry::Register<CustomerAnimationController>("CustomerAnimationController"); });

}  // namespace easel::game
