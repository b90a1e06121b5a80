#pragma once
// Delivers the pointer and the keys to the interface at the start of every frame, before any
// behaviour runs:
//  - a press over an interface element that catches presses (a button, an image or text
//    with raycastTarget) is marked as over the interface (Input::pointerOverInterface), so
//    the joystick and the drawing ignore it; releasing it over the same button clicks it;
//  - any other press inside a shown FloatingJoystick's area starts that joystick, whose
//    axes are then fed to Input every frame of the drag, and 0 once when it ends;
//  - Input::RecentreJoystick (the game's recentre) recentres the dragged joystick;
//  - arrow keys and W A S D drive the same axes while no joystick is dragged.
// Install it once per engine; the window front end does, and so can headless runs.
#include "platform/core/Engine.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UIButton.h"

namespace easel {

struct InterfaceHit {
    GameObject* element = nullptr;  // the topmost element that catches presses
    UIButton* button = nullptr;     // the button on it or its nearest parent, if any
    explicit operator bool() const { return element != nullptr; }
};

class InterfaceInput final : public System {
public:
    // Adds the system to the engine unless it is there already.
    static InterfaceInput& Install(Engine& engine);
    explicit InterfaceInput(Engine& engine);

    // The topmost element under a screen pixel (canvases in sort order, children over
    // parents), for the current screen size.
    InterfaceHit HitTest(Vec2 pixel) const;
    // What runs at the start of each frame; public for front ends that drive it themselves.
    void ProcessFrame();

    bool keysDriveJoystick = true;
    FloatingJoystick* activeJoystick() const { return joystick_.get(); }

    void PostUpdate(float dt) override;

private:
    void Queue();
    void FeedAxes(Vec2 axes);
    Engine& engine_;
    Ref<UIButton> pressedButton_;
    Ref<FloatingJoystick> joystick_;
    Vec2 lastFed_{0};
    bool keysDriving_ = false;
    bool queued_ = false;
};

}  // namespace easel
