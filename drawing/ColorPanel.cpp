/*
 * Clears the value meter as a colour panel comes and goes, and skips the reset when there is no
 * meter.
 */
#include "drawing/ColorPanel.h"

#include "drawing/MoneyUIPanel.h"
#include "platform/core/TypeRegistry.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<ColorPanel, Behaviour>("ColorPanel");
    TypeRegistry::Operation<ColorPanel>("Wait", &ColorPanel::Wait);
});

void ColorPanel::Start() {
    if (MoneyUIPanel::instance) MoneyUIPanel::instance->ValueRestart();
}

// The delayed call names its method by string, which has to match the name registered above.
void ColorPanel::OnEnable() { Invoke("Wait", kStarsRestartDelay); }

void ColorPanel::Wait() {
    if (MoneyUIPanel::instance) MoneyUIPanel::instance->StarsValueRestart();
}

void ColorPanel::OnDisable() {
    if (MoneyUIPanel::instance) MoneyUIPanel::instance->ValueRestart();
}

}  // namespace easel::game
