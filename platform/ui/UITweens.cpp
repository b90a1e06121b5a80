/*
 * Builds tweens that read and write one member of an image through a pair of small functions.
 */
#include "platform/ui/UITweens.h"

#include "platform/ui/UIImage.h"

namespace easel {

Tween DoFillAmount(UIImage& image, float to, float d) {
    UIImage* p = &image;
    // Both functions hold a raw pointer, so the tween must not run past the image's life; p is
    // also passed as its target.
    return Tweens().To(p, [p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, to, d);
}
Tween DoColor(UIImage& image, const Color& to, float d) {
    UIImage* p = &image;
    return Tweens().To(p, [p] { return p->color; }, [p](const Color& c) { p->color = c; }, to, d);
}

}  // namespace easel
