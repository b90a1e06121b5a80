#pragma once
// The cashier the player can hire: hidden until hired, then it walks to the desk's serving
// place and serves the desk for the rest of the level (the desk's `cashier`), so customers
// pay without the player. A level loaded after the hire starts the walk before its first frame.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "unlocks/UpgradeTargets.h"

namespace easel {
class NavMeshAgent;
}

namespace easel::game {

class Cash;
class CashierInteractionArea;

enum class CashierInteractionState : int { NoInteraction = 0, Carrying = 1 };

class Cashier : public Behaviour, public CashierHire {
public:
    static constexpr float kArriveDistance = 0.25f;  // ground-plane distance to the serving place

    CashierInteractionState cashierInteractionState = CashierInteractionState::NoInteraction;  // never changes
    Ref<Cash> cash;                                      // found before the first frame
    Ref<CashierInteractionArea> cashierInteractionArea;  // found before the first frame
    Ref<NavMeshAgent> myNavmeshAgent;                    // the cashier's own agent
    Ref<GameObject> target;                              // the desk area's object
    bool move = false;                                   // walking to the desk
    float currSpeed = 0;                                 // 1 walking, 0 standing; drives the animator
    std::vector<Ref<GameObject>> lockedObject;           // shown only once hired; authored

    // Shows the cashier and starts its walk to the desk (the upgrade stand's hire calls it).
    void UnlockCashier() override;

    void Start() override;
    void Update() override;
};

}  // namespace easel::game
