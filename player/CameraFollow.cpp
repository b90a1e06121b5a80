/*
 * Moves the camera after its target in fixed steps, smoothing position and, after a steep start
 * view, rotation. Start records what the later steps compare against: the floor's sides, the
 * target's first position and the authored rotation. FixedUpdate then passes through three gates,
 * followStop, a missing target and the held start view, before it moves anything. OfferPos takes
 * the camera away and hands it back through followStop.
 */
#include "player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/TweenManager.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "player/SmoothDamp.h"

namespace easel::game {

void CameraFollow::OnEnable() { JoinList(*this, listed_); }
void CameraFollow::OnDisable() { listed_.Leave(); }

void CameraFollow::Start() {
    Engine::Current()->settings().targetFrameRate = 60;
    if (Player* p = Player::Instance.get()) Target = &p->transform();
    hasFloor_ = false;
    if (keepWallsInView)
        if (const GameObject* floor = gameObject().scene() ? gameObject().scene()->Find("Floor") : nullptr) {
            // Takes the floor as one unit wide before scaling: at x 2 with scale 10 its sides are
            // -3 and 7. The absolute value keeps the sides in order under a mirrored scale.
            const float half = 0.5f * std::abs(floor->transform().lossyScale().x);
            floorMinX_ = floor->transform().position().x - half;
            floorMaxX_ = floor->transform().position().x + half;
            hasFloor_ = half > 0;
        }
    holding_ = holdStartView && Target;
    if (holding_) targetStart_ = Target->position();
    // The authored rotation must be read before the start pitch overwrites it, as it is what the
    // camera turns back to.
    if (holding_ && startViewPitch > 0) {
        followEuler_ = transform().eulerAngles();
        euler_ = Vec3(startViewPitch, followEuler_.y, followEuler_.z);
        transform().SetEulerAngles(euler_);
        turning_ = true;
    }
}

void CameraFollow::FixedUpdate() {
    // A guide's look or a haggle that took the camera hands it back to the player, not to
    // the start view.
    if (followStop) holding_ = false;
    if (followStop || !Target) return;
    const Vec3 t = Target->position();
    constexpr float kMovedMetres = 0.05f;
    // Small shifts of up to 5 cm on the ground do not end the start view. Once it has ended, only
    // another Start can bring it back.
    if (holding_ && math::GroundDistance(t, targetStart_) <= kMovedMetres) return;
    holding_ = false;
    const Vec3 goal(FollowX(t.x + Offset.x, t), Offset.y, t.z + Offset.z);
    transform().SetPosition(SmoothDamp(transform().position(), goal, velocity, SmoothTime, Time::deltaTime()));
    if (turning_) {
        constexpr float kTurnedDegrees = 0.01f;
        euler_ = SmoothDamp(euler_, followEuler_, eulerVelocity_, SmoothTime, Time::deltaTime());
        // Only the pitch is compared, because yaw and roll began equal to the authored ones.
        // Snapping to the exact rotation ends the turn, which smoothing alone would only approach.
        if (std::abs(euler_.x - followEuler_.x) <= kTurnedDegrees) {
            euler_ = followEuler_;
            turning_ = false;
        }
        transform().SetEulerAngles(euler_);
    }
}

float CameraFollow::FollowX(float goalX, const Vec3& target) const {
    const Camera* cam = gameObject().GetComponent<Camera>();
    if (!hasFloor_ || !cam) return goalX;
    // Half the view's width at the player's depth, as the camera will look at the goal.
    const Vec3 eye(goalX, Offset.y, target.z + Offset.z);
    // Depth is measured along the view direction, not as straight distance. The negated test below
    // also catches a NaN.
    const float depth = glm::dot(target - eye, transform().forward());
    if (!(depth > 0)) return goalX;
    const float halfWidth =
        depth * std::tan(glm::clamp(cam->fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad) * cam->aspect();
    const float allowance = std::max(wallAllowance, 0.0f);
    // With a floor from -5 to 5, a half width of 3 and an allowance of 1, x may range from -3 to
    // 3. A half width of 7 gives 1 and -1, an empty range that std::clamp must not receive, so the
    // middle is used.
    const float lo = floorMinX_ + halfWidth - allowance, hi = floorMaxX_ - halfWidth + allowance;
    if (lo > hi) return 0.5f * (floorMinX_ + floorMaxX_);
    return std::clamp(goalX, lo, hi);
}

void CameraFollow::OfferPos(bool _isActive, const Vec3& _vipCamPos) {
    TweenManager& tweens = Engine::Current()->tweens();
    if (_isActive) {
        followStop = true;
        tweens.LocalMove(transform(), _vipCamPos, kOfferMoveSeconds);
    } else {
        tweens.Move(transform(), _vipCamPos, kOfferMoveSeconds);
        followStop = false;
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<CameraFollow>("CameraFollow");
    Fields<CameraFollow>()
        .Field("Target", &CameraFollow::Target)
        .Field("Offset", &CameraFollow::Offset)
        .Field("SmoothTime", &CameraFollow::SmoothTime)
        .Field("holdStartView", &CameraFollow::holdStartView)
        .Field("startViewPitch", &CameraFollow::startViewPitch)
        .Field("keepWallsInView", &CameraFollow::keepWallsInView)
        .Field("wallAllowance", &CameraFollow::wallAllowance);
});

}  // namespace easel::game
