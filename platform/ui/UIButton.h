#pragma once
// A pressable interface element. A press that starts and ends over the button (or any of
// its children) while it is interactable clicks it: each binding of onClick calls, by name,
// an operation of a component on a named object (TypeRegistry::Call), then each listener
// added from code runs. While not interactable the button is greyed (disabledColor) and a
// press on it is swallowed without a click.
//
// The button tints the UIImage on its own object: normalColor, pressedColor while held,
// disabledColor while not interactable (the image's own colour is multiplied by the tint).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/BoundArgument.h"

namespace easel {

// One authored click binding. `target` names the object (searched in the button's scene,
// then the active and persistent scenes, hidden objects included; empty: the button's own
// object); `component` names the registered component type to call on (empty: the first
// component whose type has the operation); `argument` is passed to operations that take one.
struct ButtonBinding {
    std::string target;
    std::string component;
    std::string operation;
    BoundArgument argument;
};

class UIButton final : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.75f};
    std::vector<ButtonBinding> onClick;
    // The sound clip of a click (SoundPlayer.h); empty for a silent button.
    std::string clickSound = "tap";

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // Runs the click now as if pressed (false when not interactable or hidden). Bindings whose
    // target or operation is missing write a warning and are skipped.
    bool Click();
    // The button whose click is running, for operations that take "the pressed button".
    static UIButton* Current();

    // The tint the button shows now.
    Color currentTint() const;
    bool pressed() const { return pressed_; }
    void SetPressed(bool on) { pressed_ = on; }

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace easel
