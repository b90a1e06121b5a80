#pragma once
// Draws a strip through a list of points, widthMultiplier world units wide (tapering from
// startWidth to endWidth, both multiplied), coloured along its length by colorGradient
// (time 0 at the first point, 1 at the last). Points are in world space with useWorldSpace,
// otherwise in the object's local space (they move, turn and scale with it). The strip
// turns to face the main camera. Fewer than two points draw nothing.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/render/Gradient.h"

namespace easel {

class LineRenderer final : public Component {
public:
    bool useWorldSpace = true;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    float widthMultiplier = 1.0f;
    Gradient colorGradient;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (or the origin), or cuts the list.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& p);  // ignored outside 0..count-1
    Vec3 GetPosition(int index) const;           // the origin outside 0..count-1
    void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
    const std::vector<Vec3>& positions() const { return positions_; }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;
    void SetColor(const Color& c) { colorGradient = Gradient(c); }

    // Declares the authored fields (the point list is private to keep its accessors honest).
    static void DeclareFields();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> positions_;
    ListEntry listed_;
};

}  // namespace easel
