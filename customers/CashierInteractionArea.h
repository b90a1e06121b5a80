#pragma once
// The desk's interaction area (a child of the desk's root): while the player stands on it
// and no cashier serves the desk, the player does. Stepping on removes the guide's desk arrow.
#include "player/I_Interactive.h"

namespace easel::game {

class Cash;

class CashierInteractionArea : public I_Interactive {
public:
    Ref<Cash> cash;  // the desk on the parent object, found before the first frame

    void Start() override;
    void OnInteractionEnter() override;
    void OnInteractionExit() override;
};

}  // namespace easel::game
