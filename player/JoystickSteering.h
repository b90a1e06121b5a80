#pragma once
// How the scripted players (the `--bot` modes and play tests) walk: by feeding the on-screen
// joystick, as a finger would, never by moving the player directly. The stick's axes are
// walking directions in the frame of the player's camera-direction object (see
// PlayerMovement), so a ground direction becomes a stick position by projecting it on that
// frame. Distances are world units on the ground (height is ignored).
#include "platform/core/MathTypes.h"

namespace easel::game {

// True when there is a player with a camera-direction frame to steer by.
bool CanSteer();

// Lets go of the stick.
void ReleaseStick();

// Holds the stick to walk along the ground direction `dir` (unit length) at `deflection`
// (0 to 1 of the stick's reach). Without a player or its camera-direction frame the stick is
// let go and the answer is false.
bool PushStick(const Vec3& dir, float deflection);

// How far the stick goes on a walk to a goal `distance` units away: full from `easeOver`
// units on, easing off nearer (never below 0.3, the least that still walks briskly).
// `easeOver` <= 0 keeps it full.
float StickDeflection(float distance, float easeOver);

// Walks straight towards `goal`: lets go of the stick within `radius`, eases off over the
// last `easeOver` units. True once within `radius` (also when there is no camera frame to
// steer by); false without a player.
bool SteerTowards(const Vec3& goal, float radius, float easeOver = 1.5f);

}  // namespace easel::game
