/*
 * Looks up the cashier and the animator on its own object once in Start, then passes the cashier's
 * speed and interaction state to Drive every frame, or does nothing when there is no cashier.
 */
#include "customers/CashierAnimationController.h"

#include "customers/Cashier.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"

namespace easel::game {

void CashierAnimationController::Start() {
    cashier = gameObject().GetComponent<Cashier>();
    cashierAnimator = gameObject().GetComponent<Animator>();
}

void CashierAnimationController::Update() {
    if (!cashier) return;
    Drive(cashierAnimator.get(), cashier->currSpeed, static_cast<int>(cashier->cashierInteractionState));
}

static TypeRegistrar reg([] { TypeRegistry::Register<CashierAnimationController>("CashierAnimationController"); });

}  // namespace easel::game
