#include "platform/core/Input.h"

namespace easel {

void Input::RecentreJoystick() {
    joystick_ = {0, 0};
    recentreRequested_ = true;
}

void Input::FeedPointerDown(Vec2 pos, bool overInterface) {
    pressed_ = true;
    held_ = true;
    position_ = pos;
    overInterface_ = overInterface;
}

void Input::FeedPointerMove(Vec2 pos) { position_ = pos; }

void Input::FeedPointerUp(Vec2 pos) {
    position_ = pos;
    if (held_) released_ = true;
    held_ = false;
}

void Input::FeedKey(const std::string& key, bool down) {
    if (down) {
        if (keys_.insert(key).second) keysDown_.insert(key);
    } else {
        keys_.erase(key);
    }
}

void Input::FeedJoystick(Vec2 axes) {
    const float len = glm::length(axes);
    joystick_ = len > 1.0f ? axes / len : axes;
}

void Input::EndFrame() {
    pressed_ = false;
    released_ = false;
    recentreRequested_ = false;
    keysDown_.clear();
    if (!held_) overInterface_ = false;
}

}  // namespace easel
