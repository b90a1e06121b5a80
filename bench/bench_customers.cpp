// The shop loop's share of a frame: level 1 as the game runs it (GameRuntime, every system),
// one full frame (fixed steps, behaviours, tweens, physics, navigation), simulation only,
// with 30 customers walking and 20 coin piles (100 coins) flying to the player, beside the
// same frame with neither. Target: the difference under 20 % of a 16.7 ms frame. The staff
// frames add the hired cashier serving and three assistants carrying paintings from three
// painting artists' piles to six open shelf groups, beside the same frame without staff.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "customers/CoinParent.h"
#include "customers/CustomerAI.h"
#include "customers/CustomerPoint.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/data/Instantiate.h"
#include "customers/Cashier.h"
#include "platform/navigation/NavMeshAgent.h"
#include "products/ArtistAreaParent.h"
#include "products/Assistant.h"
#include "products/AssistantManager.h"
#include "products/Shelf.h"
#include "products/ShelfParent.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "bench/QuietShop.h"

namespace {

using namespace easel;
using namespace easel::game;

constexpr int kCustomers = 30;
constexpr int kPiles = 20;
constexpr float kFrame = 1.0f / 60;

struct Shop {
    GameRuntime runtime;
    std::vector<Ref<CustomerAI>> customers;
    std::vector<TemplateRef> looks;
    TemplateRef pile;
    std::vector<Ref<CustomerPoint>> far, near;  // one place at each end of the shop per customer
    int round = 0;

    explicit Shop(bool walkers, bool piles, bool staff = false) {
        const bool busy = walkers || piles;
        bench::OpenQuietShop(runtime);
        Engine& e = runtime.engine();
        for (int i = 0; i < 30; ++i) e.Step(kFrame);
        if (staff) HireStaff();
        if (!busy) return;
        for (const char* n : {"Customer1", "Customer2", "Customer3"}) looks.push_back(runtime.content().GetTemplate(n));
        pile = runtime.content().GetTemplate("CoinPile");
        for (int i = 0; walkers && i < kCustomers; ++i) {
            const float x = -8 + 0.55f * static_cast<float>(i);
            GameObject* f = CreateGameObject("Far");
            f->transform().SetPosition(Vec3(x, 0, 11));
            far.emplace_back(f->AddComponent<CustomerPoint>());
            GameObject* n = CreateGameObject("Near");
            n->transform().SetPosition(Vec3(x, 0, -11));
            near.emplace_back(n->AddComponent<CustomerPoint>());
        }
        for (int i = 0; walkers && i < kCustomers; ++i) {
            const Vec3 at(-8 + 0.55f * static_cast<float>(i), 0, i % 2 ? -11.0f : 10.0f);
            GameObject* c = Instantiate(*looks[static_cast<std::size_t>(i % 3)], at, Quat(1, 0, 0, 0));
            customers.emplace_back(c->GetComponent<CustomerAI>());
        }
        e.Step(kFrame);
        Retarget();
        for (int i = 0; i < 30; ++i) e.Step(kFrame);  // paths found, everyone walking
        if (piles) DropPiles();
        withPiles = piles;
    }
    bool withPiles = false;
    // Every artist paints and every shelf group is open; the cashier and three assistants are
    // hired and have worked for ten seconds (paintings on piles and on their way to shelves).
    void HireStaff() {
        Engine& e = runtime.engine();
        for (ArtistAreaParent* a : e.FindObjectsOfType<ArtistAreaParent>()) a->UnLockedArtist();
        for (ShelfParent* s : e.FindObjectsOfType<ShelfParent>()) s->UnLockedShelf();
        if (auto* cashier = e.FindObjectOfType<Cashier>()) cashier->UnlockCashier();
        if (AssistantManager* m = AssistantManager::Instance.get())
            for (int n = 0; n < m->assistantCount(); ++n) m->HireAssistant(n);
        for (int i = 0; i < 600; ++i) e.Step(kFrame);
    }
    // Shelves emptied as customers would, so that the assistants keep carrying.
    void EmptyShelves() {
        for (Shelf* s : runtime.engine().FindObjectsOfType<Shelf>()) {
            if (GameObject* p = s->product.get()) runtime.engine().Destroy(p);
            s->product = nullptr;
            s->isEmpty = true;
        }
    }
    // Everyone walks across the shop, to the other end each round. They wait to pay (state
    // Pay, queued at the desk with more customers than points, so each keeps the place it is
    // given) at a place that is not the payment point.
    void Retarget() {
        ++round;
        for (std::size_t i = 0; i < customers.size(); ++i) {
            CustomerAI* c = customers[i].get();
            if (!c) continue;
            c->giveUpSeconds = 1e9f;
            if (c->customerState != CustomerState::Pay) c->SetState(CustomerState::Pay);
            c->myCustomerCashPoint = ((i + static_cast<std::size_t>(round)) % 2) ? near[i] : far[i];
        }
    }
    // 20 collectible piles around the desk, collected at once: 100 coins in the air.
    void DropPiles() {
        std::vector<CoinParent*> made;
        for (int i = 0; i < kPiles; ++i) {
            GameObject* p = Instantiate(*pile, Vec3(-4 + 0.4f * static_cast<float>(i), 0.05f, -6), Quat(1, 0, 0, 0));
            made.push_back(p->GetComponent<CoinParent>());
        }
        runtime.engine().Step(kFrame);  // the coins find their piles
        for (CoinParent* p : made) p->CollectCoin();
    }
    bool CoinsFlying() {
        bool any = false;
        runtime.engine().activeScene().ForEachObject([&](GameObject& g) { any = any || g.name.rfind("Coin", 0) == 0; });
        return any;
    }
};

void Run(benchmark::State& state, bool walkers, bool piles, bool staff = false) {
    Shop shop(walkers, piles, staff);
    const bool busy = walkers || piles || staff;
    Engine& e = shop.runtime.engine();
    int frames = 0;
    for (auto _ : state) {
        e.Step(kFrame);
        if (busy && ++frames % 30 == 0) {
            // Keep the scene as busy as promised: new piles once the last have landed, new
            // walks before anyone arrives.
            state.PauseTiming();
            if (shop.withPiles && !shop.CoinsFlying()) shop.DropPiles();
            if (frames % 300 == 0 && walkers) shop.Retarget();
            if (frames % 300 == 0 && staff) shop.EmptyShelves();
            state.ResumeTiming();
        }
    }
    int walking = 0;
    for (CustomerAI* c : e.FindObjectsOfType<CustomerAI>()) walking += c->currSpeed > 0;
    state.counters["walking"] = walking;
    int carrying = 0;
    for (Assistant* a : e.FindObjectsOfType<Assistant>()) carrying += a->carriedCount() > 0;
    state.counters["assistantsCarrying"] = carrying;
}

void BM_ShopFrame_Empty(benchmark::State& state) { Run(state, false, false); }
void BM_ShopFrame_30CustomersWalking(benchmark::State& state) { Run(state, true, false); }
void BM_ShopFrame_20PilesFlying(benchmark::State& state) { Run(state, false, true); }
void BM_ShopFrame_30CustomersWalking_20PilesFlying(benchmark::State& state) { Run(state, true, true); }
void BM_ShopFrame_Staff(benchmark::State& state) { Run(state, false, false, true); }
void BM_ShopFrame_30CustomersWalking_Staff(benchmark::State& state) { Run(state, true, false, true); }
BENCHMARK(BM_ShopFrame_Empty)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShopFrame_30CustomersWalking)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShopFrame_20PilesFlying)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShopFrame_30CustomersWalking_20PilesFlying)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShopFrame_Staff)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShopFrame_30CustomersWalking_Staff)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
