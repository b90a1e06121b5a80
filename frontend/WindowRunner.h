#pragma once
// The game in a window: a portrait, phone-shaped GLFW window (resizable) running the
// engine's frame loop at settings().targetFrameRate. Each frame it feeds the mouse (as the
// finger) and the keys into Input, keeps Input::screenSize at the framebuffer size, runs
// Engine::Step, plays sounds and draws. Closing the window, or reaching the frame or time
// limit, quits as an application does (Engine::Quit, so the quit broadcast runs). Losing the
// window's focus is the application losing focus (Engine::BroadcastFocus) and minimising it
// is a pause, restoring it a resume (Engine::BroadcastPause): the persister saves on both.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frontend/RenderQuality.h"

namespace easel {

class Engine;
class LocalAdvertisingClient;

struct WindowOptions {
    int width = 540;    // window size in screen coordinates
    int height = 1170;
    std::string title = "Easel";
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;       // stop after this much game time
    // Written (PNG) from the last frame before quitting. With a screenshot the frames are
    // stepped by exactly 1 / targetFrameRate, so the picture does not depend on the machine.
    std::string screenshot;
    bool fixedStep = false;  // step 1 / targetFrameRate whatever the wall clock says
    bool visible = true;
    // Draws the test adverts of the local advertising client (the one in Services, unless
    // one is given here) and lets the player close them.
    bool showTestAdverts = true;
    LocalAdvertisingClient* adverts = nullptr;
    // Draws the physics and navigation debug lines when the systems provide them.
    bool debugLines = false;
    // Render scale and shadow quality; parts left empty are chosen from the frame times.
    QualitySetting quality;
    bool stats = false;        // print the frame-time summary to standard output at the end
    bool showReadout = false;  // start with the F3 readout on
    // Asked once a frame; true closes the window as the user would (a quit signal).
    std::function<bool()> stopRequested;
};

// Returns 0 after a normal end, 1 when the window or the renderer could not start (the
// reason is written to the log).
int RunWindowed(Engine& engine, const WindowOptions& options);

// Draws the engine's current frame at width x height with no window or display (an EGL
// surfaceless context and an off-screen target) and writes it to `path` as a PNG, at
// `quality` (the best unless the command line fixed a part, as a window's screenshot). False
// with the reason when no such context can be had or the file cannot be written.
bool SaveOffscreenScreenshot(Engine& engine, int width, int height, const std::string& path, std::string* error,
                             const RenderQuality& quality = {});

// True when a window can be opened here (an X or Wayland display is set).
bool DisplayAvailable();

}  // namespace easel
