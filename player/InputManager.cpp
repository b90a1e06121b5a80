/*
 * Keeps one shared instance that turns the engine's pointer input into a lasting state.
 */
#include "player/InputManager.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

void InputManager::Awake() {
    Engine::Current()->settings().targetFrameRate = 60;
    if (instance && instance.get() != this) {
        Destroy(this);
        return;
    }
    instance = this;
    inputState = InputState::MouseUp;
}

void InputManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving instance.
    if (instance.get() == this) instance.reset();
}

void InputManager::Update() {
    const Input& in = Engine::Current()->input();
    // The press is tested first, so a frame that reports both pressed and held gives MouseDown.
    if (in.pointerPressed()) inputState = InputState::MouseDown;
    else if (in.pointerHeld()) inputState = InputState::MouseHold;
    else if (in.pointerReleased()) inputState = InputState::MouseUp;
}

static TypeRegistrar reg([] { TypeRegistry::Register<InputManager>("InputManager"); });

}  // namespace easel::game
