#include "player/CameraFollow.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/TweenManager.h"
#include "player/Player.h"
#include "player/SmoothDamp.h"

namespace easel::game {

void CameraFollow::OnEnable() { JoinList(*this, listed_); }
void CameraFollow::OnDisable() { listed_.Leave(); }

void CameraFollow::Start() {
    Engine::Current()->settings().targetFrameRate = 60;
    if (Player* p = Player::Instance.get()) Target = &p->transform();
    holding_ = holdStartView && Target;
    if (holding_) targetStart_ = Target->position();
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
    if (holding_ && math::GroundDistance(t, targetStart_) <= kMovedMetres) return;
    holding_ = false;
    const Vec3 goal(t.x + Offset.x, Offset.y, t.z + Offset.z);
    transform().SetPosition(SmoothDamp(transform().position(), goal, velocity, SmoothTime, Time::deltaTime()));
    if (turning_) {
        constexpr float kTurnedDegrees = 0.01f;
        euler_ = SmoothDamp(euler_, followEuler_, eulerVelocity_, SmoothTime, Time::deltaTime());
        if (std::abs(euler_.x - followEuler_.x) <= kTurnedDegrees) {
            euler_ = followEuler_;
            turning_ = false;
        }
        transform().SetEulerAngles(euler_);
    }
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
        .Field("startViewPitch", &CameraFollow::startViewPitch);
});

}  // namespace easel::game
