#pragma once
// A box collider: `size` (full edge lengths, local units) around `center`.
#include "platform/physics/Collider.h"

namespace easel {

class BoxCollider final : public Collider {
public:
    // > 0 on each axis; smaller values are raised to 0.001.
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s) {
        size_ = s;
        ShapeChanged();
    }

    void AppendOutline(DebugLines& out, const Color& color) const override;
    static void DeclareFields();

protected:
    ShapeParams shapeParams() const override { return {{size_.x, size_.y, size_.z, 0}}; }
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace easel
