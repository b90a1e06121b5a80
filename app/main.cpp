// The `easel` executable: the game in a window, or headless on the same loop.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/QuitSignals.h"
#include "platform/core/Log.h"
#include "app/RunOptions.h"
#include "frontend/FullShopScene.h"
#include "frontend/RenderQuality.h"
#include "app/RunSummary.h"
#include "app/SimulateCommand.h"
#include "app/VipPainting.h"
#include "frontend/SampleScene.h"
#include "platform/clients/Services.h"
#include "frontend/WindowRunner.h"
#include "customers/ShopLoopBot.h"
#include "drawing/DrawingBot.h"
#include "tutorial/GuideBot.h"
#include "unlocks/AreaBuyingBot.h"
#include "products/StockShelvesBot.h"
#include "shell/DebugLevelWin.h"
#include "shell/GameRuntime.h"
#include "shell/PlayerDataSO.h"
#include "services/PreferenceKeys.h"

namespace {

// Whether a scripted player gave up; held by Ref, as a scene change may remove it.
template <class Bot>
std::function<bool()> FailedOf(Bot* bot) {
    easel::Ref<Bot> ref(bot);
    return [ref] { return ref && ref->failed(); };
}

std::string Frames(long long n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

}  // namespace

int main(int argc, char** argv) {
    using namespace easel;
    if (argc > 1 && std::string(argv[1]) == "simulate") return RunSimulateCommand(std::vector<std::string>(argv + 2, argv + argc));
    const ParseResult parsed = ParseRunOptions(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "easel: %s\n", parsed.error.c_str());
        return 2;
    }
    const RunOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(RunOptionsHelp().c_str(), stdout);
        return 0;
    }
    // The debug lines go to the log file; the terminal shows warnings, errors and the summary.
    Log::SetEchoLevel(opt.verbose ? LogLevel::Info : LogLevel::Warning);

    // A terminal's SIGTERM, SIGINT or SIGHUP quits as closing the window does, with the save.
    InstallQuitSignals();
    const auto stop = [] { return QuitSignalReceived() != 0; };

    game::DebugLevelWin::winOnStart = opt.winLevel;
    game::DebugLevelWin::keyEnabled = opt.debugKeys;
    game::GameRuntime runtime;
    RunSummary* summary = runtime.engine().AddSystem(std::make_unique<RunSummary>());
    game::RuntimeOptions ro;
    ro.contentDir = opt.contentDir;
    ro.dataDir = opt.dataDir;
    ro.seed = opt.seed;
    ro.startingCoins = opt.wallet;
    ro.guideSeen = opt.guideSeen;
    std::string error;
    bool started = runtime.Open(ro, error);
    if (started) {
        if (opt.sampleScene)
            started = runtime.engine().ReplaceScene(-1, [&opt](Scene& s, std::string&) {
                if (opt.sampleName == "full-shop") BuildFullShopScene(s);
                else if (opt.sampleName == "empty") BuildEmptyShopScene(s);
                else BuildSampleScene(s);
                return true;
            }, &error);
        else if (!opt.sceneFile.empty())
            started = runtime.LoadSceneFile(opt.sceneFile, error);
        else
            started = runtime.LoadScene(opt.scene.value_or(0), error);
    }
    if (!started) {
        std::fprintf(stderr, "easel: %s\n", error.c_str());
        return 1;
    }

    Engine& engine = runtime.engine();
    HeadlessRunLimits limits{opt.frames, opt.seconds, stop};
    std::function<bool()> botFailed;
    std::function<std::string()> botFailure;  // why it gave up, where the bot says
    Ref<game::ShopLoopBot> levelBot;  // whether the scripted player gave up
    if (!opt.bot.empty()) {
        // The scripted player joins once a level scene plays (the boot scene has nothing to buy).
        const float dt = 1.0f / static_cast<float>(engine.settings().targetFrameRate);
        for (int i = 0; i < 600 && engine.activeScene().buildIndex() < 1 && !stop(); ++i) engine.Step(dt);
        if (opt.bot == "level") {
            auto* player = CreateGameObject("Bot")->AddComponent<game::ShopLoopBot>();
            player->keepBuying = true;
            player->quitOnWin = true;
            player->showUpgradeStand = true;
            player->buyStaff = true;
            player->buyPlainAreas = true;
            player->paintForVip = VipPaintingRounds();
            levelBot = player;
            if (!limits.frames && !limits.seconds) limits.seconds = 3 * 3600.0;  // a bound in case it never wins
        } else if (opt.bot == "shop") {
            auto* shop = CreateGameObject("Bot")->AddComponent<game::ShopLoopBot>();
            // The shopkeeper keeps the shop going for the time asked for, then quits.
            shop->runSeconds = limits.seconds ? static_cast<float>(*limits.seconds) : 600.0f;
            limits.seconds = shop->runSeconds + 5.0;
        } else {
            GameObject* bot = CreateGameObject("Bot");
            if (opt.bot == "stock-shelves") botFailed = FailedOf(bot->AddComponent<game::StockShelvesBot>());
            else if (opt.bot == "draw-and-sell") {
                auto* painter = bot->AddComponent<game::DrawingBot>();
                painter->noAreaSeconds = 10.0f;  // a draw area is open from a level's start, or never
                botFailed = FailedOf(painter);
                Ref<game::DrawingBot> ref(painter);
                botFailure = [ref] { return ref ? ref->failure() : std::string(); };
            }
            else if (opt.bot == "guide") botFailed = FailedOf(bot->AddComponent<game::GuideBot>());
            else botFailed = FailedOf(bot->AddComponent<game::AreaBuyingBot>());
            if (!limits.frames && !limits.seconds) limits.seconds = 600.0;  // the bot quits when done
        }
    }
    // The run's closing lines: what was played, and what the player has and did.
    auto report = [&](const std::string& how) {
        std::printf("easel: ran %s, %.2f s of game time%s; scene '%s' (build index %d)\n",
                    Frames(static_cast<long long>(engine.time().frameCount)).c_str(), engine.time().time, how.c_str(),
                    engine.activeScene().name().c_str(), engine.activeScene().buildIndex());
        // The wallet is read from the save when a level scene starts, so only a level shows it.
        const int index = engine.activeScene().buildIndex();
        const auto* player = index >= 1 ? runtime.content().GetAsset<game::PlayerDataSO>("PlayerData") : nullptr;
        // A level started directly (--scene) before the boot scene ever stored one plays its build index.
        const int stored = Services::preferences().GetInt(game::prefkeys::kLevel);
        const int level = stored >= 1 ? stored : index;
        const std::string line = summary->Describe(engine.activeScene(), level,
                                                   player ? std::optional<int>(player->playerCoin) : std::nullopt);
        std::printf("easel: %s\n", line.c_str());
        if (botFailed && botFailed()) {
            const std::string why = botFailure ? botFailure() : std::string();
            std::printf("easel: the scripted player got stuck%s (see the log file)\n", why.empty() ? "" : (": " + why).c_str());
        }
        std::fflush(stdout);
    };
    if (!opt.headless && DisplayAvailable()) {
        WindowOptions wo;
        wo.frames = limits.frames;
        wo.seconds = limits.seconds;
        wo.screenshot = opt.screenshot;
        wo.debugLines = opt.debugLines;
        wo.stats = opt.stats;
        // A screenshot is of the best quality unless asked otherwise: it must not depend on the machine.
        wo.quality = ResolveQualitySetting(Services::preferences(), opt.renderScale, opt.shadows,
                                           !opt.screenshot.empty());
        wo.stopRequested = stop;
        const int rc = RunWindowed(engine, wo);
        report(" in the window");
        return rc != 0 ? rc : botFailed && botFailed() ? 1 : 0;
    }
    if (!opt.headless) std::fprintf(stderr, "easel: no display (DISPLAY is not set), so the game runs headless\n");
    // No window: the picture, if one is asked for, is drawn off-screen from the last frame.
    int rc = 0;
    std::function<void()> shoot;
    if (!opt.screenshot.empty())
        shoot = [&] {
            const Vec2 size = engine.input().screenSize;
            std::string why;
            // The same quality as a screenshot in the window: the best, unless the command line
            // fixed a part (an automatic part has no frames to choose from and starts at the best).
            const RenderQuality quality =
                AutoQuality(ResolveQualitySetting(Services::preferences(), opt.renderScale, opt.shadows, true)).current();
            if (SaveOffscreenScreenshot(engine, static_cast<int>(size.x), static_cast<int>(size.y), opt.screenshot,
                                        &why, quality)) {
                Log::Info("screenshot written to " + opt.screenshot);
            } else {
                std::fprintf(stderr, "easel: no screenshot: %s\n", why.c_str());
                rc = 1;
            }
        };
    const HeadlessRunReport run = RunHeadless(engine, limits, shoot);
    report(run.quitByGame ? " (the game quit)" : "");
    if (botFailed && botFailed() && rc == 0) rc = 1;  // a scripted player that got stuck fails the run
    if (levelBot) {
        if (levelBot->secondsToWin() >= 0)
            std::printf("easel: level won after %.1f s of game time (%.1f min)\n", levelBot->secondsToWin(),
                        levelBot->secondsToWin() / 60);
        else
            std::printf("easel: the level was not won\n");
    }
    return rc;
}
