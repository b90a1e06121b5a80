#pragma once
// Tween shorthands for interface images, beside the transform ones of platform/core/TweenShortcuts.h.
#include "platform/core/TweenShortcuts.h"

namespace easel {

class UIImage;

// An interface image's fill amount (0..1) and colour; the tween is bound to the image.
Tween DoFillAmount(UIImage& image, float to, float duration);
Tween DoColor(UIImage& image, const Color& to, float duration);

}  // namespace easel
