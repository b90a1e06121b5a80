#pragma once
// The walk between the front of level 1's shop and its back (the artists' piles), round the
// shelf stands and the plain areas between them: up the aisle between the shelf columns, then
// along the left wall. For the scripted players that walk by waypoints rather than by the
// navigation mesh. World units, on the ground.
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel::game {

inline constexpr float kShopBackZ = 6;           // points beyond this lie behind the shelves
inline const Vec3 kAisleFront(-2.1f, 0, -1.6f);  // the aisle's end at the front row of groups

// The waypoints of a walk from `from` to `to`, `to` not included: through the aisle when one
// end lies behind the shelves and the other does not, none otherwise.
std::vector<Vec3> AisleWaypoints(const Vec3& from, const Vec3& to);

}  // namespace easel::game
