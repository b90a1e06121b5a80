#include "platform/ui/UIText.h"

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
static TypeRegistrar reg([] {
    TypeRegistry::Register<UIText>("UIText");
    Fields<UIText>()
        .Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment)
        .Field("bold", &UIText::bold)
        .Field("raycastTarget", &UIText::raycastTarget);
});
}  // namespace easel
