#pragma once
// Handles to running tweens and sequences (made by TweenManager, TweenManager.h).
//
// A handle names one tween by slot and generation. When the tween ends (completed, killed,
// or its target removed) its slot is recycled with a new generation, so an old handle simply
// reads as inactive and every call on it does nothing; a handle may also outlive the engine.
// Handles are cheap to copy and may be kept in behaviours.
//
// Setters return the handle, so a tween is set up in one expression:
//   tweens.Move(t, to, 0.3f).SetEase(Ease::Linear).OnComplete([] { ... });
// Options set after a tween has started its first step apply from the next step (ease,
// callbacks) or are ignored (delay, relative); a sequence cannot change after it started.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Ease.h"

namespace easel {

class TweenManager;
class Tween;

enum class LoopType : std::uint8_t {
    Restart,  // each loop runs from start to end again
    Yoyo,     // every second loop runs from end back to start
};

namespace detail {
struct TweenOwner {
    TweenManager* manager = nullptr;  // cleared when the manager goes away
};
}  // namespace detail

// What every tween and sequence handle can do.
class TweenHandleBase {
public:
    TweenHandleBase() = default;

    // True from creation until the tween completes, is killed or loses its target. A tween
    // inside a sequence is active until its own part of the sequence has completed.
    bool IsActive() const;
    // Active and not paused (waiting for its delay counts as playing).
    bool IsPlaying() const;
    // Seconds of the tween's own time so far (delay included; for a tween inside a
    // sequence, its time within its part).
    float Elapsed() const;
    // Seconds of one loop, without delay (a sequence: its whole length).
    float Duration() const;

    // Stops the tween. With complete, it first jumps to its end state: final values are set and
    // every completion callback still due runs (a sequence's remaining children and callbacks,
    // in time order). A tween inside a sequence cannot be killed alone (nothing happens);
    // kill its sequence. Killing an ended tween does nothing.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    explicit operator bool() const { return IsActive(); }
    std::uint32_t slot() const { return index_; }
    std::uint32_t generation() const { return generation_; }

protected:
    friend class TweenManager;
    friend class Sequence;
    TweenHandleBase(std::shared_ptr<detail::TweenOwner> owner, std::uint32_t index, std::uint32_t generation)
        : owner_(std::move(owner)), index_(index), generation_(generation) {}
    // The manager when this handle still names a live (not yet recycled) slot.
    TweenManager* live() const;

    void SetEaseImpl(Ease ease, float overshoot, float period);
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops, LoopType type);
    void SetRelativeImpl(bool on);
    void OnUpdateImpl(std::function<void()> fn);
    void OnCompleteImpl(std::function<void()> fn);

    std::shared_ptr<detail::TweenOwner> owner_;
    std::uint32_t index_ = 0xffffffffu;
    std::uint32_t generation_ = 0;
};

// Fluent setters shared by tweens and sequences, returning the concrete handle type.
template <class Self>
class TweenControls : public TweenHandleBase {
public:
    TweenControls() = default;

    // The curve of the tween (a sequence ignores it: its children keep their own eases).
    Self& SetEase(Ease ease, float overshoot = kDefaultEaseOvershoot, float period = 0) {
        SetEaseImpl(ease, overshoot, period);
        return self();
    }
    // Seconds to wait before the first step; start values are read when the wait is over.
    // Inside a sequence the delay shifts the tween's place in the sequence.
    Self& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return self();
    }
    // Number of loops (1 = play once, -1 = forever). Sequences always play once. A tween with
    // endless loops inside a sequence plays one loop there.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        SetLoopsImpl(loops, type);
        return self();
    }
    // The end value is taken as an offset from the start value (moves, jumps, scales, values;
    // rotations ignore it).
    Self& SetRelative(bool on = true) {
        SetRelativeImpl(on);
        return self();
    }
    // Runs after every step that changed the tween's values.
    Self& OnUpdate(std::function<void()> fn) {
        OnUpdateImpl(std::move(fn));
        return self();
    }
    // Runs once when the tween reaches its end (also on Kill(true)); never after its target
    // was removed.
    Self& OnComplete(std::function<void()> fn) {
        OnCompleteImpl(std::move(fn));
        return self();
    }

protected:
    TweenControls(std::shared_ptr<detail::TweenOwner> owner, std::uint32_t index, std::uint32_t generation)
        : TweenHandleBase(std::move(owner), index, generation) {}

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;

private:
    friend class TweenManager;
    friend class Sequence;
    Tween(std::shared_ptr<detail::TweenOwner> owner, std::uint32_t index, std::uint32_t generation)
        : TweenControls<Tween>(std::move(owner), index, generation) {}
};

// A timeline of tweens, intervals and callbacks played as one.
//   Append    places after everything so far;
//   Join      starts together with the last appended, joined or inserted item;
//   Insert    places at a time from the sequence's start.
// A tween given to a sequence is owned by it from then on (it no longer runs by itself) and
// must not have started: give it to the sequence in the frame it was created. A sequence is
// stopped, silently, as soon as the target of any tween in it (or its own target) is removed.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;

    Sequence& Append(const TweenHandleBase& tween);
    Sequence& Join(const TweenHandleBase& tween);
    Sequence& Insert(float atSeconds, const TweenHandleBase& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

    // The sequence as a plain handle (to store it beside tweens).
    operator Tween() const { return Tween(owner_, index_, generation_); }

private:
    friend class TweenManager;
    Sequence(std::shared_ptr<detail::TweenOwner> owner, std::uint32_t index, std::uint32_t generation)
        : TweenControls<Sequence>(std::move(owner), index, generation) {}
};

}  // namespace easel
