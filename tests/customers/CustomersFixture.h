#pragma once
// A small shop for the customer tests, built in code the way the level content builds it: a
// baked floor, the level's economy, a cash desk with its points, serving area and money
// place, the spawner with street and exit points, customer and coin pile templates, and
// shelf groups of slots with paintings on them. Stepped through the real loop (0.02 s frames).
#include <memory>
#include <string>
#include <vector>

#include "customers/Cash.h"
#include "customers/CashierInteractionArea.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerAnimationController.h"
#include "customers/CustomerPoint.h"
#include "customers/CustomerSpawner.h"
#include "platform/data/Instantiate.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshFloor.h"
#include "platform/navigation/NavMeshStatic.h"
#include "platform/navigation/NavigationWorld.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/ShelfParentSO.h"
#include "tests/customers/CoinFixture.h"
#include "tests/support/GameSounds.h"

namespace easel::game::test {

struct TestShelfGroup {
    ShelfParent* group = nullptr;
    ShelfInteractionArea* area = nullptr;
    std::vector<Shelf*> slots;
    std::unique_ptr<ShelfParentSO> data;
};

class CustomersFixture : public CoinFixture {
protected:
    CustomersFixture() {
        nav = engine.AddSystem(std::make_unique<NavigationWorld>(engine));
        economy.name = "Economy";
        economy.ShelfParentStartMoney = 50;
        economy.ShelfParentNewMoney = 50;
        UseEconomy(&economy);
        templates = scene().CreateObject("Templates");
        templates->SetActive(false);
        GameObject* floor = scene().CreateObject("Floor");
        floor->transform().SetPosition(Vec3(0, -0.1f, 0));
        floor->transform().SetLocalScale(Vec3(30, 0.2f, 30));
        floor->AddComponent<BoxCollider>();
        floor->AddComponent<NavMeshFloor>()->useColliders = true;
    }

    // The desk at `at` with `points` points in a row towards -x at z - 1.3 (point 0 the
    // payment point), the serving area at z + 1.35 and the money place beside it.
    void MakeDesk(Vec3 at, int points) {
        GameObject* root = scene().CreateObject("Desk");
        root->transform().SetPosition(at);
        GameObject* counter = scene().CreateObject("Counter", &root->transform());
        counter->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        counter->transform().SetLocalScale(Vec3(3, 1, 1));
        counter->AddComponent<BoxCollider>();
        counter->AddComponent<NavMeshStatic>()->useColliders = true;
        for (int i = 0; i < points; ++i) {
            GameObject* p = scene().CreateObject("Point" + std::to_string(i + 1), &root->transform());
            p->transform().SetLocalPosition(Vec3(-1.1f * static_cast<float>(i), 0, -1.3f));
            p->AddComponent<CustomerPoint>();
        }
        serve = scene().CreateObject("ServeArea", &root->transform());
        serve->transform().SetLocalPosition(Vec3(0.6f, 0, 1.35f));
        auto* box = serve->AddComponent<BoxCollider>();
        box->SetSize(Vec3(1.2f, 0.2f, 1.2f));
        box->SetTrigger(true);
        serve->AddComponent<CashierInteractionArea>();
        GameObject* money = scene().CreateObject("MoneyPlace", &root->transform());
        money->transform().SetLocalPosition(Vec3(-1.0f, 0, 1.35f));
        desk = root->AddComponent<Cash>();
        desk->moneyPos = money;
    }

    // The spawner with street points and the exit point, and `templateCount` customer templates.
    void MakeSpawner(int templateCount = 1, Vec3 spawnAt = Vec3(-8, 0, -12), Vec3 exitAt = Vec3(8, 0, -12)) {
        GameObject* root = scene().CreateObject("Spawner");
        spawner = root->AddComponent<CustomerSpawner>();
        GameObject* s = scene().CreateObject("Spawn1", &root->transform());
        s->transform().SetPosition(spawnAt);
        spawner->spawnPoints = {Ref<GameObject>(s)};
        exitPoint = scene().CreateObject("Exit", &root->transform());
        exitPoint->transform().SetPosition(exitAt);
        spawner->customerExitPoint = exitPoint;
        MakePileTemplate();
        MakeLabelTemplate();
        for (int i = 0; i < templateCount; ++i) spawner->ref_Customer.push_back(MakeCustomerTemplate("Customer" + std::to_string(i + 1)));
    }

    TemplateRef MakeCustomerTemplate(const std::string& name, bool walks = true) {
        GameObject* root = scene().CreateObject(name, &templates->transform());
        if (walks) root->AddComponent<NavMeshAgent>()->speed = 3;
        GameObject* carry = scene().CreateObject("CarryAnchor", &root->transform());
        carry->transform().SetLocalPosition(Vec3(0, 1, 0.3f));
        root->AddComponent<Animator>();
        auto* ai = root->AddComponent<CustomerAI>();
        ai->stackParent = carry;
        ai->coinRef = pileTemplate;
        ai->extraCoinFeedBackPrefab = labelTemplate;
        root->AddComponent<CustomerAnimationController>();
        return TemplateRef(root, name);
    }

    void MakePileTemplate() {
        CoinParent* pile = MakePile("Pile", Vec3(0), 5, false);
        pile->transform().SetParent(&templates->transform(), false);
        pileTemplate = TemplateRef(&pile->gameObject(), "Pile");
    }
    void MakeLabelTemplate() {
        GameObject* label = scene().CreateObject("Label", &templates->transform());
        scene().CreateObject("Text", &label->transform())->AddComponent<WorldText>();
        labelTemplate = TemplateRef(label, "Label");
    }

    // A customer made from `tpl` standing at `at` (not through the spawner).
    CustomerAI* MakeCustomer(const TemplateRef& tpl, Vec3 at) {
        GameObject* g = Instantiate(*tpl, at, Quat(1, 0, 0, 0));
        return g->GetComponent<CustomerAI>();
    }

    // A shelf group whose interaction area (child 0) is at `at`, with `slots` slots behind it.
    TestShelfGroup MakeShelfGroup(const std::string& name, Vec3 at, int slots, bool unlocked) {
        TestShelfGroup s;
        s.data = std::make_unique<ShelfParentSO>();
        s.data->name = name + "Data";
        s.data->ShelfParentisActive = unlocked;
        GameObject* root = scene().CreateObject(name);
        root->transform().SetPosition(at);
        GameObject* zone = scene().CreateObject("Interaction", &root->transform());
        zone->AddComponent<BoxCollider>()->SetSize(Vec3(1.5f, 0.1f, 1.5f));
        zone->GetComponent<BoxCollider>()->SetTrigger(true);
        s.area = zone->AddComponent<ShelfInteractionArea>();
        std::vector<Ref<GameObject>> shown;
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = scene().CreateObject("Slot" + std::to_string(i + 1), &root->transform());
            slot->transform().SetLocalPosition(Vec3(static_cast<float>(i) - 1, 1, 1.5f));
            GameObject* point = scene().CreateObject("Place", &slot->transform());
            Shelf* shelf = slot->AddComponent<Shelf>();
            shelf->allProducts = {Ref<GameObject>(point)};
            s.slots.push_back(shelf);
            s.area->myShelves.emplace_back(shelf);
            shown.emplace_back(slot);
        }
        s.group = root->AddComponent<ShelfParent>();
        s.group->shelfParentSO = s.data.get();
        s.group->lockedObjects = shown;
        return s;
    }

    // A painting put on slot `i` of `g`, as a carrier's drop leaves it.
    GameObject* Stock(TestShelfGroup& g, int i) {
        Shelf* slot = g.slots[static_cast<std::size_t>(i)];
        GameObject* painting = scene().CreateObject(g.group->gameObject().name + "Painting" + std::to_string(i));
        painting->transform().SetParent(&slot->transform(), false);
        slot->isEmpty = false;
        slot->product = painting;
        return painting;
    }

    void Bake() {
        std::string error;
        ASSERT_TRUE(nav->Bake(&error)) << error;
    }
    void Place(Vec3 at) { body->transform().SetPosition(at); }
    Vec3 ServePosition() const { return serve->transform().position() + Vec3(0, 0.3f, 0); }

    GameSounds gameSounds;  // what a player hears is checked
    NavigationWorld* nav = nullptr;
    LevelUpFeaturesDataSO economy;
    GameObject* templates = nullptr;
    Cash* desk = nullptr;
    GameObject* serve = nullptr;
    CustomerSpawner* spawner = nullptr;
    GameObject* exitPoint = nullptr;
    TemplateRef pileTemplate;
    TemplateRef labelTemplate;
};

}  // namespace easel::game::test
