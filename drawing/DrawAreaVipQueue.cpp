// The draw area's queue of VIP customers: calling them when the painting is finished, moving
// the queue up when one refuses, sending the rest away after a sale.
#include "customers/Cash.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerSpawner.h"
#include "drawing/DrawArea.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

void DrawArea::FindCustomerParts() {
    customerSpawner = FindObjectOfType<CustomerSpawner>(true);
    cash = FindObjectOfType<Cash>(true);
}

// Calls customers only while fewer are paying than cash has points: with 4 points and 3 paying,
// one is created per spawn position and the first moves after kFirstVipDelay. With 4 paying, the
// area goes on the waiting list instead.
void DrawArea::VipCustomerCreate() {
    if (!customerSpawner || !cash) return;
    if (customerSpawner->payCustomerAI.size() < cash->myCustomerPoints.size()) {
        for (const Ref<GameObject>& position : customersSpawnPos) {
            Log::Info("VipCreate");
            customerSpawner->CustomerVipCreate(this, position.get(), false);
        }
        Invoke("FirstVipMove", kFirstVipDelay);
        return;
    }
    cash->waitDrawAreaList.emplace_back(this);
    if (TutorialManager* guide = TutorialManager::Instance.get()) guide->CashLookCustomerFull();
}

void DrawArea::FirstVipMove() {
    // Customers removed meanwhile (given up) leave the queue first.
    std::erase_if(myVipList, [](const Ref<CustomerAI>& c) { return !c; });
    if (myVipList.empty()) return;
    CustomerAI* front = myVipList.front().get();
    myVipList.erase(myVipList.begin());
    front->myTargetDrawArea = this;
    front->SetState(CustomerState::Buy);
    // The front customer has left the list, so k is already the new place: whoever stood second
    // now heads for position 0. A customer beyond the last position keeps its old target.
    for (std::size_t k = 0; k < myVipList.size(); ++k) {
        if (!myVipList[k]) continue;
        if (k < customersSpawnPos.size()) myVipList[k]->targetSpawPos = customersSpawnPos[k];
        myVipList[k]->SetState(CustomerState::Target);
    }
    if (!customerSpawner || customersSpawnPos.empty()) return;
    GameObject* last = customersSpawnPos.back().get();
    // The newcomer takes the last position, which the move up has freed. It is not added to
    // myVipList here; JoinVipQueue does that.
    if (CustomerAI* fresh = customerSpawner->CustomerVipCreate(this, last, true)) {
        fresh->targetSpawPos = last;
        fresh->SetState(CustomerState::Target);
    }
}

void DrawArea::JoinVipQueue(CustomerAI& vip) { myVipList.emplace_back(&vip); }

// Reads the painting out before the Ref is emptied, so the caller receives the sold object while
// the area lets go of it. Null if there was no painting.
GameObject* DrawArea::SellPainting() {
    GameObject* painting = newDrawPlaneParent.get();
    BuyConfetti();
    DrawAreaActive();
    newDrawPlaneParent.reset();
    return painting;
}

void DrawArea::VipExitMove() {
    for (const Ref<CustomerAI>& vip : myVipList)
        if (vip) vip->SetState(CustomerState::Exit);
    myVipList.clear();
}

}  // namespace easel::game
