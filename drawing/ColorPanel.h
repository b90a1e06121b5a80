#pragma once
// A row of colour buttons on the draw canvas. Showing and hiding it clears the value meter
// around every drawing turn: values before its first frame and whenever it is hidden, stars
// 0.25 s after it is shown.
#include "platform/core/Behaviour.h"

namespace easel::game {

class ColorPanel : public Behaviour {
public:
    static constexpr float kStarsRestartDelay = 0.25f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Wait();
};

}  // namespace easel::game
