#pragma once
// Draws one of the built-in primitive meshes (PrimitiveMesh.h) at its object's transform.
// Material i colours submesh i (the last material serves the submeshes after it); a renderer
// with no material draws white. Disabling the renderer (SetEnabled(false)) or hiding its object
// stops the drawing; everything else about the object keeps working.
//
// What it draws changes only through its setters and its transform: while enabled, either
// renews its stamp in the engine's list of mesh renderers (ComponentList.h), which is how the
// window's renderer knows to redo its instance and need not look at the others. In an engine
// that draws no frames (EngineSettings::drawsFrames) transform changes are not followed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace easel {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    PrimitiveMesh mesh() const { return mesh_; }
    void SetMesh(PrimitiveMesh mesh);
    const std::vector<Material>& materials() const { return materials_; }
    void SetMaterials(std::vector<Material> materials);
    // Sets material `index`, adding white ones before it where the list is shorter.
    void SetMaterial(int index, const Material& material);
    // The material that colours submesh `index`; a white default when there is none.
    const Material& MaterialFor(int submesh) const;
    // The first material (white when there is none).
    const Material& material() const { return MaterialFor(0); }
    // The first material's colour (made when the list is empty).
    void SetColor(const Color& c);
    Color color() const { return MaterialFor(0).color; }
    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool on);
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterMeshRendererFields();
    void Changed() { listed_.Touch(); }

    // Told when the world pose of the object (or of a parent) changes, while enabled.
    struct PoseWatch final : TransformWatcher {
        MeshRenderer* owner = nullptr;
        void OnWorldPoseChanged() override { owner->Changed(); }
    };

    PrimitiveMesh mesh_ = PrimitiveMesh::Box;
    std::vector<Material> materials_ = std::vector<Material>(1);  // one default look; no initializer list (GCC 12 -O3 warns falsely on it)
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    ListEntry listed_;
    PoseWatch watch_;
    Transform* watched_ = nullptr;  // the transform watch_ is added to, while enabled
};

}  // namespace easel
