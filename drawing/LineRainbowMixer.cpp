/*
 * Recolours a line on the fixed step, counting a timer down and moving to the next of four colours
 * whenever it runs out.
 */
#include "drawing/LineRainbowMixer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LineRenderer.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<LineRainbowMixer, Behaviour>("LineRainbowMixer"); });

void LineRainbowMixer::Start() {
    lineRenderer = gameObject().GetComponent<LineRenderer>();
    rainbowColors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1},
                     Color{0, 1, 0, 1}};
}

void LineRainbowMixer::FixedUpdate() {
    rainbowTimer -= Time::fixedDeltaTime();
    if (rainbowTimer > 0) return;
    if (lineRenderer) {
        Gradient g;
        // A single colour key makes the whole line one colour.
        g.SetKeys({{rainbowColors[static_cast<std::size_t>(rainbowColorsNumber)], 0}}, {{1, 0}});
        lineRenderer->colorGradient = g;
    }
    // Set to the full span, not topped up, so any overshoot is dropped.
    rainbowTimer = rainbowTimerStart;
    rainbowColorsNumber = (rainbowColorsNumber + 1) % static_cast<int>(rainbowColors.size());
}

}  // namespace easel::game
