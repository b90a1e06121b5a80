// The `easel` executable: the game in a window, or headless on the same loop.
#include <cstdio>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/QuitSignals.h"
#include "platform/core/Log.h"
#include "app/RunOptions.h"
#include "frontend/FullShopScene.h"
#include "frontend/RenderQuality.h"
#include "frontend/SampleScene.h"
#include "platform/clients/Services.h"
#include "frontend/WindowRunner.h"
#include "customers/ShopLoopBot.h"
#include "drawing/DrawingBot.h"
#include "unlocks/AreaBuyingBot.h"
#include "products/StockShelvesBot.h"
#include "shell/DebugLevelWin.h"
#include "shell/GameRuntime.h"

int main(int argc, char** argv) {
    using namespace easel;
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

    // A terminal's SIGTERM, SIGINT or SIGHUP quits as closing the window does, with the save.
    InstallQuitSignals();
    const auto stop = [] { return QuitSignalReceived() != 0; };

    game::DebugLevelWin::winOnStart = opt.winLevel;
    game::GameRuntime runtime;
    game::RuntimeOptions ro;
    ro.contentDir = opt.contentDir;
    ro.dataDir = opt.dataDir;
    ro.seed = opt.seed;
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
    if (!opt.bot.empty()) {
        // The scripted player joins once a level scene plays (the boot scene has nothing to buy).
        const float dt = 1.0f / static_cast<float>(engine.settings().targetFrameRate);
        for (int i = 0; i < 600 && engine.activeScene().buildIndex() < 1 && !stop(); ++i) engine.Step(dt);
        if (opt.bot == "shop") {
            auto* shop = CreateGameObject("Bot")->AddComponent<game::ShopLoopBot>();
            // The shopkeeper keeps the shop going for the time asked for, then quits.
            shop->runSeconds = limits.seconds ? static_cast<float>(*limits.seconds) : 600.0f;
            limits.seconds = shop->runSeconds + 5.0;
        } else {
            GameObject* bot = CreateGameObject("Bot");
            if (opt.bot == "stock-shelves") bot->AddComponent<game::StockShelvesBot>();
            else if (opt.bot == "draw-and-sell") bot->AddComponent<game::DrawingBot>();
            else bot->AddComponent<game::AreaBuyingBot>();
            if (!limits.frames && !limits.seconds) limits.seconds = 600.0;  // the bot quits when done
        }
    }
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
        std::printf("easel: ran %lld frames, %.2f s of game time in the window\n",
                    static_cast<long long>(engine.time().frameCount), engine.time().time);
        return rc;
    }
    if (!opt.screenshot.empty()) std::fprintf(stderr, "easel: no display, so no screenshot is taken\n");
    const HeadlessRunReport report = RunHeadless(engine, limits);
    std::printf("easel: ran %lld frames, %.2f s of game time; scene '%s' (build index %d), %zu objects%s\n",
                static_cast<long long>(engine.time().frameCount), engine.time().time, engine.activeScene().name().c_str(),
                engine.activeScene().buildIndex(), engine.activeScene().objectCount(),
                report.quitByGame ? "; the game quit" : "");
    return 0;
}
