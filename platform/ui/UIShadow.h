#pragma once
// A drop shadow under the image and text of its object: the same shapes, in effectColor,
// moved by effectDistance canvas units (x right, y up). Switched by enabling the component.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class UIShadow final : public Component {
public:
    Color effectColor{0, 0, 0, 0.35f};
    Vec2 effectDistance{0, -8};
};

}  // namespace easel
