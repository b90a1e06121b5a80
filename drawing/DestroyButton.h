#pragma once
// The erase button of the draw canvas. It comes alive when the painting gets its fifth pixel
// (ButtonActivated); pressing it (AllDrawDestroy) wipes the painting: the meter and the
// painting's value restart, the ink is refilled (halved in a spray area), every pixel goes
// back to the pool and every stroke record is removed. The button stays active; the painting
// activates it again at its next fifth pixel.
#include "platform/core/Behaviour.h"

namespace easel::game {

class DrawLine;
class StackBox;

class DestroyButton : public Behaviour {
public:
    Ref<DrawLine> drawLine;    // found when the button is activated
    Ref<StackBox> DBstackBox;  // the painting it works on; set by the painting

    void ButtonActivated();
    void AllDrawDestroy();
};

}  // namespace easel::game
