/*
 * Turns the state of PlayerStackManager into sound, signs and motion without changing that state.
 * Each LateUpdate compares the carried count with the last one seen, derives the full sign and
 * charging bar from the pile and the take timer, and rocks the carry anchor. Without a
 * PlayerStackManager on the same object it does nothing.
 */
#include "products/PlayerStackFeedback.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/render/Camera.h"
#include "platform/render/SoundPlayer.h"
#include "platform/ui/UIRect.h"
#include "player/Player.h"
#include "player/PlayerInteractionDetector.h"
#include "products/PlayerStackManager.h"
#include "products/StackArea.h"

namespace easel::game {

void PlayerStackFeedback::Start() {
    stack_ = gameObject().GetComponent<PlayerStackManager>();
    if (stack_ && stack_->stackParent) anchorRest_ = stack_->stackParent->transform().localRotation();
    // Starts from the present count, so paintings already carried are not heard as a take.
    lastCount_ = stack_ ? stack_->carriedCount() : 0;
    if (fullSign) fullSign->SetActive(false);
    if (loadBar) loadBar->gameObject().SetActive(false);
}

void PlayerStackFeedback::LateUpdate() {
    PlayerStackManager* stack = stack_.get();
    if (!stack) return;
    const float dt = Time::deltaTime();

    // Sounds: the count rises by a take and falls by a drop.
    const int count = stack->carriedCount();
    if (count > lastCount_ && !takeClip.empty()) PlaySound(takeClip);
    // The last argument follows the paintings left: 1.05 when three remain, 0.9 when none do.
    if (count < lastCount_ && !dropClip.empty()) PlaySound(dropClip, 1, 0.9f + 0.05f * static_cast<float>(count));
    lastCount_ = count;

    const StackArea* pile =
        stack->playerInteractionDetector ? stack->playerInteractionDetector->stackArea<StackArea>() : nullptr;
    // full() also holds when the capacity is 0, so without an economy the sign shows at any pile
    // that has paintings.
    const bool onFullPile = pile && pile->count() > 0 && stack->full();
    if (fullSign && fullSign->activeSelf() != onFullPile) fullSign->SetActive(onFullPile);

    if (UIRect* bar = loadBar.get()) {
        // At capacity the take timer keeps its value instead of returning to 0, so the full case
        // must be ruled out here for the bar to hide.
        const bool charging = stack->takeAreaStayTime > 0 && !onFullPile;
        if (bar->gameObject().activeSelf() != charging) bar->gameObject().SetActive(charging);
        if (charging)
            if (const Camera* cam = Camera::main()) {
                const Vec3 s = cam->WorldToScreenPoint(transform().TransformPoint(barOffset));
                bar->SetScreenPosition(Vec2(s.x, s.y));
            }
    }

    // Sway: a slow rock forward and back and from side to side, eased in and out with the walk.
    if (stack->stackParent) {
        const Player* player = gameObject().GetComponent<Player>();
        const bool walking = player && player->playerMoveState == PlayerMoveState::Move;
        walk_ += ((walking ? 1.0f : 0.0f) - walk_) * std::min(1.0f, dt * 5.0f);
        phase_ += dt * swayRate * 6.2831853f;
        // Pitch rocks at twice the roll's pace and half its size, around a steady lean of -2
        // degrees: with swayDegrees 4 at full walk it runs from -4 to 0.
        const float pitch = std::sin(phase_ * 2.0f) * swayDegrees * 0.5f * walk_ - 2.0f * walk_;
        const float roll = std::sin(phase_) * swayDegrees * walk_;
        // Built from the stored rest rotation each frame, so the sway cannot drift.
        stack->stackParent->transform().SetLocalRotation(anchorRest_ * math::EulerToQuat(Vec3(pitch, 0, roll)));
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<PlayerStackFeedback>("PlayerStackFeedback");
    Fields<PlayerStackFeedback>()
        .Field("loadBar", &PlayerStackFeedback::loadBar)
        .Field("barOffset", &PlayerStackFeedback::barOffset)
        .Field("fullSign", &PlayerStackFeedback::fullSign)
        .Field("takeClip", &PlayerStackFeedback::takeClip)
        .Field("dropClip", &PlayerStackFeedback::dropClip)
        .Field("swayDegrees", &PlayerStackFeedback::swayDegrees)
        .Field("swayRate", &PlayerStackFeedback::swayRate);
});

}  // namespace easel::game
