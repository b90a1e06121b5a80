#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

MeshRenderer::~MeshRenderer() {
    // Where OnDisable was not delivered (a scene torn down with its objects): the transform is
    // its object's first component and goes last, so it is still there to be told.
    if (watched_) watched_->RemoveWatcher(&watch_);
}

// Setting what is already there is no change: the renderer's instance stands.
void MeshRenderer::SetMesh(PrimitiveMesh mesh) {
    if (mesh_ == mesh) return;
    mesh_ = mesh;
    Changed();
}

void MeshRenderer::SetMaterials(std::vector<Material> materials) {
    if (materials_ == materials) return;
    materials_ = std::move(materials);
    Changed();
}

void MeshRenderer::SetMaterial(int index, const Material& material) {
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    if (i < materials_.size() && materials_[i] == material) return;
    if (materials_.size() <= i) materials_.resize(i + 1);
    materials_[i] = material;
    Changed();
}

void MeshRenderer::SetColor(const Color& c) {
    if (!materials_.empty() && materials_.front().color == c) return;
    if (materials_.empty()) materials_.emplace_back();
    materials_.front().color = c;
    Changed();
}

void MeshRenderer::SetCastShadows(bool on) {
    if (castShadows_ == on) return;
    castShadows_ = on;
    Changed();
}

void MeshRenderer::SetReceiveShadows(bool on) {
    if (receiveShadows_ == on) return;
    receiveShadows_ = on;
    Changed();
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
    static const Material kWhite{};
    if (materials_.empty()) return kWhite;
    const std::size_t i = submesh < 0 ? 0 : static_cast<std::size_t>(submesh);
    return i < materials_.size() ? materials_[i] : materials_.back();
}

void MeshRenderer::OnEnable() {
    // Pose changes renew the entry's stamp for the frames' gather; an engine that draws no
    // frames has nobody to tell, and a walking character's every part would tell it.
    if (DrawsFrames(gameObject())) {
        watch_.owner = this;
        watched_ = &transform();
        watched_->AddWatcher(&watch_);
    }
    JoinList(*this, listed_);
}

void MeshRenderer::OnDisable() {
    listed_.Leave();
    if (watched_) watched_->RemoveWatcher(&watch_);
    watched_ = nullptr;
}

void RegisterMeshRendererFields() {
    Fields<MeshRenderer>()
        .Field("mesh", &MeshRenderer::mesh_)
        .Field("materials", &MeshRenderer::materials_)
        .Field("castShadows", &MeshRenderer::castShadows_)
        .Field("receiveShadows", &MeshRenderer::receiveShadows_);
}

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
    RegisterMeshRendererFields();
});

}  // namespace easel
