#pragma once
// The cash desk: its row of customer points (the first is the payment point), the queue of
// customers waiting to pay, and who serves the desk. Each frame every customer in state Pay
// that is not queued yet joins the queue, and the queue is sorted by squared distance (all
// three axes) to the payment point, nearest first, stable for equal distances: the customer
// nearest to the payment point is always served first, whoever arrived first. Customers take
// the point of their queue index while the queue is not longer than the points, and leave the
// queue themselves when they pay.
#include <vector>

#include "customers/VipSeller.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class CustomerAI;
class CustomerPoint;
class CustomerSpawner;

class Cash : public Behaviour {
public:
    Ref<CustomerSpawner> customerSpawner;             // found before the first frame
    std::vector<Ref<CustomerPoint>> myCustomerPoints;  // the desk's points in hierarchy order
    std::vector<Ref<CustomerAI>> customerCashQueue;    // customers in Pay, nearest first
    // Who serves the desk: the player while standing on the desk area, the hired cashier
    // once it has arrived; none otherwise (customers at the payment point wait).
    Ref<GameObject> cashier;
    Ref<GameObject> particleArea;   // the highlight of the serving place; authored
    Ref<GameObject> moneyPos;       // where piles land; a sibling of the points; authored
    Ref<GameObject> cashAreaArrow;  // the guide's arrow over the desk, when it made one
    // Draw areas waiting to call their VIP customers until the paying queue has room.
    std::vector<InterfaceRef<VipSeller>> waitDrawAreaList;

    int pointCount() const { return static_cast<int>(myCustomerPoints.size()); }
    // The index of `customer` in the queue, or -1.
    int QueueIndexOf(const CustomerAI* customer) const;
    void RemoveFromQueue(const CustomerAI* customer);

    // Lists the points and marks the first as the payment point (also before Start, for the
    // spawner's count).
    void Awake() override;
    void Start() override;
    // Queue upkeep.
    void Update() override;
    // Enabled desks are in their engine's list (every customer looks for the shop's as it starts).
    void OnEnable() override;
    void OnDisable() override;

private:
    void ListPoints();
    ListEntry listed_;
};

}  // namespace easel::game
