/*
 * Registers the text component and its fields by name, together with the names of the alignment
 * values that one of those fields holds.
 */
#include "platform/ui/UIText.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
static TypeRegistrar reg([] {
    // Each value is paired with its name explicitly, so reordering the enum does not shift the
    // names; a new value needs its own pair.
    DeclareEnum<TextAlignment>("TextAlignment", {{TextAlignment::UpperLeft, "UpperLeft"},
                                                 {TextAlignment::UpperCenter, "UpperCenter"},
                                                 {TextAlignment::UpperRight, "UpperRight"},
                                                 {TextAlignment::MiddleLeft, "MiddleLeft"},
                                                 {TextAlignment::MiddleCenter, "MiddleCenter"},
                                                 {TextAlignment::MiddleRight, "MiddleRight"},
                                                 {TextAlignment::LowerLeft, "LowerLeft"},
                                                 {TextAlignment::LowerCenter, "LowerCenter"},
                                                 {TextAlignment::LowerRight, "LowerRight"}});
    TypeRegistry::Register<UIText>("UIText");
    // The names are strings apart from the members, so renaming a member does not change the
    // registered name.
    Fields<UIText>()
        .Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment)
        .Field("bold", &UIText::bold)
        .Field("raycastTarget", &UIText::raycastTarget);
});
}  // namespace easel
