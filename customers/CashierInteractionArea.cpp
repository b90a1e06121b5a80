/*
 * Puts the player into the desk's `cashier` slot on entering, if it is empty, and takes the player
 * out on leaving.
 */
#include "customers/CashierInteractionArea.h"

#include "customers/Cash.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "player/Player.h"

namespace easel::game {

void CashierInteractionArea::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent()) cash = parent->gameObject().GetComponent<Cash>();
}

void CashierInteractionArea::OnInteractionEnter() {
    Log::Info("Interacted");
    if (!cash) return;
    if (!cash->cashier && Player::Instance) cash->cashier = &Player::Instance->gameObject();
    if (cash->cashAreaArrow) {
        Destroy(cash->cashAreaArrow.get());
        // With the reference cleared, the next entry skips this block.
        cash->cashAreaArrow = nullptr;
    }
}

void CashierInteractionArea::OnInteractionExit() {
    Log::Info("Interaction Exit");
    // A hired cashier may have taken the slot while the player stood here, so it is emptied only
    // if the player still holds it.
    if (cash && Player::Instance && cash->cashier.get() == &Player::Instance->gameObject()) cash->cashier = nullptr;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<CashierInteractionArea, I_Interactive>("CashierInteractionArea");
});

}  // namespace easel::game
