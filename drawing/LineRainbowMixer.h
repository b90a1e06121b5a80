#pragma once
// Added to the line of a rainbow stroke: the line keeps its template colour for its first
// rainbowTimerStart seconds, then shows red, blue, yellow, green, red ... one colour at a
// time, changing every rainbowTimerStart seconds, each line on its own clock.
#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel {
class LineRenderer;
}

namespace easel::game {

class LineRainbowMixer : public Behaviour {
public:
    Ref<LineRenderer> lineRenderer;  // the line it colours, taken before the first frame
    std::array<Color, 4> rainbowColors{};
    int rainbowColorsNumber = 0;     // index of the next colour
    float rainbowTimer = 0.5f, rainbowTimerStart = 0.5f;  // seconds

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace easel::game
