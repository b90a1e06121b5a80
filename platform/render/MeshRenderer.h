#pragma once
// Draws one of the built-in primitive meshes (PrimitiveMesh.h) at its object's transform.
// materials[i] colours submesh i (the last material serves the submeshes after it); a
// renderer with no material draws white. Disabling the renderer (SetEnabled(false)) or
// hiding its object stops the drawing; everything else about the object keeps working.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace easel {

class MeshRenderer final : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    bool receiveShadows = true;

    // The first material, created when the list is empty.
    Material& material();
    // The material that colours submesh `index`; a white default when there is none.
    const Material& MaterialFor(int submesh) const;
    // Shorthand for material().color.
    void SetColor(const Color& c) { material().color = c; }
    Color color() const { return MaterialFor(0).color; }

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel
