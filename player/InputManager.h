#pragma once
// Tracks the primary pointer as one of three states, every frame: pressed this frame gives
// MouseDown, else held gives MouseHold, else released this frame gives MouseUp, otherwise
// the state stays. A singleton; a second copy removes only its own behaviour.
#include "platform/core/Behaviour.h"

namespace easel::game {

enum class InputState : int { MouseUp = 0, MouseDown = 1, MouseHold = 2 };

class InputManager : public Behaviour {
public:
    static inline Ref<InputManager> instance;
    InputState inputState = InputState::MouseUp;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace easel::game
