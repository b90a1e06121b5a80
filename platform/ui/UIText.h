#pragma once
// A text in an interface rectangle: fontSize canvas units per line, aligned in the element's
// rectangle; lines break at '\n' only. Disabling the component hides the text alone.
// raycastTarget makes the text catch presses (off by default, so labels never block).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/TextAlignment.h"

namespace easel {

class UIText final : public Component {
public:
    std::string text;
    float fontSize = 48;  // canvas units per line
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;  // kept for content that sets it; every text is drawn in the one bold face
    bool raycastTarget = false;
};

}  // namespace easel
