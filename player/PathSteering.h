#pragma once
// A scripted player's walk to a goal along the walking mesh's path (around shelves, walls and
// dividers), by the joystick (player/JoystickSteering). The path is found again every half
// second and whenever the goal moves; the stick points at the path's next corner, and eases
// off near the goal. When something in the way holds the player still for half a second, it
// steps aside for a moment (alternating sides), then heads on. Without a walking mesh it walks
// straight. Distances are world units on the ground; times are game seconds.
#include <cstddef>
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel::game {

class PathSteering {
public:
    // One frame's stick towards `goal`: let go within `radius` (and true), else pushed along
    // the path, easing off over the last `easeOver` units.
    bool Steer(const Vec3& goal, float radius, float easeOver);
    // A new walk: forgets the path, the stand-still time and any sidestep.
    void Reset();

private:
    Vec3 lastPos_{0};
    float still_ = 0;      // seconds without progress while walking
    float sidestep_ = 0;   // seconds left of a sidestep around something in the way
    float sideSign_ = 1;
    std::vector<Vec3> path_;  // the walking mesh's corners towards pathGoal_
    std::size_t nextCorner_ = 1;
    Vec3 pathGoal_{1e9f};
    float replan_ = 0;     // seconds until the path is found again
};

}  // namespace easel::game
