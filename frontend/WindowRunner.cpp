/*
 * Runs the engine in a GLFW window, and can also draw one picture without a window. In the
 * windowed loop each turn waits for its start time, polls events, steps the engine, syncs the
 * audio, renders, takes a screenshot if one is due, swaps the buffers and records the timings.
 * GLFW callbacks reach the engine through a WindowState stored as the window's user pointer, and
 * they fire during polling, so input arrives before the step that uses it. Timings feed the
 * automatic quality, whose choice applies from the next frame.
 */
#include "frontend/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "frontend/AudioDevice.h"
#include "frontend/FrameTimes.h"
#include "frontend/Gl.h"
#include "frontend/GlWindow.h"
#include "frontend/Renderer.h"
#include "frontend/ScreenSleep.h"
#include "frontend/TestAdvertOverlay.h"
#include "frontend/VirtualDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/InterfaceInput.h"

namespace easel {
namespace {

struct WindowState {
    Engine* engine = nullptr;
    TestAdvertOverlay* adverts = nullptr;
    bool pointerToAdvert = false;  // the current press belongs to the advert panel
    bool showReadout = false;
};

// Letters and digits share one static buffer that the next such call overwrites, so use the name
// at once and do not keep the pointer. Null means the key is not passed to the game.
const char* KeyName(int key) {
    static char letter[2] = {0, 0};
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        letter[0] = static_cast<char>('a' + (key - GLFW_KEY_A));
        return letter;
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        letter[0] = static_cast<char>('0' + (key - GLFW_KEY_0));
        return letter;
    }
    switch (key) {
        case GLFW_KEY_LEFT: return "left";
        case GLFW_KEY_RIGHT: return "right";
        case GLFW_KEY_UP: return "up";
        case GLFW_KEY_DOWN: return "down";
        case GLFW_KEY_SPACE: return "space";
        case GLFW_KEY_ESCAPE: return "escape";
        case GLFW_KEY_ENTER: return "enter";
        default: return nullptr;
    }
}

// Cursor position in framebuffer pixels, (0, 0) at the bottom left.
Vec2 PointerPixel(GLFWwindow* w) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    // The cursor comes in window coordinates, which differ from pixels on scaled displays, with y
    // pointing down. In an 800 x 600 window with a 1600 x 1200 framebuffer, the cursor at (100,
    // 100) becomes (200, 1000).
    const float sx = ww > 0 ? static_cast<float>(fw) / ww : 1, sy = wh > 0 ? static_cast<float>(fh) / wh : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(fh) - static_cast<float>(y) * sy};
}

void OnMouseButton(GLFWwindow* w, int button, int action, int) {
    auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
    if (button != GLFW_MOUSE_BUTTON_LEFT || !st) return;
    const Vec2 p = PointerPixel(w);
    Input& in = st->engine->input();
    if (action == GLFW_PRESS) {
        // Adverts get the press first. When they take it, the flag keeps the moves and the release
        // of that press from the game too, which would otherwise see a release with no press
        // before it.
        if (st->adverts && st->adverts->HandlePress(p, in.screenSize)) {
            st->pointerToAdvert = true;
            return;
        }
        in.FeedPointerDown(p);
    } else if (action == GLFW_RELEASE) {
        if (st->pointerToAdvert) {
            st->pointerToAdvert = false;
            return;
        }
        in.FeedPointerUp(p);
    }
}

void OnCursor(GLFWwindow* w, double, double) {
    auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
    if (!st || st->pointerToAdvert) return;
    st->engine->input().FeedPointerMove(PointerPixel(w));
}

void OnKey(GLFWwindow* w, int key, int, int action, int) {
    auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
    // Auto-repeat is dropped, so a held key gives the game one down and one up.
    if (!st || action == GLFW_REPEAT) return;
    if (key == GLFW_KEY_F3) {
        if (action == GLFW_PRESS) st->showReadout = !st->showReadout;
        return;
    }
    if (const char* name = KeyName(key)) st->engine->input().FeedKey(name, action == GLFW_PRESS);
}

void OnFocus(GLFWwindow* w, int focused) {
    auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
    if (st) st->engine->BroadcastFocus(focused == GLFW_TRUE);
}

void OnIconify(GLFWwindow* w, int iconified) {
    auto* st = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
    if (st) st->engine->BroadcastPause(iconified == GLFW_TRUE);
}

// The F3 readout: a dark box at the left, under the top of the interface.
void PaintReadout(UiPainter& p, Vec2 screen, const std::vector<std::string>& lines) {
    const float px = std::max(14.0f, screen.y * 0.017f);
    const float lineH = px * 1.3f, w = px * 16.5f, h = lineH * static_cast<float>(lines.size()) + px * 0.6f;
    // The box hangs from 80 % of the screen height, y pointing up, and grows downwards with the
    // number of lines.
    const Vec2 min{px * 0.5f, screen.y * 0.80f - h};
    p.Rect(min, min + Vec2(w, h), {0, 0, 0, 0.6f}, px * 0.4f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float top = min.y + h - px * 0.3f - lineH * static_cast<float>(i);
        p.Text(lines[i], {min.x + px * 0.5f, top - lineH}, {min.x + w, top}, px, {1, 1, 1, 1}, TextAlignment::MiddleLeft);
    }
}

std::string QualityText(const AutoQuality& q) {
    return Describe(q.current()) + (q.fixed() ? " (fixed)" : " (automatic)");
}

}  // namespace

int RunWindowed(Engine& engine, const WindowOptions& options) {
    // Locals are destroyed in reverse order, so declaring the window before the renderer keeps the
    // window alive until the renderer is gone.
    GlWindow window;
    std::string error;
    if (!window.Open(options.width, options.height, options.title, options.visible, &error)) {
        Log::Error("window: " + error);
        return 1;
    }
    Renderer renderer;
    if (!renderer.Init(&error)) {
        Log::Error("renderer: " + error);
        return 1;
    }
    {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        Log::Info(std::string("window: ") + (name ? name : "unknown renderer") + ", " + std::to_string(samples) +
                  " samples per pixel");
    }
    AudioDevice audio;
    InterfaceInput::Install(engine);
    TestAdvertOverlay adverts(options.adverts);
    // A null advert pointer sends presses straight to the game when test adverts are not shown, in
    // line with the painting below.
    WindowState state{&engine, options.showTestAdverts ? &adverts : nullptr, false, options.showReadout};
    FrameTimes times;
    std::vector<std::string> readout;
    renderer.overlay = [&](UiPainter& p, Vec2 screen) {
        if (options.showTestAdverts) adverts.Paint(p, screen);
        if (state.showReadout && !readout.empty()) PaintReadout(p, screen, readout);
    };
    if (options.debugLines)
        renderer.debugLines = [&engine](std::vector<DebugLineVertex>& out) {
            auto append = [&out](const DebugLines& lines) {
                for (const DebugSegment& seg : lines.segments) {
                    out.push_back({seg.from, seg.color});
                    out.push_back({seg.to, seg.color});
                }
            };
            if (PhysicsWorld* physics = engine.GetSystem<PhysicsWorld>()) append(physics->ColliderLines());
            if (NavigationWorld* nav = engine.GetSystem<NavigationWorld>()) {
                append(nav->NavMeshLines());
                append(nav->AgentPathLines());
            }
        };
    GLFWwindow* w = window.handle();
    // GLFW stores only the pointer, so `state` has to stay alive as long as callbacks can fire.
    glfwSetWindowUserPointer(w, &state);
    glfwSetMouseButtonCallback(w, OnMouseButton);
    glfwSetCursorPosCallback(w, OnCursor);
    glfwSetKeyCallback(w, OnKey);
    glfwSetWindowFocusCallback(w, OnFocus);
    glfwSetWindowIconifyCallback(w, OnIconify);
    glfwSwapInterval(0);  // pacing is ours, at the target frame rate

    // A screenshot forces the fixed step, so the game time it shows does not depend on how fast
    // the machine draws. Fixed runs also skip the waiting below.
    const bool fixed = options.fixedStep || !options.screenshot.empty();
    AutoQuality quality(options.quality);
    renderer.quality = quality.current();
    using Clock = std::chrono::steady_clock;
    auto previousStart = Clock::now();
    auto due = previousStart;  // when the next frame is to start
    double nextReadout = 0;
    std::int64_t frames = 0;
    double gameSeconds = 0;
    int result = 0;
    ScreenSleep screenSleep;
    while (!glfwWindowShouldClose(w) && !engine.quitRequested()) {
        const int rate = engine.settings().targetFrameRate > 0 ? engine.settings().targetFrameRate : 60;
        const double frameTime = 1.0 / rate;
        if (!fixed) {
            // Frames start on a fixed beat, so that sleeping late once does not slow the
            // whole run; after a long frame the beat starts again from now.
            const auto now = Clock::now();
            // At 60 frames a second the frame time is about 16.7 ms. A beat 10 ms late is kept and
            // caught up by a shorter wait; one 40 ms late is dropped, which avoids a burst of
            // frames without pauses.
            if (due < now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime)))
                due = now;
            std::this_thread::sleep_until(due);
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime));
        }
        const auto start = Clock::now();
        const double interval = std::chrono::duration<double>(start - previousStart).count();
        previousStart = start;
        // The first frame has no frame before it to measure from, so it takes the nominal time.
        const double dt = fixed || frames == 0 ? frameTime : interval;

        glfwPollEvents();
        if (options.stopRequested && options.stopRequested()) break;
        screenSleep.Tick(engine.settings().screenNeverSleeps, glfwGetTime());
        int fw = 0, fh = 0;
        window.FramebufferSize(fw, fh);
        // A minimised window can report a size of zero. The input then keeps its last screen size
        // and rendering is skipped, while the engine goes on stepping.
        if (fw > 0 && fh > 0) engine.input().screenSize = {static_cast<float>(fw), static_cast<float>(fh)};

        engine.Step(static_cast<float>(dt));
        ++frames;
        gameSeconds += dt;
        audio.Sync(engine);
        if (fw > 0 && fh > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            renderer.Render(engine, fw, fh);
        }
        // A screenshot with no limit is taken of the first frame.
        const bool noLimit = !options.frames && !options.seconds;
        // Summed steps can land just under the limit through rounding. The small allowance keeps a
        // one-second run at 60 frames a second from needing a 61st frame.
        const bool done = (options.frames && frames >= *options.frames) ||
                          (options.seconds && gameSeconds + 1e-9 >= *options.seconds) ||
                          (noLimit && !options.screenshot.empty());
        // Read before the swap, because the back buffer's content is undefined afterwards.
        if (done && !options.screenshot.empty()) {
            if (SaveScreenshot(options.screenshot, fw, fh)) {
                Log::Info("screenshot written to " + options.screenshot);
            } else {
                Log::Error("could not write the screenshot " + options.screenshot);
                result = 1;
            }
        }
        glfwSwapBuffers(w);

        // Counted from after the wait, so this is the frame's own cost, including the swap, and
        // not the idle time.
        const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // On the first frame the interval would only measure the time since the loop was set up,
        // so the work time stands in for it.
        const double intervalMs = frames == 1 ? workMs : interval * 1000.0;
        times.Add(workMs, intervalMs, renderer.stats().drawCalls);
        if (quality.Observe(workMs, intervalMs)) renderer.quality = quality.current();
        const double wall = glfwGetTime();
        // Refreshed every half second so the figures can be read; nextReadout starts at 0, so the
        // first lines appear without delay.
        if (state.showReadout && wall >= nextReadout) {
            readout = ReadoutLines(times.Recent(), QualityText(quality));
            nextReadout = wall + 0.5;
        }
        if (done) break;
    }
    if (options.stats) std::fputs(RunSummaryText(times, QualityText(quality)).c_str(), stdout);
    engine.Quit();
    return result;
}

bool SaveOffscreenScreenshot(Engine& engine, int width, int height, const std::string& path, std::string* error,
                             const RenderQuality& quality) {
    // Fills the optional error text and returns false, so each failing step below can leave in one
    // statement.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The context comes first because the renderer and the target need it, both while they are
    // created and while they are destroyed.
    SurfacelessContext context;
    std::string why;
    if (!context.Open(&why)) return fail("no off-screen OpenGL ES context: " + why);
    Renderer renderer;
    if (!renderer.Init(&why)) return fail("renderer: " + why);
    OffscreenTarget target;
    if (!target.Create(width, height)) return fail("no off-screen target of " + std::to_string(width) + " x " +
                                                   std::to_string(height));
    // Both the renderer's output and the pixels read back go through this binding. The engine is
    // not stepped here: the picture shows the scene as the caller left it.
    target.Bind();
    renderer.quality = quality;
    renderer.Render(engine, width, height);
    if (!SaveScreenshot(path, width, height)) return fail("could not write the screenshot " + path);
    return true;
}

}  // namespace easel
