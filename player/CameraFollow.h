#pragma once
// Keeps the camera above and behind the player: every fixed step, unless followStop, the
// camera moves by critically damped smoothing towards (target x + Offset x, Offset y,
// target z + Offset z); its height is Offset y whatever the player's height.
// With holdStartView the camera keeps its authored place, a view of the shop that a level
// opens on, until the player first moves (or another view takes the camera); then it glides
// to the player. A start view may look down more steeply than the follow view
// (startViewPitch): the camera then turns back to its authored rotation as it glides, on the
// same smoothing, and only while it follows (a view that takes the camera meanwhile keeps
// its own rotation; the turn goes on once the camera is handed back).
// With keepWallsInView the camera's x stays where the screen's sides, at the player's depth,
// reach at most wallAllowance beyond the side walls of the scene's "Floor": by a side wall the
// player stands off the screen's middle instead of half the screen showing the street and the
// sky beside the shop (a floor narrower than the view is held in the middle).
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
    bool holdStartView = false;  // authored: the level opens on the camera's own place
    float startViewPitch = 0;    // authored, degrees down from level; 0: the camera's own rotation
    bool keepWallsInView = false;  // authored
    float wallAllowance = 1;       // metres beyond a side wall the view may show, >= 0
    bool holdingStartView() const { return holding_; }
    // The x the camera goes to for `goalX` (the player's x plus Offset x) with the player at
    // `target`: goalX itself without a floor to keep in view.
    float FollowX(float goalX, const Vec3& target) const;
    bool turningToFollow() const { return turning_; }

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
    bool holding_ = false;
    bool turning_ = false;       // from the start view's pitch back to the authored one
    Vec3 followEuler_{0};        // the authored rotation, Euler degrees
    Vec3 euler_{0}, eulerVelocity_{0};
    Vec3 targetStart_{0};
    bool hasFloor_ = false;
    float floorMinX_ = 0, floorMaxX_ = 0;  // world x of the side walls' inner faces
};

}  // namespace easel::game
