#pragma once
// Finding an X display for the window: the one in DISPLAY, or a virtual one (Xvfb) that
// this process starts and stops, so that tests and benchmarks can draw on machines with
// no screen.
#include <string>

namespace easel {

// True when DISPLAY is set or WAYLAND_DISPLAY is (the window can open).
bool DisplayAvailable();

// Starts `Xvfb :N` on a free display number when no display is set and Xvfb is installed,
// and points DISPLAY at it for this process; stops it again when destroyed.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // True when a display is available afterwards (already there or started). `width` and
    // `height` size the virtual screen.
    bool Ensure(int width = 1280, int height = 1440);
    bool started() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

private:
    int pid_ = -1;
    std::string error_;
};

}  // namespace easel
