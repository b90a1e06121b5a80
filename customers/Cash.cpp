/*
 * Keeps the desk's paying queue in step with where customers stand. ListPoints gathers the desk's
 * points; each Update then drops dead references, appends the spawner's customers in Pay and sorts
 * by distance to the first point. An index from QueueIndexOf therefore holds only until the next
 * Update or removal.
 */
#include "customers/Cash.h"

#include <algorithm>

#include "customers/CustomerAI.h"
#include "customers/CustomerPoint.h"
#include "customers/CustomerSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"

namespace easel::game {

void Cash::ListPoints() {
    myCustomerPoints.clear();
    for (CustomerPoint* p : gameObject().GetComponentsInChildren<CustomerPoint>(true)) myCustomerPoints.emplace_back(p);
    if (!myCustomerPoints.empty()) myCustomerPoints.front()->isPaymentPoint = true;
}

void Cash::Awake() { ListPoints(); }

void Cash::OnEnable() { JoinList(*this, listed_); }
void Cash::OnDisable() { listed_.Leave(); }

void Cash::Start() {
    customerSpawner = FindObjectOfType<CustomerSpawner>();
    // A list filled in Awake is kept; only an empty one is gathered again.
    if (myCustomerPoints.empty()) ListPoints();
}

int Cash::QueueIndexOf(const CustomerAI* customer) const {
    for (std::size_t i = 0; i < customerCashQueue.size(); ++i)
        if (customerCashQueue[i].get() == customer) return static_cast<int>(i);
    return -1;
}

void Cash::RemoveFromQueue(const CustomerAI* customer) {
    auto it = std::find_if(customerCashQueue.begin(), customerCashQueue.end(),
                           [&](const Ref<CustomerAI>& c) { return c.get() == customer; });
    if (it != customerCashQueue.end()) customerCashQueue.erase(it);
}

void Cash::Update() {
    // Customers removed without paying (they gave up) leave no hole in the queue.
    std::erase_if(customerCashQueue, [](const Ref<CustomerAI>& c) { return !c; });
    // RemoveFromQueue alone is not enough: a customer still in Pay is appended again here on the
    // next frame.
    if (customerSpawner)
        for (const Ref<CustomerAI>& c : customerSpawner->allCustomerAI)
            if (c && c->customerState == CustomerState::Pay && QueueIndexOf(c.get()) < 0)
                customerCashQueue.push_back(c);
    // Null entries are gone by now, so distance2 may dereference every queued customer.
    if (customerCashQueue.size() < 2 || myCustomerPoints.empty() || !myCustomerPoints.front()) return;
    const Vec3 pay = myCustomerPoints.front()->transform().position();
    auto distance2 = [&](const Ref<CustomerAI>& c) {
        const Vec3 d = c->transform().position() - pay;
        return glm::dot(d, d);
    };
    // Squares sort like the distances themselves (3 and 4 give 9 and 16), so no root is needed.
    std::stable_sort(customerCashQueue.begin(), customerCashQueue.end(),
                     [&](const Ref<CustomerAI>& a, const Ref<CustomerAI>& b) { return distance2(a) < distance2(b); });
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Cash>("Cash");
    Fields<Cash>()
        .Field("particleArea", &Cash::particleArea)
        .Field("moneyPos", &Cash::moneyPos)
        .Field("cashAreaArrow", &Cash::cashAreaArrow);
});

}  // namespace easel::game
