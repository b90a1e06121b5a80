#pragma once
// A capsule collider: a cylinder with two half-sphere caps along one local axis. `height` is
// the whole length including the caps; a height below 2 * radius makes a sphere. The radius
// scales with the larger of the two cross axes, the height with the capsule's own axis.
#include "platform/physics/Collider.h"

namespace easel {

class CapsuleCollider final : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }  // local units, > 0
    float height() const { return height_; }  // local units, whole length with the caps
    Direction direction() const { return direction_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    void SetDirection(Direction d) {
        direction_ = d;
        ShapeChanged();
    }

    void AppendOutline(DebugLines& out, const Color& color) const override;
    static void DeclareFields();

protected:
    ShapeParams shapeParams() const override {
        return {{radius_, height_, static_cast<float>(direction_), 0}};
    }
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

}  // namespace easel
