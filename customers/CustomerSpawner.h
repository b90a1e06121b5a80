#pragma once
// Decides when a customer walks in and which shelf area it buys from. Once a second
// (TrySpawnCustomer): when the shop is not full and some stocked shelf area is not promised
// to any customer, a copy of a customer template appears at a street spawn point with a
// random such area promised to it. It also keeps the lists the desk, the customers and the
// draw areas share: every customer in the scene, and those who still have to pay.
//
// The shop is full when there are at least as many customers (in any state, VIPs included)
// as desk points; it still takes one more per second when the cashier is hired and one of
// the customers is paying. Templates never repeat twice in a row when there are two or more
// (with two they alternate, the first customer of a level taking the second); with one
// template every customer uses it.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "products/ShelfInteractionArea.h"
#include "platform/data/ContentTemplateRef.h"

namespace easel::game {

class Cash;
class CustomerAI;
class VipSeller;
class ShelfInteractionArea;

class CustomerSpawner : public Behaviour {
public:
    static constexpr float kSpawnInterval = 1.0f;  // seconds between two tries

    Ref<Cash> cash;                                   // found before the first frame
    std::vector<TemplateRef> ref_Customer;            // normal customer templates; authored
    TemplateRef ref_VIPCustomer;                      // the VIP template; authored
    std::vector<Ref<CustomerAI>> allCustomerAI;       // every customer in the scene; rebuilt every frame
    Ref<GameObject> customerExitPoint;                // where leaving customers walk; authored
    std::vector<Ref<GameObject>> spawnPoints;         // street places customers appear at; authored
    std::vector<Ref<ShelfInteractionArea>> availableShelveAreas;  // stocked, not promised
    std::vector<Ref<CustomerAI>> payCustomerAI;       // holding a painting, not paid yet
    int rndmNumber = 0;                               // template index of the previous spawn

    // Spawns at most one normal customer (the rules above). Returns the new customer or none.
    CustomerAI* TrySpawnCustomer();
    // Starts one more repeating TrySpawnCustomer (first after 1 s, then every 1 s).
    void SpawnCustomer();
    // Adds stocked, unlocked shelf areas to availableShelveAreas, scanning the scene's areas
    // in order and stopping at the first one some customer targets.
    void UpdateAvailableShelveAreas();
    // Promises a random available area to `_customer` and sends it to buy there.
    void AttachRandomShelf(CustomerAI& _customer);
    // One VIP customer at a random street point (or at `_spawnPoint`, turned 90 degrees).
    // Returns it, in state Idle, for the draw area to queue.
    CustomerAI* CustomerVipCreate(VipSeller* _drawArea, GameObject* _spawnPoint, bool _spawnPointChange);

    // The template index for the next spawn (the no-repeat rule); stores it in rndmNumber.
    int NextTemplateIndex();
    // Takes a customer out of payCustomerAI (one that left without paying).
    void RemovePayer(const CustomerAI* customer);
    bool ShopFull() const;

    void Start() override;
    void Update() override;
    // Enabled spawners are in their engine's list (every customer looks for the shop's as it starts).
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshCustomers();
    ListEntry listed_;
};

}  // namespace easel::game
