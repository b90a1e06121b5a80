#include "platform/render/WorldText.h"

#include "platform/core/Engine.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
void WorldText::OnEnable() { JoinList(*this, listed_); }
void WorldText::OnDisable() { listed_.Leave(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<WorldText>("WorldText");
    Fields<WorldText>()
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("fontSize", &WorldText::fontSize)
        .Field("alignment", &WorldText::alignment)
        .Field("faceCamera", &WorldText::faceCamera)
        .Field("outlineColor", &WorldText::outlineColor)
        .Field("outlineWidth", &WorldText::outlineWidth);
});
}  // namespace easel
