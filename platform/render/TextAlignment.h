#pragma once
// Where a text sits in its rectangle (interface texts) or around its origin (world texts).
#include <string_view>

namespace easel {

enum class TextAlignment : int {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// -1 left / bottom, 0 centre, +1 right / top.
inline int HorizontalOf(TextAlignment a) { return static_cast<int>(a) % 3 - 1; }
inline int VerticalOf(TextAlignment a) { return 1 - static_cast<int>(a) / 3; }

}  // namespace easel
