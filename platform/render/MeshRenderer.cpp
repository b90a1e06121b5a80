#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"

#include "platform/data/Fields.h"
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

void MeshRenderer::OnEnable() { JoinList(*this, listed_); }
void MeshRenderer::OnDisable() { listed_.Leave(); }

static TypeRegistrar reg([] {
    // Content files name primitives ("mesh": "Box") rather than numbering them.
    DeclareEnum<PrimitiveMesh>("PrimitiveMesh", {{PrimitiveMesh::Box, "Box"},
                                                 {PrimitiveMesh::RoundedBox, "RoundedBox"},
                                                 {PrimitiveMesh::Cylinder, "Cylinder"},
                                                 {PrimitiveMesh::Sphere, "Sphere"},
                                                 {PrimitiveMesh::Capsule, "Capsule"},
                                                 {PrimitiveMesh::Plane, "Plane"},
                                                 {PrimitiveMesh::Quad, "Quad"},
                                                 {PrimitiveMesh::Cone, "Cone"}});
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
