/*
 * Brings the hired cashier to the desk and hands it the serving place. UnlockCashier, called from
 * Start or by a later hire, sets `move`; while that is set, Update steers towards the target, and
 * on arrival it clears the flag and writes this object into the desk's `cashier`.
 */
#include "customers/Cashier.h"

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"
#include "platform/navigation/NavMeshAgent.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {

void Cashier::Start() {
    cash = FindObjectOfType<Cash>();
    cashierInteractionArea = FindObjectOfType<CashierInteractionArea>();
    myNavmeshAgent = gameObject().GetComponent<NavMeshAgent>();
    if (cashierInteractionArea) target = &cashierInteractionArea->gameObject();
    // The lookups come first because UnlockCashier uses `cash` to hide the highlight.
    if (const LevelUpFeaturesDataSO* economy = LevelEconomy(); economy && economy->CashierOpen)
        UnlockCashier();
    else
        for (auto& o : lockedObject)
            if (o) o->SetActive(false);
}

void Cashier::UnlockCashier() {
    for (auto& o : lockedObject)
        if (o) o->SetActive(true);
    move = true;
    if (cash && cash->particleArea) cash->particleArea->SetActive(false);
}

void Cashier::Update() {
    if (!move) return;
    currSpeed = 1;
    if (transform().childCount() > 0) {
        GameObject& child = transform().GetChild(0)->gameObject();
        if (!child.activeSelf()) child.SetActive(true);
    }
    if (!target) return;
    const Vec3 goal = target->transform().position();
    if (myNavmeshAgent) myNavmeshAgent->SetDestination(goal);
    // At exactly 0.25 the cashier still walks; at 0.24 it has arrived.
    if (math::GroundDistance(transform().position(), goal) >= kArriveDistance) return;
    if (myNavmeshAgent) myNavmeshAgent->speed = 0;
    currSpeed = 0;
    move = false;
    if (!cash) return;
    // This replaces a player who is serving; the interaction area's exit clears only the player,
    // so the cashier keeps the place.
    cash->cashier = &gameObject();
    if (cash->particleArea) cash->particleArea->SetActive(false);
    // Face the desk (child 0 of the desk's root).
    Transform* root = cash->transform().root();
    if (root && root->childCount() > 0) {
        Vec3 look = root->GetChild(0)->position();
        // Levelling the point to the cashier's own height makes it turn without tilting.
        look.y = transform().position().y;
        if (math::GroundDistance(look, transform().position()) > 1e-3f) transform().LookAt(look);
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Cashier>("Cashier");
    Fields<Cashier>().Field("lockedObject", &Cashier::lockedObject);
});

}  // namespace easel::game
