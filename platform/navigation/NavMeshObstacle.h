#pragma once
// An obstacle that agents walk around while it is enabled on an active object (the player
// while drawing or haggling). A carving obstacle cuts its shape, grown by the agent radius,
// out of the mesh (the few tiles it covers are rebuilt within the frame); a non-carving one
// is avoided by the agents' steering only, as if it were an agent standing still.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace easel {

class NavigationWorld;

class NavMeshObstacle final : public Component {
public:
    enum class Shape { Box = 0, Capsule = 1 };
    ~NavMeshObstacle() override;

    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};   // local to the object (scaled with it)
    Vec3 size{1, 1, 1};     // box edge lengths, local units
    float radius = 0.5f;    // capsule, local units
    float height = 2.0f;    // capsule, local units
    bool carving = true;
    float carvingMoveThreshold = 0.1f;  // world units the obstacle moves before it is carved again

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    std::uint32_t carved_ = 0;  // tile cache obstacle, 0 when none
    int slot_ = -1;             // crowd slot of a non-carving obstacle
    Vec3 carvedCenter_{0, 0, 0};
    Vec3 carvedHalf_{0, 0, 0};
    float carvedYaw_ = 0;
    bool carvedAsCarving_ = true;
    Shape carvedShape_ = Shape::Box;
};

}  // namespace easel
