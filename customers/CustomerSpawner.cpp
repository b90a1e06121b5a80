/*
 * Tries once a second to let a customer in and give it a shelf area. A try runs from
 * TrySpawnCustomer through ShopFull and UpdateAvailableShelveAreas to a copied template, and ends
 * in AttachRandomShelf, which sends the copy off to buy. Both the fullness check and the promise
 * check read allCustomerAI, so they see the customers as of its last rebuild. VIPs come in through
 * CustomerVipCreate, which does not ask ShopFull. VIPBuy adds to payCustomerAI; here its entries
 * are only removed.
 */
#include "customers/CustomerSpawner.h"


#include <algorithm>

#include "customers/Cash.h"
#include "customers/CustomerAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/ShelfParentSO.h"

namespace easel::game {

void CustomerSpawner::OnEnable() { JoinList(*this, listed_); }
void CustomerSpawner::OnDisable() { listed_.Leave(); }

void CustomerSpawner::Start() {
    cash = FindObjectOfType<Cash>();
    // Fills the list at once, so that customers already in the scene are known before this
    // spawner's first Update.
    RefreshCustomers();
    InvokeEvery(kSpawnInterval, kSpawnInterval, [this] { TrySpawnCustomer(); });
}

void CustomerSpawner::SpawnCustomer() {
    InvokeEvery(kSpawnInterval, kSpawnInterval, [this] { TrySpawnCustomer(); });
}

// allCustomerAI is rebuilt from the engine's list, so disabled customers drop out of it too.
// payCustomerAI is only swept of dead entries, which keeps the order in which payers joined; a
// living customer that gives up is taken out by RemovePayer.
void CustomerSpawner::RefreshCustomers() {
    allCustomerAI.clear();
    for (CustomerAI* c : ListedInOrder<CustomerAI>()) allCustomerAI.emplace_back(c);
    // Customers removed without paying leave no stale entry behind.
    std::erase_if(payCustomerAI, [](const Ref<CustomerAI>& c) { return !c; });
}

void CustomerSpawner::Update() { RefreshCustomers(); }

// With four desk points, three customers leave room. A fourth fills the shop, and a fifth is let
// in only if the cashier is hired and one of the four is in Pay. Without a desk the point count is
// 0, so the first test never passes and an empty shop counts as full.
bool CustomerSpawner::ShopFull() const {
    const int n = static_cast<int>(allCustomerAI.size());
    const int points = cash ? cash->pointCount() : 0;
    if (n < points) return false;
    const LevelUpFeaturesDataSO* economy = LevelEconomy();
    const bool cashierHired = economy && economy->CashierOpen;
    if (!cashierHired || n < 1) return true;
    const bool someonePays = std::any_of(allCustomerAI.begin(), allCustomerAI.end(), [](const Ref<CustomerAI>& c) {
        return c && c->customerState == CustomerState::Pay;
    });
    return !someonePays;
}

int CustomerSpawner::NextTemplateIndex() {
    const int count = static_cast<int>(ref_Customer.size());
    if (count <= 1) {
        rndmNumber = 0;
        return 0;
    }
    int r = Engine::Current()->random().Range(0, count);
    // A repeat moves to the next index, or to the previous one at the end of the list. With three
    // templates, drawing 1 after 1 gives 2, and drawing 2 after 2 gives 1. This needs at least two
    // templates, which the early return above ensures.
    if (r == rndmNumber) r = (r == count - 1) ? r - 1 : r + 1;
    rndmNumber = r;
    return r;
}

CustomerAI* CustomerSpawner::TrySpawnCustomer() {
    // Every refusal up to the template draw leaves rndmNumber as it was, so a failed try does not
    // disturb the no-repeat rule.
    if (ShopFull()) return nullptr;
    UpdateAvailableShelveAreas();
    if (availableShelveAreas.empty() || ref_Customer.empty() || spawnPoints.empty()) return nullptr;
    const int r = NextTemplateIndex();
    const TemplateRef& templ = ref_Customer[static_cast<std::size_t>(r)];
    Random& random = Engine::Current()->random();
    GameObject* spawnPoint = spawnPoints[static_cast<std::size_t>(random.Range(0, static_cast<int>(spawnPoints.size())))].get();
    if (!templ || !spawnPoint) return nullptr;
    GameObject* copy = Instantiate(*templ, spawnPoint->transform().position(), Quat(1, 0, 0, 0));
    CustomerAI* customer = copy ? copy->GetComponent<CustomerAI>() : nullptr;
    if (!customer) return nullptr;
    AttachRandomShelf(*customer);
    return customer;
}

void CustomerSpawner::UpdateAvailableShelveAreas() {
    for (ShelfInteractionArea* area : ListedInOrder<ShelfInteractionArea>()) {
        const bool targeted = std::any_of(allCustomerAI.begin(), allCustomerAI.end(), [&](const Ref<CustomerAI>& c) {
            return c && c->myTargetShelfArea.get() == area;
        });
        if (targeted) return;
        for (const Ref<Shelf>& shelf : area->myShelves) {
            if (!shelf || shelf->isEmpty) continue;
            const ShelfParent* group = shelf->group();
            if (!group || !group->shelfParentSO || !group->shelfParentSO->ShelfParentisActive) continue;
            // One stocked shelf in an unlocked group is enough to offer the area. The list carries
            // over between tries and an area may have several such shelves, so the search keeps it
            // from being entered twice, which would double its chance and let it be promised
            // twice.
            if (std::find(availableShelveAreas.begin(), availableShelveAreas.end(), Ref<ShelfInteractionArea>(area)) ==
                availableShelveAreas.end())
                availableShelveAreas.emplace_back(area);
        }
    }
}

void CustomerSpawner::AttachRandomShelf(CustomerAI& _customer) {
    // Areas can be removed while they wait in the list. Dropping them first keeps the random index
    // on living areas.
    std::erase_if(availableShelveAreas, [](const Ref<ShelfInteractionArea>& a) { return !a; });
    if (availableShelveAreas.empty()) {
        Log::Error("Cannot set random shelf, because no shelf is available now!");
        return;
    }
    const int i = Engine::Current()->random().Range(0, static_cast<int>(availableShelveAreas.size()));
    // The promise is stored before SetState, so listeners to stateChanged already find the target
    // area. Erasing the area afterwards stops the next try from handing it out again.
    _customer.myTargetShelfArea = availableShelveAreas[static_cast<std::size_t>(i)];
    _customer.SetState(CustomerState::Buy);
    availableShelveAreas.erase(availableShelveAreas.begin() + i);
}

CustomerAI* CustomerSpawner::CustomerVipCreate(VipSeller* _drawArea, GameObject* _spawnPoint, bool _spawnPointChange) {
    if (!ref_VIPCustomer) return nullptr;
    Vec3 at(0);
    Quat rotation(1, 0, 0, 0);
    // Without a spawn point to use, the VIP falls back to a random street point, whatever the flag
    // says.
    if (_spawnPointChange || !_spawnPoint) {
        if (spawnPoints.empty()) return nullptr;
        const int i = Engine::Current()->random().Range(0, static_cast<int>(spawnPoints.size()));
        if (!spawnPoints[static_cast<std::size_t>(i)]) return nullptr;
        at = spawnPoints[static_cast<std::size_t>(i)]->transform().position();
    } else {
        at = _spawnPoint->transform().position();
        rotation = math::EulerToQuat(Vec3(0, 90, 0));
    }
    GameObject* copy = Instantiate(*ref_VIPCustomer, at, rotation);
    CustomerAI* vip = copy ? copy->GetComponent<CustomerAI>() : nullptr;
    // VIP is set before the customer joins the queue, so the draw area receives it already marked.
    if (vip) vip->VIP = true;
    if (vip && _drawArea) _drawArea->JoinVipQueue(*vip);
    return vip;
}

// Does nothing when the customer is not in the list, so it may be called for one that never
// joined.
void CustomerSpawner::RemovePayer(const CustomerAI* customer) {
    auto it = std::find_if(payCustomerAI.begin(), payCustomerAI.end(),
                           [&](const Ref<CustomerAI>& c) { return c.get() == customer; });
    if (it != payCustomerAI.end()) payCustomerAI.erase(it);
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<CustomerSpawner>("CustomerSpawner");
    Fields<CustomerSpawner>()
        .Field("ref_Customer", &CustomerSpawner::ref_Customer)
        .Field("ref_VIPCustomer", &CustomerSpawner::ref_VIPCustomer)
        .Field("customerExitPoint", &CustomerSpawner::customerExitPoint)
        .Field("spawnPoints", &CustomerSpawner::spawnPoints);
});

}  // namespace easel::game
