/*
 * Passes the player's enter, stay and exit on to the locked area that payDownOwner gives, and pays
 * nothing when there is none.
 */
#include "unlocks/LockedAreaInteraction.h"

#include "platform/core/Log.h"
#include "player/Player.h"
#include "unlocks/LockedArea.h"

namespace easel::game {

void LockedAreaInteraction::OnInteractionEnter() {
    Log::Info("Interacted");
    if (LockedArea* owner = payDownOwner()) owner->PlayerEntered();
}

void LockedAreaInteraction::OnInteractionStay() {
    LockedArea* owner = payDownOwner();
    if (!owner) return;
    // A missing player counts as one that moves: the step is dropped before it is logged.
    if (owner->payDownRules().onlyWhileStill) {
        const Player* player = Player::Instance.get();
        if (!player || player->playerMoveState != PlayerMoveState::Stop) return;
    }
    Log::Info("Interacting");
    owner->MoneyDecrease();
}

void LockedAreaInteraction::OnInteractionExit() {
    Log::Info("Interaction Exit");
    if (LockedArea* owner = payDownOwner()) owner->PlayerLeft();
}

}  // namespace easel::game
