#include "platform/render/MeshRenderer.h"

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
    static const Material kWhite{};
    if (materials.empty()) return kWhite;
    const std::size_t i = submesh < 0 ? 0 : static_cast<std::size_t>(submesh);
    return i < materials.size() ? materials[i] : materials.back();
}

static TypeRegistrar reg([] {
    RegisterStruct<Material>("Material");
    Fields<Material>()
        .Field("color", &Material::color)
        .Field("unlit", &Material::unlit)
        .Field("emission", &Material::emission);
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    Fields<MeshRenderer>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
});

}  // namespace easel
