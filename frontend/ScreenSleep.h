#pragma once
// Keeps the desktop's screen saver from blanking the game's screen while
// EngineSettings::screenNeverSleeps is set, as a phone keeps its screen on during play.
// On X11 it resets the screen saver's idle timer every `intervalSeconds` of wall time;
// elsewhere (no X11 display) it does nothing.
namespace easel {

class ScreenSleep {
public:
    explicit ScreenSleep(double intervalSeconds = 20.0) : interval_(intervalSeconds) {}
    // Once a frame with the wall-clock time in seconds. Returns true when it reset the timer.
    bool Tick(bool neverSleep, double nowSeconds);
    int resets() const { return resets_; }

private:
    double interval_;
    double lastReset_ = -1e300;
    int resets_ = 0;
};

}  // namespace easel
