// Uncollected coins at the desk: level 1 as the game runs it (GameRuntime, every system), one
// full frame, simulation only, with N coins (N / 5 customer piles) lying settled on the desk's
// tray and nobody collecting, while the desk keeps paying: a new pile drops onto the heap from
// the landing jump's height every 1.5 s and, once it has settled, the oldest pile goes, so the
// heap stays at N coins. Target: the frame's cost flat in N (the coins' own upkeep aside).
//
// Before the mend the heap's coins paired with each other and with the desk's areas, and the
// trigger pass grew with the square of the coins: bench/README.md has both, side by side.
#include <benchmark/benchmark.h>

#include <deque>
#include <stdexcept>
#include <string>

#include "customers/Cash.h"
#include "customers/CoinParent.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/data/Instantiate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "bench/QuietShop.h"

namespace {

using namespace easel;
using namespace easel::game;

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerDrop = 90;

struct Desk {
    GameRuntime runtime;
    TemplateRef pileTemplate;
    Vec3 tray{0};
    std::deque<Ref<CoinParent>> piles;  // oldest first
    Ref<CoinParent> falling;

    explicit Desk(int coins) {
        bench::OpenQuietShop(runtime);
        Engine& e = runtime.engine();
        // The player stands far from the desk.
        for (int i = 0; i < 30; ++i) Step();
        Cash* cash = e.FindObjectOfType<Cash>();
        if (!cash || !cash->moneyPos) throw std::runtime_error("no desk");
        tray = cash->moneyPos->transform().position();
        if (Player* p = Player::Instance.get()) p->transform().SetPosition(tray + Vec3(0, 0, 12));
        pileTemplate = runtime.content().GetTemplate("CoinPile");
        // The heap as settled piles leave it: still triggers, spread over the tray.
        Random& r = e.random();
        for (int i = 0; i < coins / 5; ++i) {
            const Vec3 at = tray + Vec3(r.Range(-0.4f, 0.4f), 0, r.Range(-0.35f, 0.35f));
            GameObject* g = Instantiate(*pileTemplate, at, Quat(1, 0, 0, 0));
            auto* pile = g->GetComponent<CoinParent>();
            for (const auto& c : pile->coins) {
                if (auto* rb = c->GetComponent<Rigidbody>()) rb->isKinematic = true;
                if (auto* col = c->GetComponent<Collider>()) col->SetTrigger(true);
            }
            pile->isCollectible = true;
            piles.emplace_back(pile);
            if (i % 50 == 49) Step();
        }
        for (int i = 0; i < 10; ++i) Step();
    }

    void Step() { runtime.engine().Step(kFrame); }

    // A customer's pile, as the desk drops it: from the top of the landing jump, tumbling.
    void Drop() {
        GameObject* g = Instantiate(*pileTemplate, tray + Vec3(0, 2, 0), Quat(1, 0, 0, 0));
        auto* pile = g->GetComponent<CoinParent>();
        pile->ActivatePhysics();
        pile->SetCollectibleTrue(0.5f);
        falling = pile;
    }
    // The last drop settled: it joins the heap and the oldest pile goes.
    void Renew() {
        if (!falling || !falling->isCollectible) return;
        piles.push_back(falling);
        falling = nullptr;
        if (CoinParent* oldest = piles.front().get()) runtime.engine().Destroy(&oldest->gameObject());
        piles.pop_front();
    }
};

void BM_DeskFrame_UncollectedCoins(benchmark::State& state) {
    Desk desk(static_cast<int>(state.range(0)));
    int frames = 0;
    for (auto _ : state) {
        desk.Step();
        if (++frames % kFramesPerDrop == 0) {
            state.PauseTiming();
            desk.Renew();
            desk.Drop();
            state.ResumeTiming();
        }
    }
    int lying = 0;
    for (const auto& p : desk.piles)
        if (p) lying += p->liveCoinCount();
    state.counters["coins"] = lying;
    if (PhysicsWorld* physics = desk.runtime.engine().GetSystem<PhysicsWorld>())
        state.counters["triggerPairs"] = static_cast<double>(physics->triggerPairCount());
}

BENCHMARK(BM_DeskFrame_UncollectedCoins)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
