/*
 * Free functions that pass their arguments unchanged to the tween manager of whichever engine is
 * current at the time of the call, so nothing is stored here and the returned handles and counts
 * are the manager's own.
 */
#include "platform/core/TweenShortcuts.h"

#include "platform/core/Engine.h"

namespace easel {

// Looked up anew on each call, so a change of current engine takes effect with the next tween. The
// pointer is dereferenced directly: an engine must be current before any function here is used.
TweenManager& Tweens() { return Engine::Current()->tweens(); }

Tween DoMove(Transform& t, const Vec3& to, float d) { return Tweens().Move(t, to, d); }
Tween DoLocalMove(Transform& t, const Vec3& to, float d) { return Tweens().LocalMove(t, to, d); }
Tween DoMoveX(Transform& t, float to, float d) { return Tweens().MoveX(t, to, d); }
Tween DoMoveY(Transform& t, float to, float d) { return Tweens().MoveY(t, to, d); }
Tween DoMoveZ(Transform& t, float to, float d) { return Tweens().MoveZ(t, to, d); }
Tween DoLocalMoveY(Transform& t, float to, float d) { return Tweens().LocalMoveY(t, to, d); }
Tween DoJump(Transform& t, const Vec3& to, float power, int jumps, float d, bool snapping) {
    return Tweens().Jump(t, to, power, jumps, d, snapping);
}
Tween DoLocalJump(Transform& t, const Vec3& to, float power, int jumps, float d, bool snapping) {
    return Tweens().LocalJump(t, to, power, jumps, d, snapping);
}
Tween DoScale(Transform& t, const Vec3& to, float d) { return Tweens().Scale(t, to, d); }
Tween DoScale(Transform& t, float uniform, float d) { return Tweens().Scale(t, uniform, d); }
Tween DoRotate(Transform& t, const Vec3& euler, float d) { return Tweens().Rotate(t, euler, d); }
Tween DoLocalRotate(Transform& t, const Vec3& euler, float d) { return Tweens().LocalRotate(t, euler, d); }
Tween DoRotateQuaternion(Transform& t, const Quat& q, float d) { return Tweens().RotateQuaternion(t, q, d); }
Tween DoLocalRotateQuaternion(Transform& t, const Quat& q, float d) { return Tweens().LocalRotateQuaternion(t, q, d); }
// Forwards to NewSequence, and DoKill to KillTweensOf; these two manager names differ from the
// shorthand by more than the "Do".
Sequence DoSequence(Object* target) { return Tweens().NewSequence(target); }
int DoKill(const Object& target, bool complete) { return Tweens().KillTweensOf(target, complete); }

}  // namespace easel
