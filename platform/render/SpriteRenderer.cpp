/*
 * Joins a component list while the sprite is enabled and leaves it when disabled; the static
 * registrar makes the type and its four fields known by name, so renaming a string changes that
 * name.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Engine.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {
void SpriteRenderer::OnEnable() { JoinList(*this, listed_); }
void SpriteRenderer::OnDisable() { listed_.Leave(); }

static TypeRegistrar reg([] {
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
    Fields<SpriteRenderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("faceCamera", &SpriteRenderer::faceCamera)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
});
}  // namespace easel
