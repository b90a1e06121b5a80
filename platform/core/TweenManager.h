#pragma once
// The tween engine: every running tween and sequence, stepped once per frame by the Engine
// (after routines and delayed calls). Game code reaches it as Engine::tweens(), or through
// the Do* shorthands of TweenShortcuts.h.
//
// A tween changes one target over `duration` seconds of frame time, from the value the
// target has when the tween starts (after its delay) to the end value, along an ease
// (Ease.h; OutQuad unless set). Every tween is bound to a target object: when the target is
// removed, the tween stops at its next step without calling any of its callbacks, so a
// callback never runs against freed memory. Value tweens name the object their getter and
// setter reach (may be null when the caller guarantees the lifetime).
//
// Time: a tween created before the tween phase of a frame (in Start, Update, a routine...)
// takes that frame's time in its first step; one created during the tween phase (in a
// tween's callback) first steps in the next frame. A tween ends at the first step whose
// summed time reaches its duration (within 1e-5 s, so that sums of fixed frame times such
// as 15 x 0.02 s end a 0.3 s tween exactly on the 15th frame).
//
// Memory: records live in preallocated blocks (SetCapacity) and are recycled; stepping
// allocates nothing. Creating a tween may allocate for its callbacks. When more tweens run
// than the capacity holds, the capacity grows (an info line says so).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ease.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace easel {

class Transform;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every playing tween by dt seconds (dt < 0 is taken as 0).
    void Step(float dt);
    // Stops every tween and sequence without calling back.
    void Clear();

    // Room for this many simultaneous tweens and sequences, made now so that running them
    // allocates nothing. Never shrinks. Defaults: 200 tweens, 50 sequences.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    // Live tweens (including those inside sequences) and live sequences.
    int liveTweens() const { return liveTweens_; }
    int liveSequences() const { return liveSequences_; }

    // --- Transform tweens (the target is the transform). World or local frame as named.
    Tween Move(Transform& target, const Vec3& to, float duration);
    Tween LocalMove(Transform& target, const Vec3& to, float duration);
    // One axis only; the other axes stay free for others to change.
    Tween MoveX(Transform& target, float to, float duration);
    Tween MoveY(Transform& target, float to, float duration);
    Tween MoveZ(Transform& target, float to, float duration);
    Tween LocalMoveX(Transform& target, float to, float duration);
    Tween LocalMoveY(Transform& target, float to, float duration);
    Tween LocalMoveZ(Transform& target, float to, float duration);
    // Hops from the start position to `to` in `jumps` hops (at least 1) of height `power`
    // (world units above the straight line from start to end; a negative power hops
    // downward). The ease runs along the whole path. With snapping every position set is
    // rounded to whole units.
    Tween Jump(Transform& target, const Vec3& to, float power, int jumps, float duration, bool snapping = false);
    Tween LocalJump(Transform& target, const Vec3& to, float power, int jumps, float duration,
                    bool snapping = false);
    // Local scale.
    Tween Scale(Transform& target, const Vec3& to, float duration);
    Tween Scale(Transform& target, float uniform, float duration);
    // Rotations to Euler degrees (z, x, y order, as Transform) or a quaternion, along the
    // shortest way.
    Tween Rotate(Transform& target, const Vec3& eulerDegrees, float duration);
    Tween LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration);
    Tween RotateQuaternion(Transform& target, const Quat& to, float duration);
    Tween LocalRotateQuaternion(Transform& target, const Quat& to, float duration);

    // --- Value tweens through a getter and a setter (e.g. an image's fill amount, a counter
    // shown in a text). `target` is the object the functions reach; the tween stops when it
    // is removed. Int values are rounded to the nearest whole number (halves away from 0).
    Tween To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween To(Object* target, std::function<int()> get, std::function<void(int)> set, int to, float duration);
    Tween To(Object* target, std::function<Color()> get, std::function<void(const Color&)> set, const Color& to,
             float duration);
    Tween To(Object* target, std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
             float duration);

    // An empty sequence, playing from the next step; fill it in the same frame. With a
    // target it also stops when that object is removed, and KillTweensOf finds it.
    Sequence NewSequence(Object* target = nullptr);

    // Kills every tween and sequence bound to `target` (for a GameObject also those bound to
    // its transform; a sequence counts when it or any tween in it is bound to it). Returns
    // how many were killed.
    int KillTweensOf(const Object& target, bool complete = false);
    bool IsTweening(const Object& target) const;

private:
    friend class TweenHandleBase;
    friend class Sequence;
    struct Record;
    struct Block;
    enum class Kind : std::uint8_t;
    enum class State : std::uint8_t;

    std::uint32_t Allocate(Kind kind, Object* target, float duration);
    Record& At(std::uint32_t index) { return *slots_[index]; }
    const Record& At(std::uint32_t index) const { return *slots_[index]; }
    Record* Live(std::uint32_t index, std::uint32_t generation);
    const Record* Live(std::uint32_t index, std::uint32_t generation) const;
    Tween MakeTween(std::uint32_t index);
    Tween MakeTransformTween(Kind kind, Transform& target, const Vec4& to, float duration, std::uint8_t axes = 7);
    void AddBlock();
    void EnsureRoom(int records);

    bool TargetsAlive(const Record& r) const;
    bool BoundTo(const Record& r, const Object* a, const Object* b) const;
    void Capture(Record& r);
    void Apply(Record& r, float eased);
    // Moves a tween or sequence to `time` seconds of its own clock (delay included). Returns
    // false when the record is no longer running afterwards (completed or killed).
    bool Advance(std::uint32_t index, double time);
    bool AdvanceTween(std::uint32_t index, double time);
    bool AdvanceSequence(std::uint32_t index, double time);
    double TotalLength(const Record& r) const;
    void Finish(std::uint32_t index);       // completion: callbacks, then release
    void KillNow(std::uint32_t index, bool complete);
    void MarkDead(std::uint32_t index);     // and everything inside it
    void CollectGarbage();
    void Place(std::uint32_t seq, int mode, float at, std::uint32_t child);
    void AddCallback(std::uint32_t seq, float at, std::function<void()> fn, bool append);
    void AddInterval(std::uint32_t seq, float seconds, bool prepend);

    std::shared_ptr<detail::TweenOwner> owner_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<Record*> slots_;
    std::vector<std::uint32_t> free_;      // recycled slots, taken last in first out
    std::vector<std::uint32_t> active_;    // top-level tweens and sequences, in creation order
    std::vector<std::uint32_t> pending_;   // created during Step, join active_ after it
    std::vector<std::uint32_t> garbage_;   // dead, recycled after the next compaction
    int tweenCapacity_ = 0;
    int sequenceCapacity_ = 0;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    bool stepping_ = false;
};

}  // namespace easel
