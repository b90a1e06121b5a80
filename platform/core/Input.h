#pragma once
// What the player's finger and keys are doing this frame. The window front end, tests and
// bots feed it through the Feed* calls; the engine clears the per-frame edges after each frame.
// Screen positions are in pixels with (0, 0) at the bottom left, as the interface uses.
//
// A frame shows at most one press of the finger, and a release only before its press's frame
// ends or in a later one: a press fed after this frame's press or release (a second drag begun
// within the frame the first ended) waits, with whatever is fed after it, for the next frame.
// So every press and release reaches the game, in the order fed, and readers that handle the
// press before the release (the interface, the joystick) never see a release that is older
// than the press.
#include <deque>
#include <string>
#include <unordered_set>

#include "platform/core/MathTypes.h"

namespace easel {

// Key names are lower-case words: "a".."z", "0".."9", "left", "right", "up", "down",
// "space", "escape", "enter".
class Input {
public:
    // Primary pointer.
    bool pointerPressed() const { return pressed_; }    // went down this frame
    bool pointerHeld() const { return held_; }          // is down
    bool pointerReleased() const { return released_; }  // went up this frame
    Vec2 pointerPosition() const { return position_; }
    // True when this frame's press landed on an interface element (a button or a blocking
    // panel): such presses do not reach the joystick or the drawing.
    bool pointerOverInterface() const { return overInterface_; }

    bool GetKey(const std::string& key) const { return keys_.count(key) > 0; }
    bool GetKeyDown(const std::string& key) const { return keysDown_.count(key) > 0; }

    // The on-screen joystick: axes in -1..1. Its look (where it shows) belongs to the front end.
    float joystickHorizontal() const { return joystick_.x; }
    float joystickVertical() const { return joystick_.y; }
    Vec2 joystickAxes() const { return joystick_; }
    // Centres the stick: axes read 0 until the next drag moves it again.
    void RecentreJoystick();
    bool joystickRecentreRequested() const { return recentreRequested_; }

    // Feeding.
    void FeedPointerDown(Vec2 pos, bool overInterface = false);
    void FeedPointerMove(Vec2 pos);
    void FeedPointerUp(Vec2 pos);
    void FeedKey(const std::string& key, bool down);
    // Axes are clamped to the unit disc.
    void FeedJoystick(Vec2 axes);
    void SetPointerOverInterface(bool over) { overInterface_ = over; }
    // Called by the engine at the end of each frame: clears the edges and brings in what waits.
    void EndFrame();
    // Finger events fed but kept for a later frame.
    std::size_t pointerEventsWaiting() const { return waiting_.size(); }

    Vec2 screenSize{540, 1170};

private:
    enum class PointerEventKind { Down, Move, Up };
    struct PointerEvent {
        PointerEventKind kind;
        Vec2 position;
        bool overInterface;
    };
    // False when the event must wait for a later frame.
    bool Apply(const PointerEvent& e);

    std::deque<PointerEvent> waiting_;
    bool pressed_ = false, held_ = false, released_ = false, overInterface_ = false;
    Vec2 position_{0, 0};
    Vec2 joystick_{0, 0};
    bool recentreRequested_ = false;
    std::unordered_set<std::string> keys_, keysDown_;
};

}  // namespace easel
