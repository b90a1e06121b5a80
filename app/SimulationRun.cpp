#include "app/SimulationRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "app/SimulateTempFolders.h"
#include "app/VipPainting.h"
#include "customers/CoinParent.h"
#include "customers/ShopLoopBot.h"
#include "platform/clients/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFolder.h"
#include "platform/ui/UIButton.h"
#include "services/PreferenceKeys.h"
#include "player/Player.h"
#include "shell/GameRuntime.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/UIManager.h"
#include "unlocks/LockedArea.h"
#include "unlocks/NextLevelParent.h"
#include "unlocks/StandOffers.h"
#include "unlocks/UpgradeInteractionArea.h"
#include "unlocks/UpgradeTargets.h"

namespace easel {

namespace {

using game::LevelUpFeaturesDataSO;
using game::LockedArea;

int PriceAt(const std::vector<int>& prices, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < prices.size() ? prices[static_cast<std::size_t>(index)] : 0;
}

// Watches one level for purchases: areas paid down (a shelf group's price rises as others are
// started, so its price is the highest seen while it was locked) and what the stand sold.
class PurchaseWatch {
public:
    void Begin(double now) {
        start_ = now;
        areas_.clear();
        for (LockedArea* a : FindObjectsOfType<LockedArea>(true)) {
            if (dynamic_cast<game::NextLevelParent*>(a)) continue;
            areas_.push_back({a, a->gameObject().name, a->IsUnlocked() ? 0 : a->OpeningMoney(), a->IsUnlocked()});
        }
        stand_ = Snapshot();
    }

    void Check(double now, std::vector<SimPurchase>& out) {
        const double t = now - start_;
        for (Watched& w : areas_) {
            if (w.done || !w.area) continue;
            if (w.area->IsUnlocked()) {
                w.done = true;
                out.push_back({t, w.name, w.price});
            } else if (w.area->OpeningMoney() > w.price) {
                w.price = w.area->OpeningMoney();
            }
        }
        const Stand now_ = Snapshot();
        const LevelUpFeaturesDataSO* e = Economy();
        if (!e) return;
        using game::StandItem;
        if (now_.cashier && !stand_.cashier) out.push_back({t, game::StandPurchaseName(StandItem::Cashier, 1), e->CashierOpeningMoney});
        for (int n = 0; n < 3; ++n)
            if (now_.assistant[n] && !stand_.assistant[n])
                out.push_back({t, game::StandPurchaseName(static_cast<StandItem>(static_cast<int>(StandItem::Assistant1) + n), 1),
                               PriceAt(e->AssistantsOpeningMoney, n)});
        auto levels = [&](int before, int after, const std::vector<int>& prices, StandItem what) {
            for (int l = before; l < after; ++l) out.push_back({t, game::StandPurchaseName(what, l + 1), PriceAt(prices, l)});
        };
        levels(stand_.capacity, now_.capacity, e->PlayerLevelUpMoney, StandItem::Capacity);
        levels(stand_.charge, now_.charge, e->ChargeSpeedLevelUpMoney, StandItem::ChargingSpeed);
        levels(stand_.staffSpeed, now_.staffSpeed, e->AssistantsSpeedLevelUpMoney, StandItem::AssistantSpeed);
        levels(stand_.staffCapacity, now_.staffCapacity, e->AssistantsCapacityLevelUpMoney, StandItem::AssistantCapacity);
        stand_ = now_;
    }

private:
    struct Watched {
        Ref<LockedArea> area;
        std::string name;
        int price = 0;
        bool done = false;
    };
    struct Stand {
        bool cashier = false;
        bool assistant[3] = {false, false, false};
        int capacity = 0, charge = 0, staffSpeed = 0, staffCapacity = 0;
    };
    static const LevelUpFeaturesDataSO* Economy() {
        const game::LevelUpFeatures* f = game::LevelUpFeatures::Instance.get();
        return f ? f->levelUpFeaturesDataSO.get() : nullptr;
    }
    static Stand Snapshot() {
        Stand s;
        if (const LevelUpFeaturesDataSO* e = Economy()) {
            s.cashier = e->CashierOpen;
            s.assistant[0] = e->Assistant1Open;
            s.assistant[1] = e->Assistant2Open;
            s.assistant[2] = e->Assistant3Open;
            s.charge = e->ChargeSpeedLevelNumber;
            s.staffSpeed = e->AssistantSpeedLevelNumber;
            s.staffCapacity = e->AssistantCapacityLevelNumber;
        }
        if (const game::Player* p = game::Player::Instance.get())
            if (const game::PlayerDataSO* d = p->playerDataSO.get()) s.capacity = d->playerLevelNumber;
        return s;
    }

    double start_ = 0;
    std::vector<Watched> areas_;
    Stand stand_;
};

// Watches one level for the moments something on offer first becomes affordable: the areas on
// show (the gate once its zone shows), and what the stand has for sale while it is shown, named
// as PurchaseWatch names them. It runs every frame, so the names are made once: each thing on
// offer is known by the number of its name (things of one name count as one).
class OfferWatch {
public:
    void Begin(double now) {
        start_ = now;
        names_.clear();
        ids_.clear();
        counted_.clear();
        for (std::vector<int>& levels : standIds_) levels.clear();
        areas_.clear();
        for (LockedArea* a : FindObjectsOfType<LockedArea>(true))
            areas_.push_back({a, dynamic_cast<game::NextLevelParent*>(a), Id(a->gameObject().name)});
        stand_.reset();
        if (auto* zone = FindObjectOfType<game::UpgradeInteractionArea>(true)) stand_ = &zone->gameObject();
    }

    void Check(double now, int wallet, std::vector<SimOffer>& out) {
        const double t = now - start_;
        for (const Watched& w : areas_) {
            const LockedArea* a = w.area.get();
            if (!a || a->IsUnlocked() || !a->gameObject().activeInHierarchy()) continue;
            if (const game::NextLevelParent* gate = w.gate.get())
                if (!gate->InteractionArea || !gate->InteractionArea->activeInHierarchy()) continue;
            Offer(w.id, a->OpeningMoney(), wallet, t, out);
        }
        if (!stand_ || !stand_->activeInHierarchy()) return;
        game::StandOfferList stand;
        if (!game::CurrentStandOffers(Roster(), stand)) return;
        for (const game::StandOffer& o : stand)
            if (o.onSale()) Offer(StandId(o), o.price, wallet, t, out);
    }

    // A purchase the watch did not see coming (bought within the frame it became affordable)
    // was affordable then.
    void Bought(const SimPurchase& p, std::vector<SimOffer>& out) {
        int& counted = counted_[static_cast<std::size_t>(Id(p.what))];
        if (p.price <= counted) return;
        counted = p.price;
        out.push_back({p.second, p.what, p.price});
    }

private:
    static constexpr int kNotCounted = std::numeric_limits<int>::min();

    struct Watched {
        Ref<LockedArea> area;
        Ref<game::NextLevelParent> gate;  // the area, when it is the gate
        int id = 0;
    };

    // Counted once; a price that rose since makes it new again (partly paid areas fall).
    void Offer(int id, int price, int wallet, double t, std::vector<SimOffer>& out) {
        if (price <= 0 || wallet < price) return;
        int& counted = counted_[static_cast<std::size_t>(id)];
        if (price <= counted) return;
        counted = price;
        out.push_back({t, names_[static_cast<std::size_t>(id)], price});
    }

    int Id(const std::string& name) {
        const auto [it, added] = ids_.try_emplace(name, static_cast<int>(names_.size()));
        if (added) {
            names_.push_back(name);
            counted_.push_back(kNotCounted);
        }
        return it->second;
    }

    // A stand purchase by its item and the level it buys; named at its first sight.
    int StandId(const game::StandOffer& o) {
        std::vector<int>& levels = standIds_[static_cast<std::size_t>(o.item)];
        const auto level = static_cast<std::size_t>(std::max(o.level, 0));
        if (level >= levels.size()) levels.resize(level + 1, -1);
        if (levels[level] < 0) levels[level] = Id(game::PurchaseName(o));
        return levels[level];
    }

    // The scene's first assistant roster on an active object, as FindImplementation finds it;
    // kept while its object stays active, since a walk of the whole scene every frame cost a
    // quarter of a level's time.
    const game::AssistantRoster* Roster() {
        // The typed pointer is good while the reference to its component is.
        if (const Component* c = roster_.get(); c && c->gameObject().activeInHierarchy()) return rosterAs_;
        auto* found = Engine::Current()->activeScene().FindImplementation<game::AssistantRoster>();
        roster_ = dynamic_cast<Component*>(found);
        rosterAs_ = found;
        return found;
    }

    double start_ = 0;
    std::vector<Watched> areas_;
    Ref<GameObject> stand_;
    Ref<Component> roster_;
    const game::AssistantRoster* rosterAs_ = nullptr;  // roster_ as its interface
    std::vector<std::string> names_;           // by id
    std::vector<int> counted_;                 // by id: the price it was counted at
    std::map<std::string, int> ids_;           // name -> id
    std::array<std::vector<int>, game::kStandItems> standIds_;  // by item, then level: id, or -1
};

game::ShopLoopBot* AddPlayer(const SimulationStrategy& s) {
    auto* bot = CreateGameObject("SimulatedPlayer")->AddComponent<game::ShopLoopBot>();
    bot->keepBuying = true;
    // A painting player meets the stand when the guide shows it (after the first VIP sales at a
    // first start); one who never paints would never see it.
    bot->showUpgradeStand = !s.draw;
    bot->buyStaff = s.hireStaff;
    bot->buyUpgrades = s.buyUpgrades;
    bot->buyPlainAreas = s.buyPlainAreas;
    bot->queueBeforeServing = s.queueBeforeServing;
    bot->waitBeforeServing = s.waitBeforeServing;
    if (s.draw) bot->paintForVip = VipPaintingRounds(s.watchAdverts);
    return bot;
}

bool PressContinue() {
    const game::UIManager* ui = game::UIManager::instance.get();
    if (!ui || !ui->levelCompletePanel || !ui->levelCompletePanel->activeInHierarchy()) return false;
    for (UIButton* b : ui->levelCompletePanel->GetComponentsInChildren<UIButton>())
        for (const ButtonBinding& bind : b->onClick)
            if (bind.operation == "OnTapToContinue" && b->Click()) return true;
    return false;
}

// Removes the seed's data folder when the run ends, however it ends (a quit signal ends it
// through the plan's stop, so that this still runs; see app/QuitSignals.h).
struct FreshFolder {
    std::string path;
    explicit FreshFolder(const std::string& root) : path(MakeSimulateTempFolder(root)) {}
    ~FreshFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Closes the seed's game (its files, the folder's lock) and the services it set up, however
// the seed's run ends; made after the folder, so it runs before the folder goes.
struct SeedGame {
    std::unique_ptr<game::GameRuntime> runtime = std::make_unique<game::GameRuntime>();
    ~SeedGame() {
        runtime.reset();
        Services::Reset();
        DataFolder::SetOverride("");
    }
};

}  // namespace

bool RunSimulation(const SimulationPlan& plan, const SimulationProgress& progress, std::vector<LevelRun>& runs,
                   std::string& error) {
    const SimulationStrategy& s = plan.strategy;
    const float dt = s.timeStep;
    const auto stopped = [&plan, &error] {
        if (!plan.stop || !plan.stop()) return false;
        error = kSimulationStopped;
        return true;
    };
    const std::string tempRoot = SimulateTempRoot(plan.tempRoot);
    SweepSimulateLeftovers(tempRoot);
    for (const std::uint64_t seed : plan.seeds) {
        FreshFolder folder(tempRoot);
        if (folder.path.empty()) {
            error = "no temporary data folder could be made";
            return false;
        }
        SeedGame seedGame;
        std::unique_ptr<game::GameRuntime>& runtime = seedGame.runtime;
        game::RuntimeOptions options;
        options.contentDir = plan.contentDir;
        options.dataDir = folder.path;
        options.seed = seed;
        // A player who comes to a later level has been through the guide at level 1; on a
        // fresh game the guide would hide that level's shop until a first drawing there.
        options.guideSeen = !plan.inTurn && plan.firstLevel > 1;
        if (!runtime->Open(options, error)) return false;
        Engine& engine = runtime->engine();
        engine.time().fixedDeltaTime = s.fixedStep;
        // Nothing is drawn, and the seed's folder goes at the end: no rig poses, and no log file
        // taking a write for every line (the player's errands log a line at every fixed step).
        engine.settings().drawsFrames = false;
        Log::CloseFile();
        const int startLevel = plan.inTurn ? 1 : plan.firstLevel;
        // Through the boot scene, as the game starts, so that its advertising manager serves the
        // level too (the rainbow ink comes with an advert); a stored level number makes it start
        // the level asked for.
        if (!plan.inTurn) Services::preferences().SetInt(game::prefkeys::kLevel, startLevel);
        if (!runtime->LoadScene(0, error)) return false;
        for (int i = 0; i < 2000 && engine.activeScene().buildIndex() != startLevel; ++i) {
            if (stopped()) return false;
            engine.Step(dt);
        }
        if (engine.activeScene().buildIndex() != startLevel) {
            error = "level " + std::to_string(startLevel) + " did not start";
            return false;
        }
        int earned = 0;
        Subscription onCollect = game::CoinParent::collected.Subscribe([&](int worth) { earned += worth; });
        for (int level = startLevel; level <= plan.lastLevel; ++level) {
            engine.Step(dt);
            LevelRun run;
            run.level = level;
            run.seed = seed;
            const game::Player* player = game::Player::Instance.get();
            run.startWallet = player ? player->wallet() : 0;
            if (const auto* gate = FindObjectOfType<game::NextLevelParent>()) run.gatePrice = gate->OpeningMoney();
            game::ShopLoopBot* bot = AddPlayer(s);
            Ref<game::ShopLoopBot> botRef(bot);
            PurchaseWatch watch;
            OfferWatch offers;
            const double start = engine.time().time;
            watch.Begin(start);
            offers.Begin(start);
            earned = 0;
            double nextSample = 0;
            const auto wallStart = std::chrono::steady_clock::now();
            const double limit = s.maxMinutes * 60.0;
            for (;;) {
                const double t = engine.time().time - start;
                if (t + 1e-9 >= nextSample) {
                    player = game::Player::Instance.get();
                    run.samples.push_back({t, player ? player->wallet() : 0, earned});
                    nextSample += s.sampleSeconds;
                }
                if (botRef && botRef->secondsToWin() >= 0) break;
                if (t >= limit || !botRef) break;
                if (stopped()) return false;
                engine.Step(dt);
                ++run.frames;
                const std::size_t bought = run.purchases.size();
                watch.Check(engine.time().time, run.purchases);
                for (std::size_t i = bought; i < run.purchases.size(); ++i) offers.Bought(run.purchases[i], run.affordable);
                player = game::Player::Instance.get();
                offers.Check(engine.time().time, player ? player->wallet() : 0, run.affordable);
                if (progress && run.frames % 256 == 0) progress(level, seed, t);
            }
            run.gameSeconds = engine.time().time - start;
            run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (botRef) {
                run.idleSeconds = botRef->idleSeconds();
                run.drawingsSold = botRef->drawingsSold();
                if (botRef->secondsToWin() >= 0) {
                    run.reachedGate = true;
                    run.gateSecond = botRef->secondsToWin();
                }
            }
            const bool won = run.reachedGate;
            if (level >= plan.firstLevel) runs.push_back(std::move(run));
            if (!won || level == plan.lastLevel) break;
            // The win panel, then its continue button, as a player presses it.
            bool pressed = false;
            for (int i = 0; i < static_cast<int>(20 / dt) && !pressed; ++i) {
                if (stopped()) return false;
                engine.Step(dt);
                pressed = PressContinue();
            }
            for (int i = 0; i < 2000 && engine.activeScene().buildIndex() == level; ++i) {
                if (stopped()) return false;
                engine.Step(dt);
            }
            if (engine.activeScene().buildIndex() != level + 1) break;  // the last level of the build list
        }
    }
    return true;
}

}  // namespace easel
