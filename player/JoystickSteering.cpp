/*
 * Turns a walking direction or a goal into joystick input, and lets go of the stick whenever it
 * cannot steer, so that no old push lingers.
 */
#include "player/JoystickSteering.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"

namespace easel::game {
namespace {
const Transform* CameraFrame(const Player* player) {
    const PlayerMovement* movement = player ? player->gameObject().GetComponent<PlayerMovement>() : nullptr;
    return movement ? movement->cameraDir.get() : nullptr;
}
}  // namespace

bool CanSteer() { return CameraFrame(Player::Instance.get()) != nullptr; }

void ReleaseStick() { Engine::Current()->input().FeedJoystick(Vec2(0)); }

bool PushStick(const Vec3& dir, float deflection) {
    const Transform* frame = CameraFrame(Player::Instance.get());
    if (!frame) {
        ReleaseStick();
        return false;
    }
    // For a frame facing +z with right along +x, the direction (0.6, 0, 0.8) gives the stick (0.6,
    // 0.8).
    const Vec2 stick(glm::dot(dir, frame->right()), glm::dot(dir, frame->forward()));
    Engine::Current()->input().FeedJoystick(stick * deflection);
    return true;
}

float StickDeflection(float distance, float easeOver) {
    if (easeOver <= 0) return 1.0f;
    // With easeOver 1.5, a distance of 0.75 gives 0.5, while 0.3 gives 0.2 and is raised to 0.3.
    return std::clamp(distance / easeOver, 0.3f, 1.0f);
}

bool SteerTowards(const Vec3& goal, float radius, float easeOver) {
    const Player* player = Player::Instance.get();
    if (!player) {
        ReleaseStick();
        return false;
    }
    Vec3 d = goal - player->transform().position();
    d.y = 0;
    const float distance = glm::length(d);
    // The tiny second limit prevents a division by zero below when radius is 0; the answer is then
    // false.
    if (distance < radius || distance < 1e-6f) {
        ReleaseStick();
        return distance < radius;
    }
    PushStick(d / distance, StickDeflection(distance, easeOver));
    return false;
}

}  // namespace easel::game
