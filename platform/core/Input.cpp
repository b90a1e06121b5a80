/*
 * Turns fed input into per-frame state. Pointer events go through Apply or queue behind those
 * already waiting. EndFrame clears the edges, then replays the queue until Apply refuses one
 * again.
 */
#include "platform/core/Input.h"

namespace easel {

void Input::RecentreJoystick() {
    joystick_ = {0, 0};
    recentreRequested_ = true;
}

bool Input::Apply(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEventKind::Down:
            if (pressed_ || released_) return false;
            pressed_ = true;
            held_ = true;
            position_ = e.position;
            overInterface_ = e.overInterface;
            return true;
        case PointerEventKind::Move:
            position_ = e.position;
            return true;
        case PointerEventKind::Up:
            position_ = e.position;
            if (held_) released_ = true;
            held_ = false;
            return true;
    }
    return true;
}

void Input::FeedPointerDown(Vec2 pos, bool overInterface) {
    const PointerEvent e{PointerEventKind::Down, pos, overInterface};
    // Testing the queue first keeps the order: a later move or release cannot overtake a waiting
    // press.
    if (!waiting_.empty() || !Apply(e)) waiting_.push_back(e);
}

void Input::FeedPointerMove(Vec2 pos) {
    const PointerEvent e{PointerEventKind::Move, pos, false};
    if (!waiting_.empty() || !Apply(e)) waiting_.push_back(e);
}

void Input::FeedPointerUp(Vec2 pos) {
    const PointerEvent e{PointerEventKind::Up, pos, false};
    if (!waiting_.empty() || !Apply(e)) waiting_.push_back(e);
}

void Input::FeedKey(const std::string& key, bool down) {
    if (down) {
        // A repeated down inserts nothing, so a held key gives no second edge.
        if (keys_.insert(key).second) keysDown_.insert(key);
    } else {
        // keysDown_ keeps the key until EndFrame, so a tap within one frame still shows.
        keys_.erase(key);
    }
}

void Input::FeedJoystick(Vec2 axes) {
    const float len = glm::length(axes);
    // (3, 4) has length 5 and becomes (0.6, 0.8).
    joystick_ = len > 1.0f ? axes / len : axes;
}

void Input::EndFrame() {
    pressed_ = false;
    released_ = false;
    recentreRequested_ = false;
    keysDown_.clear();
    // Must precede the replay, where a waiting press sets its own flag.
    if (!held_) overInterface_ = false;
    while (!waiting_.empty() && Apply(waiting_.front())) waiting_.pop_front();
}

}  // namespace easel
