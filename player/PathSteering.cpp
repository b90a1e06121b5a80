/*
 * Steers the player to a goal frame by frame, keeping the path, the stand-still time and the
 * sidestep between calls. Each call checks arrival, then progress, then the path, and a running
 * sidestep bends the resulting direction last.
 */
#include "player/PathSteering.h"

#include "platform/core/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationWorld.h"
#include "player/JoystickSteering.h"
#include "player/Player.h"

namespace easel::game {

void PathSteering::Reset() {
    still_ = 0;
    sidestep_ = 0;
    // A zero countdown makes the next step that uses the mesh find a new path, so the old corners
    // need no clearing here.
    replan_ = 0;
}

bool PathSteering::Steer(const Vec3& goal, float radius, float easeOver) {
    const Player* player = Player::Instance.get();
    if (!player) {
        ReleaseStick();
        return false;
    }
    const Vec3 at = player->transform().position();
    Vec3 d = goal - at;
    d.y = 0;
    const float distance = glm::length(d);
    if (distance < radius || !CanSteer()) {
        ReleaseStick();
        still_ = 0;
        return distance < radius;
    }
    const float dt = Time::deltaTime();
    // Moving slower than 0.5 units per second counts as standing still.
    if (glm::length(Vec2(at.x - lastPos_.x, at.z - lastPos_.z)) < 0.5f * dt) still_ += dt;
    else still_ = 0;
    lastPos_ = at;
    if (still_ > 0.5f) {
        sidestep_ = 0.7f;
        sideSign_ = -sideSign_;
        still_ = 0;
    }
    if (const NavigationWorld* nav = NavigationWorld::Current(); nav && nav->hasMesh()) {
        replan_ -= dt;
        if (replan_ <= 0 || glm::length(goal - pathGoal_) > 0.05f) {
            replan_ = 0.5f;
            pathGoal_ = goal;
            path_.clear();
            nav->mesh().FindPath(at, goal, path_);
            nextCorner_ = 1;
        }
        while (nextCorner_ + 1 < path_.size() && math::GroundDistance(path_[nextCorner_], at) < 0.25f) ++nextCorner_;
        if (nextCorner_ + 1 < path_.size()) {
            Vec3 c = path_[nextCorner_] - at;
            c.y = 0;
            // The corner's direction takes the goal's distance as its length, so dividing by
            // distance below still gives a unit vector. The last corner is left out: there d
            // points straight at the goal.
            if (glm::length(c) > 1e-3f) d = c * (distance / glm::length(c));  // keeps the easing near the goal
        }
    }
    Vec3 dir = d / distance;
    if (sidestep_ > 0) {
        sidestep_ -= dt;
        // Mostly sideways and slightly back, to come free of the obstacle.
        dir = glm::normalize(Vec3(-dir.z, 0, dir.x) * sideSign_ - dir * 0.3f);
    }
    PushStick(dir, StickDeflection(distance, easeOver));
    return false;
}

}  // namespace easel::game
