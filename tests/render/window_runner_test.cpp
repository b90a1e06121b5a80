/*
 * Draws real frames through the windowed loop and the off-screen screenshot path, and judges them
 * by the pictures on disk, the printed statistics and small behaviours that count the callbacks
 * they get. Tests that open a window first secure a virtual display, or skip when there is none,
 * and pin the GL driver before the window is made. The off-screen tests do the reverse and take
 * the display away. The screen saver timer is tested here as well, with times passed in by hand so
 * that nothing waits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "frontend/GlWindow.h"
#include "frontend/SampleScene.h"
#include "frontend/ScreenSleep.h"
#include "frontend/VirtualDisplay.h"
#include "frontend/WindowRunner.h"
#include "tests/render/GlDriverPin.h"
#include "platform/core/Engine.h"
#include "tests/support/TestPaths.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace easel::test {
namespace {

// Counts callbacks. The test reads the counters after the run has returned, while the engine that
// holds the scene is still alive.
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
    // A picture left by an earlier run would satisfy the checks below even if this run wrote none.
    std::remove(opt.screenshot.c_str());
    ASSERT_EQ(RunWindowed(engine, opt), 0);
    // One update for each of the five frames asked for, so taking the screenshot adds none.
    EXPECT_EQ(probe->updates, 5);
    EXPECT_EQ(probe->quits, 1) << "closing runs the quit broadcast once";
    EXPECT_EQ(engine.input().screenSize, Vec2(540, 1170)) << "the window is phone-shaped by default";
    std::FILE* f = std::fopen(opt.screenshot.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "no screenshot written";
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 20000) << "a PNG of a drawn scene, not a blank one";
    std::fclose(f);
}

TEST(WindowRunnerTest, ReadoutIsDrawnAndStatsArePrintedAtTheEnd) {
    VirtualDisplay display;
    if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
    PinGlDriver();
    Engine engine;
    BuildSampleScene(engine.activeScene());
    WindowOptions opt;
    opt.frames = 40;
    opt.showReadout = true;
    opt.stats = true;
    // A set quality is what the last part of the printed statistics is matched against: scale
    // 1.00, shadows high, fixed.
    opt.quality = {1.0f, ShadowQuality::High};
    opt.screenshot = BinaryPath("window-runner-readout.png");
    std::remove(opt.screenshot.c_str());
    // Capturing has to start before the run, because the statistics are printed before RunWindowed
    // returns.
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunWindowed(engine, opt), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* part : {"frame work median", "p90", "p99", "worst", "draw calls median", "scale 1.00, shadows high (fixed)"})
        EXPECT_NE(out.find(part), std::string::npos) << part << " in:\n" << out;
    // The readout's dark box sits at the left, under the top of the interface.
    int w = 0, h = 0, n = 0;
    // Asking for three channels makes each pixel three bytes whatever the PNG holds; n only
    // receives the file's own channel count.
    unsigned char* px = stbi_load(opt.screenshot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    int dark = 0;
    // In a picture 1170 pixels high the rows run from 238 to 273 and the columns from 14 to 59.
    // That is 1656 pixels, so the 400 wanted below are about a quarter of the patch, which leaves
    // room for the light text on the box.
    for (int y = h * 20 / 100 + 4; y < h * 20 / 100 + 40; ++y)
        for (int x = 14; x < 60; ++x) {
            const unsigned char* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            // All three channels must be low, so a strong colour such as pure blue does not count
            // as dark.
            if (p[0] < 110 && p[1] < 110 && p[2] < 110) ++dark;
        }
    stbi_image_free(px);
    EXPECT_GT(dark, 400) << "the readout's box is drawn over the scene";
}

// The sample scene a few frames in, with no display set (put back afterwards): off-screen
// pictures need none.
class OffscreenScreenshotTest : public ::testing::Test {
protected:
    // The old value is copied into a string before the variable is unset, since the pointer from
    // getenv need not stay valid afterwards.
    void SetUp() override {
        if (const char* display = std::getenv("DISPLAY")) saved_ = display;
        unsetenv("DISPLAY");
        PinGlDriver();
        BuildSampleScene(engine.activeScene());
        // Five fixed steps of a sixtieth of a second, so each test starts from the same simulated
        // time.
        for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    }
    // If the variable was not set to begin with it stays unset, which later tests in the same
    // process may depend on.
    void TearDown() override {
        if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
    }
    Engine engine;

private:
    // Empty when DISPLAY was not set at all, which is kept apart from being set to an empty text.
    std::optional<std::string> saved_;
};

// A screenshot without any display: an EGL context with no window draws the frame into an
// off-screen target (so pictures can be taken in CI with no X server), and a failure says why.
TEST_F(OffscreenScreenshotTest, DrawsTheFrameWithNoDisplayAtAll) {
    const std::string path = BinaryPath("offscreen-test.png");
    std::remove(path.c_str());
    std::string error;
    const bool ok = SaveOffscreenScreenshot(engine, 540, 1170, path, &error);
    std::string badError;
    // Nothing makes this folder, so writing the file has to fail. The error must name the path,
    // and it goes to its own string so that it can't mix with the first call's.
    const bool bad = SaveOffscreenScreenshot(engine, 540, 1170, BinaryPath("no-such-folder/shot.png"), &badError);
    ASSERT_TRUE(ok) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "no screenshot written";
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 20000) << "a PNG of a drawn scene, not a blank one";
    std::fclose(f);
    EXPECT_FALSE(bad);
    EXPECT_NE(badError.find("no-such-folder/shot.png"), std::string::npos) << badError;
}

// The off-screen picture is drawn at the quality asked for (--render-scale, --shadows), as a
// window's screenshot is: the same quality twice gives the same picture, a lower one another.
TEST_F(OffscreenScreenshotTest, DrawsAtTheQualityAskedFor) {
    // The first two entries share the default quality and must match; the third lowers both the
    // scale and the shadows and must differ.
    const struct {
        const char* file;
        RenderQuality quality;
    } shots[] = {{"offscreen-best.png", {}},
                 {"offscreen-best-again.png", {}},
                 {"offscreen-half-no-shadows.png", {0.5f, ShadowQuality::Off}}};
    std::vector<std::vector<unsigned char>> pixels;
    std::string error;
    bool ok = true;
    // The && stops at the first failure, so no later call can overwrite the error that explains
    // it.
    for (const auto& shot : shots) ok = ok && SaveOffscreenScreenshot(engine, 270, 585, BinaryPath(shot.file), &error, shot.quality);
    ASSERT_TRUE(ok) << error;
    for (const auto& shot : shots) {
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load(BinaryPath(shot.file).c_str(), &w, &h, &n, 3);
        ASSERT_NE(data, nullptr) << shot.file;
        EXPECT_EQ(w, 270);
        EXPECT_EQ(h, 585) << "the picture keeps the size asked for at any render scale";
        // The pixels are copied out before stb's buffer is freed: 270 x 585 x 3 is 473,850 bytes
        // for each picture.
        pixels.emplace_back(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
    }
    // Byte for byte equality also needs the first screenshot to leave the scene as it was, since
    // no step is run between the two.
    EXPECT_EQ(pixels[0], pixels[1]);
    std::size_t differing = 0;
    // Goes pixel by pixel and adds one when any of its three channels differs, so a pixel is never
    // counted twice.
    for (std::size_t i = 0; i < pixels[0].size(); i += 3)
        differing += pixels[0][i] != pixels[2][i] || pixels[0][i + 1] != pixels[2][i + 1] || pixels[0][i + 2] != pixels[2][i + 2];
    // One pixel in twenty: of 157,950 pixels, more than 7,897 have to differ.
    EXPECT_GT(differing, pixels[0].size() / 3 / 20) << "half the resolution and no shadows change the picture";
}

TEST(ScreenSleepTest, KeepsTheScreenAwakeOnlyWhileTheSettingAsks) {
    // This is ticked before the test opens its window. Even a first tick that asks to stay awake
    // must then report no reset.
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
    // With an interval of 20 s the first tick resets at once, 5 and 19.9 are too soon, and 20 is
    // exactly due. At 100 the setting is off, so nothing happens although the interval has long
    // passed; at 100.5 it is on again and a reset is due.
    const Step steps[] = {{true, 0, true}, {true, 5, false}, {true, 19.9, false}, {true, 20, true},
                          {false, 100, false}, {true, 100.5, true}};
    for (const Step& step : steps) EXPECT_EQ(s.Tick(step.neverSleep, step.now), step.resets) << "at " << step.now;
    // Matches the three steps in the table that expect a reset.
    EXPECT_EQ(s.resets(), 3);
}

}  // namespace
}  // namespace easel::test

namespace easel::test {
namespace {

// The window's own focus and iconify events, as GLFW delivers them, reach every behaviour as
// the application losing focus and pausing: the persister saves on both.
struct WindowEventProbe : Behaviour {
    int frames = 0, focusLost = 0, focusGained = 0, paused = 0, resumed = 0;
    void Update() override {
        // Acts on the second frame only, so each event is sent once however many frames the run
        // has.
        if (++frames != 2) return;
        // The runner's window is the current context during an update. GLFW has no getter for
        // callbacks, but setting one returns the one before, so each is swapped for null and put
        // straight back.
        GLFWwindow* w = glfwGetCurrentContext();
        // The callbacks the runner installed, called as GLFW calls them.
        GLFWwindowfocusfun focus = glfwSetWindowFocusCallback(w, nullptr);
        glfwSetWindowFocusCallback(w, focus);
        GLFWwindowiconifyfun iconify = glfwSetWindowIconifyCallback(w, nullptr);
        glfwSetWindowIconifyCallback(w, iconify);
        // With no callback installed nothing is called, and the test then fails on its counts
        // instead of crashing here.
        if (focus) {
            focus(w, GLFW_FALSE);
            focus(w, GLFW_TRUE);
        }
        if (iconify) {
            iconify(w, GLFW_TRUE);
            iconify(w, GLFW_FALSE);
        }
    }
    // The conditional picks the counter itself, not a copy, so the increment lands in the chosen
    // member.
    void OnApplicationFocus(bool focused) override { ++(focused ? focusGained : focusLost); }
    void OnApplicationPause(bool p) override { ++(p ? paused : resumed); }
};

TEST(WindowRunnerTest, FocusLossAndMinimisingReachTheGameAsFocusAndPause) {
    VirtualDisplay display;
    if (!display.Ensure()) GTEST_SKIP() << "no X server can be had: " << display.error();
    PinGlDriver();
    Engine engine;
    BuildSampleScene(engine.activeScene());
    auto* probe = engine.activeScene().CreateObject("probe")->AddComponent<WindowEventProbe>();
    WindowOptions opt;
    // At least two frames are needed for the probe to send its events.
    opt.frames = 4;
    // A hidden window does not take the focus itself, so the exact counts below come from the
    // probe's own calls.
    opt.visible = false;
    ASSERT_EQ(RunWindowed(engine, opt), 0);
    EXPECT_EQ(probe->focusLost, 1);
    EXPECT_EQ(probe->focusGained, 1);
    EXPECT_EQ(probe->paused, 1) << "minimising is a pause";
    EXPECT_EQ(probe->resumed, 1) << "restoring is a resume";
}

}  // namespace
}  // namespace easel::test
