#pragma once
// Keeps the camera above and behind the player: every fixed step, unless followStop, the
// camera moves by critically damped smoothing towards (target x + Offset x, Offset y,
// target z + Offset z); its height is Offset y whatever the player's height.
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class CameraFollow : public Behaviour {
public:
    static constexpr float kOfferMoveSeconds = 0.25f;

    Ref<Transform> Target;   // the player's, found before the first frame
    Vec3 Offset{0, 10, -8};  // x, z relative to the target; y is the camera's height. Authored
    float SmoothTime = 0.3f; // seconds
    Vec3 velocity{0};        // smoothing state
    bool followStop = false; // while true the camera does not follow

    // The VIP offer view. With _isActive: followStop on, local position tweened to
    // _vipCamPos in 0.25 s. Without: world position tweened to _vipCamPos in 0.25 s and
    // followStop off at once (following resumes while the tween runs).
    void OfferPos(bool _isActive, const Vec3& _vipCamPos);

    void Start() override;
    void FixedUpdate() override;
    // Enabled followers are in their engine's list (every customer looks for the camera's as it starts).
    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

}  // namespace easel::game
