/*
 * Moves a label up from its starting height, fades its texts and finally destroys its object.
 * Everything is computed from the age, so frame rate does not change the path.
 */
#include "customers/FloatingLabel.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/Fields.h"
#include "platform/render/WorldText.h"

namespace easel::game {

std::string PlusCoins(int coins) {
    // Appended, not "+" + ...: GCC 12 at -O3 warns falsely on a one-letter literal + string.
    std::string text = "+";
    text += std::to_string(coins);
    text += '$';
    return text;
}

void FloatingLabel::Start() { startY_ = transform().position().y; }

void FloatingLabel::Update() {
    age_ += Time::deltaTime();
    // The lower bound keeps a zero duration from dividing by zero.
    const float t = std::clamp(age_ / std::max(seconds, 1e-3f), 0.0f, 1.0f);
    Vec3 p = transform().position();
    // Quick at first, slowing at the top.
    p.y = startY_ + riseHeight * (1 - (1 - t) * (1 - t));
    transform().SetPosition(p);
    // Full until two thirds, then falling evenly to zero: at t = 5/6 it is 0.5.
    const float alpha = t < 2.0f / 3.0f ? 1.0f : (1 - t) * 3;
    for (WorldText* text : gameObject().GetComponentsInChildren<WorldText>()) {
        text->color.a = alpha;
        // Taking the minimum keeps an outline authored fainter than the text from brightening.
        text->outlineColor.a = std::min(text->outlineColor.a, alpha);
    }
    if (t >= 1) Destroy(&gameObject());
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<FloatingLabel>("FloatingLabel");
    Fields<FloatingLabel>().Field("riseHeight", &FloatingLabel::riseHeight).Field("seconds", &FloatingLabel::seconds);
});

}  // namespace easel::game
