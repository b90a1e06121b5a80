#pragma once
// The level's canvases, for the parts that show and hide them: hiding joystickCanvas stops
// the player (the joystick reads nothing while it is hidden).
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace easel::game {

class CanvasManager : public Behaviour {
public:
    static inline Ref<CanvasManager> Instance;

    // All authored.
    Ref<GameObject> joystickCanvas;     // the on-screen joystick
    Ref<GameObject> drawButtonCanvas;   // the colour panel of the draw area
    Ref<GameObject> informationCanvas;  // the new-colour announcement
    Ref<GameObject> offerCanvas;        // the VIP offer
    Ref<GameObject> mainCanvas;         // not used by the code
    Ref<GameObject> moneyCanvas;        // not used by the code

    // A second copy removes its own scene object.
    void Awake() override;
};

}  // namespace easel::game
