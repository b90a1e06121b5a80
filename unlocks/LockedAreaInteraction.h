#pragma once
// The interaction area of a locked area: enter writes "Interacted"; each stay that runs a step
// writes "Interacting" and runs one pay-down step of the owner (only while the player stands
// still, when the owner's rules say so); exit writes "Interaction Exit" and ends the owner's
// visit. Each kind of owner has its own class that finds its owner on the parent object.
#include "player/I_Interactive.h"

namespace easel::game {

class LockedArea;

class LockedAreaInteraction : public I_Interactive {
public:
    void OnInteractionEnter() override;
    void OnInteractionStay() override;
    void OnInteractionExit() override;

protected:
    // The owner on the parent object, or nullptr when there is none.
    virtual LockedArea* payDownOwner() const = 0;
};

}  // namespace easel::game
