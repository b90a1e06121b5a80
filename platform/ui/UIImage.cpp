/*
 * Registers the image component, its fields and the names of its fill methods; the image has no
 * behaviour of its own here, and hit testing reads its raycastTarget.
 */
#include "platform/ui/UIImage.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
static TypeRegistrar reg([] {
    // Pairs each value with its name, so a value added to FillMethod needs an entry here too.
    DeclareEnum<FillMethod>("FillMethod", {{FillMethod::None, "None"},
                                           {FillMethod::Horizontal, "Horizontal"},
                                           {FillMethod::Vertical, "Vertical"},
                                           {FillMethod::Radial, "Radial"}});
    TypeRegistry::Register<UIImage>("UIImage");
    Fields<UIImage>()
        .Field("color", &UIImage::color)
        .Field("sprite", &UIImage::sprite)
        .Field("cornerRadius", &UIImage::cornerRadius)
        .Field("fillMethod", &UIImage::fillMethod)
        .Field("fillOrigin", &UIImage::fillOrigin)
        .Field("fillClockwise", &UIImage::fillClockwise)
        .Field("fillAmount", &UIImage::fillAmount)
        .Field("preserveAspect", &UIImage::preserveAspect)
        .Field("raycastTarget", &UIImage::raycastTarget);
});
}  // namespace easel
