#pragma once
// A capsule collider: a cylinder with two half-sphere caps along one local axis. `height` is
// the whole length including the caps; a height below 2 * radius makes a sphere. The radius
// scales with the larger of the two cross axes, the height with the capsule's own axis.
#include "platform/physics/Collider.h"

namespace easel {

class CapsuleCollider final : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;  // local units, > 0
    float height = 2.0f;  // local units, whole length with the caps
    Direction direction = Direction::Y;

    void AppendOutline(DebugLines& out, const Color& color) const override;

protected:
    ShapeParams shapeParams() const override {
        return {{radius, height, static_cast<float>(direction), 0}};
    }
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const override;
};

}  // namespace easel
