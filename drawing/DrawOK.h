#pragma once
// The OK button of the draw canvas: restarts the meter's stars, then asks the draw area whose
// turn is running to finish it (which it does only with more than four pixels laid).
#include "platform/core/Behaviour.h"

namespace easel::game {

class DrawArea;

class DrawOK : public Behaviour {
public:
    Ref<DrawArea> drawArea;  // set by the area when its turn starts

    void OKDraw();
};

}  // namespace easel::game
