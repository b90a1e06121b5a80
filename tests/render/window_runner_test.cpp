#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>

#include "frontend/GlWindow.h"
#include "frontend/SampleScene.h"
#include "frontend/ScreenSleep.h"
#include "frontend/VirtualDisplay.h"
#include "frontend/WindowRunner.h"
#include "tests/render/GlDriverPin.h"
#include "platform/core/Engine.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

struct QuitProbe : Behaviour {
    int quits = 0, updates = 0;
    void Update() override { ++updates; }
    void OnApplicationQuit() override { ++quits; }
};

TEST(WindowRunnerTest, ScreenshotAfterNFramesThenQuitsAsAnApplication) {
    VirtualDisplay display;
    if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
    PinGlDriver();
    Engine engine;
    BuildSampleScene(engine.activeScene());
    auto* probe = engine.activeScene().CreateObject("probe")->AddComponent<QuitProbe>();
    WindowOptions opt;
    opt.frames = 5;
    opt.screenshot = BinaryPath("window-runner-test.png");
    std::remove(opt.screenshot.c_str());
    ASSERT_EQ(RunWindowed(engine, opt), 0);
    EXPECT_EQ(probe->updates, 5);
    EXPECT_EQ(probe->quits, 1) << "closing runs the quit broadcast once";
    EXPECT_EQ(engine.input().screenSize, Vec2(540, 1170)) << "the window is phone-shaped by default";
    std::FILE* f = std::fopen(opt.screenshot.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "no screenshot written";
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 20000) << "a PNG of a drawn scene, not a blank one";
    std::fclose(f);
}

TEST(ScreenSleepTest, KeepsTheScreenAwakeOnlyWhileTheSettingAsks) {
    ScreenSleep noDisplay(20);
    EXPECT_FALSE(noDisplay.Tick(true, 0)) << "without a window there is no screen saver to hold off";

    VirtualDisplay display;
    if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
    PinGlDriver();
    GlWindow window;
    std::string error;
    ASSERT_TRUE(window.Open(64, 64, "sleep", false, &error)) << error;
    ScreenSleep s(20);
    struct Step {
        bool neverSleep;
        double now;
        bool resets;
    };
    const Step steps[] = {{true, 0, true}, {true, 5, false}, {true, 19.9, false}, {true, 20, true},
                          {false, 100, false}, {true, 100.5, true}};
    for (const Step& step : steps) EXPECT_EQ(s.Tick(step.neverSleep, step.now), step.resets) << "at " << step.now;
    EXPECT_EQ(s.resets(), 3);
}

}  // namespace
}  // namespace easel::test
