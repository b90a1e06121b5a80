#pragma once
// A sphere collider of `radius` around `center`. Under a non-uniform scale the radius takes
// the largest scale axis, so the sphere always covers the scaled shape.
#include "platform/physics/Collider.h"

namespace easel {

class SphereCollider final : public Collider {
public:
    // Local units, > 0 (smaller values are raised to 0.001).
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }

    void AppendOutline(DebugLines& out, const Color& color) const override;
    static void DeclareFields();

protected:
    ShapeParams shapeParams() const override { return {{radius_, 0, 0, 0}}; }
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace easel
