// The game as the executable starts it, killed at seeded random moments while a scripted
// player buys level 1's areas (the window losing focus after every payment, so saves run on
// the background writer all the time) and quits. After every kill the next start loads every
// file, and the wallet plus the money paid into the areas is the starting wallet: a purchase
// is never saved without its payment, nor a payment without its purchase.
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "ShellFixture.h"
#include "app/HeadlessRunner.h"
#include "platform/data/SaveCommit.h"
#include "platform/data/SaveWriter.h"
#include "unlocks/AreaBuyingBot.h"
#include "player/Player.h"
#include "shell/AssetFileFormat.h"
#include "shell/GameRuntime.h"
#include "tests/support/KillWhileWriting.h"
#include "tests/support/TestPaths.h"

using namespace easel;
using namespace easel::game;

namespace {

// The plain areas of level 1: their files and authored prices.
struct AreaFile {
    const char* asset;
    const char* file;
};
// The wallet each start of the game gives the bot (a fresh game has none).
constexpr int kStartWallet = 2000;
constexpr AreaFile kAreas[] = {{"PlantCornerArea", "Level1_2.pso"},
                               {"ReadingBenchArea", "Level1_3.pso"},
                               {"CentreRugArea", "Level1_4.pso"},
                               {"PictureWallArea", "Level1_5.pso"}};

nlohmann::json AuthoredFields(const std::string& asset) {
    std::ifstream in(easel::test::SourcePath("content/assets/" + asset + ".json"));
    return nlohmann::json::parse(in).at("fields");
}

// Loses the window's focus after every payment, as a player switching apps would, and says
// so through `ack` once the save is taken.
class FocusAfterPayments : public Behaviour {
public:
    std::function<void()> ack;
    void Update() override {
        const Player* p = Player::Instance.get();
        if (!p) return;
        if (last_ >= 0 && p->wallet() != last_) {
            Engine::Current()->BroadcastFocus(false);
            Engine::Current()->BroadcastFocus(true);
            if (ack) ack();
        }
        last_ = p->wallet();
    }

private:
    int last_ = -1;
};

// One start of the game in this (child) process: boot, level 1, the bot, quit.
void PlayOnce(const std::string& dataDir, std::uint64_t seed, const std::function<void()>& ack) {
    SaveWriter::ResetAfterFork();
    Log::SetEchoToStderr(false);
    Services::Reset();
    {
        GameRuntime runtime;
        RuntimeOptions options;
        options.contentDir = easel::test::SourcePath("content");
        options.dataDir = dataDir;
        options.seed = seed;
        options.startingCoins = kStartWallet;
        options.guideSeen = true;  // the first plain area shows from the start, each bought one the next
        std::string error;
        if (!runtime.Open(options, error) || !runtime.LoadScene(0, error)) ::_exit(4);
        Engine& engine = runtime.engine();
        for (int i = 0; i < 600 && engine.activeScene().buildIndex() < 1; ++i) engine.Step(1.0f / 60);
        if (engine.activeScene().buildIndex() != 1) ::_exit(5);
        CreateGameObject("Bot")->AddComponent<AreaBuyingBot>();
        CreateGameObject("Focus")->AddComponent<FocusAfterPayments>()->ack = ack;
        // A bot that gets stuck on the way (the shop has more in it than plain areas) ends with
        // the time limit, which quits and saves as well.
        HeadlessRunLimits limits;
        limits.seconds = 25;
        const HeadlessRunReport report = RunHeadless(engine, limits);
        ::_exit(report.quitByGame ? 0 : 7);
    }
}

class BotKillTest : public shelltest::ShellTest {};

TEST_F(BotKillTest, KilledAtRandomMomentsTheWalletAlwaysMatchesThePurchases) {
    constexpr int kRounds = 200;
    const int startWallet = kStartWallet;
    int prices[4];
    for (int i = 0; i < 4; ++i) prices[i] = AuthoredFields(kAreas[i].asset).at("AreaOpeningMoney").get<int>();

    const std::string dir = folder + "/data";
    std::mt19937 rng(20261223);
    int finished = 0, withSaves = 0, killedAfterPurchases = 0, allBought = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int acks = std::uniform_int_distribution<int>(0, 45)(rng);
        const auto spins = static_cast<std::uint64_t>(std::uniform_int_distribution<int>(0, 3000000)(rng));
        const easel::test::KilledWriter w = easel::test::KillWhileWriting(
            acks, spins, [&](const std::function<void()>& ack) { PlayOnce(dir, static_cast<std::uint64_t>(round), ack); });
        const bool ended = !w.diedBySignal && (w.exitCode == 0 || w.exitCode == 7);
        if (!w.diedBySignal && !ended) {
            std::ifstream log(dir + "/logs/easel.log");
            std::string line, tail;
            while (std::getline(log, line))
                if (line.rfind("bot:", 0) == 0 || line.find("warning") != std::string::npos) tail += line + "\n";
            FAIL() << "round " << round << ": the game failed with " << w.exitCode << "\n" << tail;
        }
        if (!w.diedBySignal) ++finished;
        if (w.acknowledged > 0) ++killedAfterPurchases;

        // What the next start finds, after it has finished or dropped an interrupted save.
        SaveCommit::Recover(dir);
        std::vector<std::string> saves;
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.path().extension() == ".pso") saves.push_back(e.path().filename().string());
        if (saves.empty()) continue;  // killed before the first save of a fresh folder
        ++withSaves;
        ASSERT_GE(saves.size(), 8u) << "round " << round << ": the level's and the player's files come together";
        std::map<std::string, nlohmann::json> loaded;
        for (const std::string& name : saves) {
            const FileReadResult r = AtomicFile::Read(dir + "/" + name);
            std::string text;
            ASSERT_TRUE(r.ok()) << "round " << round << ": " << name;
            ASSERT_EQ(DecodeAssetFile(r.bytes, text), AssetFileStatus::Ok) << "round " << round << ": " << name;
            loaded[name] = nlohmann::json::parse(text, nullptr, false);
            ASSERT_TRUE(loaded[name].is_object()) << "round " << round << ": " << name;
        }
        int spent = 0, bought = 0;
        for (int i = 0; i < 4; ++i) {
            const nlohmann::json& area = loaded.at(kAreas[i].file);
            spent += prices[i] - area.at("AreaOpeningMoney").get<int>();
            bought += area.at("isAreaActive").get<bool>() ? 1 : 0;
        }
        const int wallet = loaded.at("Player_0.pso").at("playerCoin").get<int>();
        ASSERT_EQ(wallet + spent, startWallet) << "round " << round << ": wallet " << wallet << ", spent " << spent;
        // A round that played to its end starts the next one from a fresh folder.
        if (ended) {
            if (bought == 4) ++allBought;
            std::filesystem::remove_all(dir);
        }
    }
    // The moments are spread: some runs end by themselves, most are killed after payments.
    EXPECT_GT(finished, 0);
    EXPECT_GT(killedAfterPurchases, kRounds / 2);
    EXPECT_GT(withSaves, kRounds / 2);
    RecordProperty("finished", finished);
    RecordProperty("killedAfterPurchases", killedAfterPurchases);
    std::printf("%d rounds: %d ended by themselves (%d with every area bought), %d killed after payments, %d restarts "
                "found saves\n",
                kRounds, finished, allBought, killedAfterPurchases, withSaves);
}

}  // namespace
