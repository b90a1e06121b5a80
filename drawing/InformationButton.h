#pragma once
// On the information canvas that announces a newly given colour: the guide colours its image;
// closing the canvas opens the draw area whose unlock was waiting for it.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class DrawAreaParent;

class InformationButton : public Behaviour {
public:
    Ref<GameObject> image;               // shows the announced colour; authored
    Ref<DrawAreaParent> drawAreaParent;  // the area waiting for the canvas to close

    void InformationColorChange(const Color& _color);
    // Bound to the close control: hides the canvas, shows the joystick again and opens the
    // waiting area.
    void CanvasClose();
};

}  // namespace easel::game
