#pragma once
// A coloured rectangle, optionally showing an icon (Icons.h) and rounded by cornerRadius
// canvas units, filled to fillAmount (0..1) by fillMethod: Horizontal from the left
// (fillOrigin 0) or the right (1), Vertical from the bottom (0) or the top (1), Radial
// clockwise from the top (fillClockwise false: anticlockwise). raycastTarget makes the
// image catch presses, so that a panel stops the joystick and the drawing behind it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

enum class FillMethod : int { None = 0, Horizontal, Vertical, Radial };

class UIImage final : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // icon name; empty for a plain (rounded) rectangle
    float cornerRadius = 0;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // clamped to 0..1 when drawn
    bool preserveAspect = true;  // icons keep their square shape inside the rectangle
    bool raycastTarget = true;
};

}  // namespace easel
