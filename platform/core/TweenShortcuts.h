#pragma once
// Shorthands that start tweens on the current engine's tween manager (Engine::Current()),
// for game code: DoMove(transform, to, 0.3f).OnComplete(...). Each is the TweenManager
// function of the same name without "Do" (see TweenManager.h for units and limits).
#include "platform/core/TweenManager.h"

namespace easel {

TweenManager& Tweens();  // the current engine's tween manager

Tween DoMove(Transform& target, const Vec3& to, float duration);
Tween DoLocalMove(Transform& target, const Vec3& to, float duration);
Tween DoMoveX(Transform& target, float to, float duration);
Tween DoMoveY(Transform& target, float to, float duration);
Tween DoMoveZ(Transform& target, float to, float duration);
Tween DoLocalMoveY(Transform& target, float to, float duration);
Tween DoJump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool snapping = false);
Tween DoLocalJump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool snapping = false);
Tween DoScale(Transform& target, const Vec3& to, float duration);
Tween DoScale(Transform& target, float uniform, float duration);
Tween DoRotate(Transform& target, const Vec3& eulerDegrees, float duration);
Tween DoLocalRotate(Transform& target, const Vec3& eulerDegrees, float duration);
Tween DoRotateQuaternion(Transform& target, const Quat& to, float duration);
Tween DoLocalRotateQuaternion(Transform& target, const Quat& to, float duration);
Sequence DoSequence(Object* target = nullptr);
// Kills the tweens bound to `target`; returns how many.
int DoKill(const Object& target, bool complete = false);

}  // namespace easel
