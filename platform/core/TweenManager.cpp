/*
 * Runs tweens and sequences from a pool of records that handles name by slot and generation.
 * Creation takes a free record and lists it; Step moves the clock of the top-level records, and a
 * sequence in turn drives its children. A tween reads its start value on the first step after its
 * delay, then writes eased values until it finishes. Ended records are only marked at first and
 * recycled once the step is over, so callbacks may create and kill tweens while the lists are
 * being walked.
 */
#include "platform/core/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace easel {

namespace {
// Stands for "no parent" in a record. An empty handle carries the same number as its slot, which
// Live rejects as out of range.
constexpr std::uint32_t kNone = 0xffffffffu;
// Records are allocated in blocks of this many and stay where they are when the pool grows, so a
// Record reference held across an Allocate remains good.
constexpr std::size_t kBlockSize = 256;
// Sums of frame times carry rounding; a tween within this of its end has ended.
constexpr double kEndTolerance = 1e-5;

// Single-axis moves write just the axes in their mask, so MoveX and MoveY can run on one object at
// the same time.
enum AxisBits : std::uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxesAll = 7 };
enum class ValueKind : std::uint8_t { Float, Int, Color, Vec3 };

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
Vec4 ToVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// The Quat constructor takes w first, while the Vec4 form keeps it last.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
}  // namespace

// The order matters: Capture and Apply treat each kind before Value as a tween of a Transform and
// cast its target accordingly. A new transform kind must go above Value, any other below it.
enum class TweenManager::Kind : std::uint8_t {
    Move,
    LocalMove,
    Jump,
    LocalJump,
    Scale,
    Rotate,
    LocalRotate,
    Value,
    Callback,  // a zero-length item of a sequence
    Sequence,
};

// A record goes from Free to Running in Allocate and to Dead in MarkDead, and back to Free in
// CollectGarbage. A sequence's child may pass through Finished on the way. Handles read as active
// in Running alone.
enum class TweenManager::State : std::uint8_t {
    Free,
    Running,   // waiting for its delay, playing or paused
    Finished,  // a tween inside a sequence whose part is over; recycled with the sequence
    Dead,      // completed or killed; recycled after the next compaction
};

// One pooled tween, sequence or callback. Which fields count depends on kind and valueKind;
// creators fill in the end value and Capture the start value.
struct alignas(64) TweenManager::Record {
    // Stepping data.
    std::uint32_t generation = 1;
    std::uint32_t parent = kNone;  // owning sequence
    Kind kind = Kind::Move;
    State state = State::Free;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    ValueKind valueKind = ValueKind::Float;
    std::uint8_t axes = kAxesAll;
    bool started = false;
    bool paused = false;
    bool relative = false;
    bool snapping = false;
    // Tells a tween that never had a target, which may run on freely, from one whose target has
    // been removed and which must stop.
    bool hasTarget = false;
    bool completing = false;  // inside Kill(true): a second one from a callback does nothing
    // Either -1 for endless or at least 1; SetLoopsImpl keeps it so.
    int loops = 1;
    int jumps = 1;
    // Length of one loop. For a sequence it is the end of its latest item or interval so far and
    // grows while the sequence is filled.
    float duration = 0;
    float delay = 0;
    float overshoot = kDefaultEaseOvershoot;
    float period = 0;
    float power = 0;
    double elapsed = 0;      // own clock, delay included
    double placedAt = 0;     // start within the owning sequence
    double lastJoinAt = 0;   // sequences: where Join places the next item
    Ref<Object> target;
    Vec4 from{0};
    Vec4 to{0};
    // Int tweens keep their ends as ints because a float in Vec4 cannot hold every whole number
    // above 16777216.
    int ifrom = 0;
    int ito = 0;
    // Callbacks and accessors (set at creation); those called every step first.
    std::function<void(float)> setFloat;  // float values are the common case: called directly
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<float()> getFloat;
    std::function<Vec4()> get;  // colours and vectors
    std::function<void(const Vec4&)> set;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::vector<std::uint32_t> children;  // sequences; keeps its capacity across reuse

    // Puts a record back to its defaults for reuse. The generation is left alone, since
    // CollectGarbage must raise it from its old value to make earlier handles stale. The kind is
    // set anew by Allocate.
    void Reset() {
        parent = kNone;
        state = State::Free;
        ease = kDefaultEase;
        loopType = LoopType::Restart;
        valueKind = ValueKind::Float;
        axes = kAxesAll;
        started = paused = relative = snapping = hasTarget = completing = false;
        loops = jumps = 1;
        duration = delay = power = period = 0;
        overshoot = kDefaultEaseOvershoot;
        elapsed = placedAt = lastJoinAt = 0;
        target.reset();
        onUpdate = nullptr;
        onComplete = nullptr;
        getFloat = nullptr;
        setFloat = nullptr;
        get = nullptr;
        set = nullptr;
        getInt = nullptr;
        setInt = nullptr;
        children.clear();
    }
};

struct TweenManager::Block {
    Record records[kBlockSize];
};

// ---------------------------------------------------------------------------------------------
// Handles

TweenManager* TweenHandleBase::live() const {
    // The owner block is shared between manager and handles, and the manager's destructor clears
    // its pointer, so a handle that outlives the manager ends here.
    if (!owner_ || !owner_->manager) return nullptr;
    TweenManager* m = owner_->manager;
    return m->Live(index_, generation_) ? m : nullptr;
}

bool TweenHandleBase::IsActive() const {
    TweenManager* m = live();
    // A dead or finished record still passes live() until it is recycled, so the state has to be
    // checked as well.
    return m && m->At(index_).state == TweenManager::State::Running;
}

bool TweenHandleBase::IsPlaying() const {
    TweenManager* m = live();
    if (!m) return false;
    const auto& r = m->At(index_);
    if (r.state != TweenManager::State::Running) return false;
    // A tween inside a sequence plays while its sequence does.
    std::uint32_t top = index_;
    while (m->At(top).parent != kNone) top = m->At(top).parent;
    // Just the outermost record's flag counts, as in Step; pausing a tween that sits in a sequence
    // does not stop it.
    return !m->At(top).paused;
}

float TweenHandleBase::Elapsed() const {
    TweenManager* m = live();
    return m ? static_cast<float>(m->At(index_).elapsed) : 0.0f;
}

float TweenHandleBase::Duration() const {
    TweenManager* m = live();
    return m ? m->At(index_).duration : 0.0f;
}

void TweenHandleBase::Kill(bool complete) {
    if (TweenManager* m = live()) m->KillNow(index_, complete);
}

void TweenHandleBase::Pause() {
    if (TweenManager* m = live()) m->At(index_).paused = true;
}

void TweenHandleBase::Play() {
    // Step leaves the clock of a paused tween alone, so it goes on from where it stopped.
    if (TweenManager* m = live()) m->At(index_).paused = false;
}

void TweenHandleBase::SetEaseImpl(Ease ease, float overshoot, float period) {
    if (TweenManager* m = live()) {
        auto& r = m->At(index_);
        r.ease = ease;
        r.overshoot = overshoot;
        r.period = period;
    }
}

void TweenHandleBase::SetDelayImpl(float seconds) {
    if (TweenManager* m = live()) {
        auto& r = m->At(index_);
        // Refused inside a sequence because Place has already added the delay to the tween's
        // position there and set it to zero.
        if (!r.started && r.parent == kNone) r.delay = std::max(0.0f, seconds);
    }
}

void TweenHandleBase::SetLoopsImpl(int loops, LoopType type) {
    if (TweenManager* m = live()) {
        auto& r = m->At(index_);
        // Once placed, the loop count has already gone into the length of the owning sequence and
        // may not change.
        if (r.kind == TweenManager::Kind::Sequence || r.parent != kNone) return;
        // Any negative count becomes -1, and 0 becomes 1.
        r.loops = loops < 0 ? -1 : std::max(1, loops);
        r.loopType = type;
    }
}

void TweenHandleBase::SetRelativeImpl(bool on) {
    if (TweenManager* m = live()) {
        auto& r = m->At(index_);
        // Capture turns a relative end value into an absolute one at the start, so a later change
        // could no longer have the right effect.
        if (!r.started) r.relative = on;
    }
}

void TweenHandleBase::OnUpdateImpl(std::function<void()> fn) {
    if (TweenManager* m = live()) m->At(index_).onUpdate = std::move(fn);
}

void TweenHandleBase::OnCompleteImpl(std::function<void()> fn) {
    if (TweenManager* m = live()) m->At(index_).onComplete = std::move(fn);
}

namespace {
enum PlaceMode { kAppend = 0, kJoin = 1, kInsert = 2 };
}

// Both handles must share an owner: slot numbers mean nothing between two managers. If either
// handle fails the test, the sequence is returned unchanged and the chain of calls goes on.
Sequence& Sequence::Append(const TweenHandleBase& tween) {
    // A stale handle names a slot that may hold someone else's tween now.
    if (TweenManager* m = live(); m && tween.owner_ == owner_ && m->Live(tween.index_, tween.generation_))
        m->Place(index_, kAppend, 0, tween.index_);
    return *this;
}

Sequence& Sequence::Join(const TweenHandleBase& tween) {
    // A stale handle names a slot that may hold someone else's tween now.
    if (TweenManager* m = live(); m && tween.owner_ == owner_ && m->Live(tween.index_, tween.generation_))
        m->Place(index_, kJoin, 0, tween.index_);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandleBase& tween) {
    // A stale handle names a slot that may hold someone else's tween now.
    if (TweenManager* m = live(); m && tween.owner_ == owner_ && m->Live(tween.index_, tween.generation_))
        m->Place(index_, kInsert, atSeconds, tween.index_);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager* m = live()) m->AddInterval(index_, seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenManager* m = live()) m->AddInterval(index_, seconds, true);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // The time 0 is not used here; the append flag puts the callback at the sequence's current
    // end.
    if (TweenManager* m = live()) m->AddCallback(index_, 0, std::move(fn), true);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (TweenManager* m = live()) m->AddCallback(index_, atSeconds, std::move(fn), false);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Storage

TweenManager::TweenManager() : owner_(std::make_shared<detail::TweenOwner>(detail::TweenOwner{this})) {
    // Makes room up front, so that ordinary use allocates no blocks while the game runs.
    SetCapacity(200, 50);
}

TweenManager::~TweenManager() {
    owner_->manager = nullptr;
    // Callbacks are destroyed with the records, never called.
}

// Adds 256 slots. With 256 already there, the new ones are 256 to 511, pushed from 511 down so
// that the next pop from the back of free_ yields 256.
void TweenManager::AddBlock() {
    blocks_.push_back(std::make_unique<Block>());
    Block& b = *blocks_.back();
    const auto base = static_cast<std::uint32_t>(slots_.size());
    for (std::size_t i = 0; i < kBlockSize; ++i) slots_.push_back(&b.records[i]);
    // Lowest slots are handed out first.
    for (std::size_t i = kBlockSize; i-- > 0;) free_.push_back(base + static_cast<std::uint32_t>(i));
}

// Rounds up to whole blocks: a request for 300 records gives 512 slots. The lists are reserved to
// the same size, so adding an index during a step need not reallocate them.
void TweenManager::EnsureRoom(int records) {
    const auto want = static_cast<std::size_t>(std::max(0, records));
    while (slots_.size() < want) AddBlock();
    free_.reserve(slots_.size());
    active_.reserve(slots_.size());
    pending_.reserve(slots_.size());
    garbage_.reserve(slots_.size());
}

// Capacities can grow here but not shrink; a smaller request leaves them as they are.
void TweenManager::SetCapacity(int tweens, int sequences) {
    tweenCapacity_ = std::max(tweenCapacity_, tweens);
    sequenceCapacity_ = std::max(sequenceCapacity_, sequences);
    EnsureRoom(tweenCapacity_ + sequenceCapacity_);
}

// Takes a free record, marks it running and lists it. During a step it goes to pending_, which
// keeps active_ from changing under Step's loop and means the new tween first moves in the next
// step. Until then its creator can still set options or place it in a sequence.
std::uint32_t TweenManager::Allocate(Kind kind, Object* target, float duration) {
    const bool isSequence = kind == Kind::Sequence;
    // The count falls when CollectGarbage recycles a record, so ended tweens still waiting for
    // that take up capacity. Sequence callbacks count as tweens.
    int& live = isSequence ? liveSequences_ : liveTweens_;
    int& cap = isSequence ? sequenceCapacity_ : tweenCapacity_;
    if (live + 1 > cap) {
        // Doubling keeps growth rare: the 201st tween at a capacity of 200 raises it to 400.
        cap = std::max(cap * 2, 8);
        Log::Info("Tweens: capacity raised to " + std::to_string(tweenCapacity_) + " tweens and " +
                  std::to_string(sequenceCapacity_) + " sequences");
        EnsureRoom(tweenCapacity_ + sequenceCapacity_);
    }
    if (free_.empty()) EnsureRoom(static_cast<int>(slots_.size() + kBlockSize));
    const std::uint32_t index = free_.back();
    free_.pop_back();
    ++live;
    Record& r = At(index);
    r.kind = kind;
    r.state = State::Running;
    // A negative duration becomes 0, which AdvanceTween ends on its first step.
    r.duration = std::max(0.0f, duration);
    if (target) {
        r.target = Ref<Object>(target);
        r.hasTarget = true;
    }
    (stepping_ ? pending_ : active_).push_back(index);
    return index;
}

// Finds the record a handle means, or nullptr when the slot is out of range, free or reused under
// a newer generation. A record that has ended but is not yet recycled is still returned, so
// callers that care must look at its state.
TweenManager::Record* TweenManager::Live(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Record& r = At(index);
    return (r.generation == generation && r.state != State::Free) ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Live(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenManager*>(this)->Live(index, generation);
}

Tween TweenManager::MakeTween(std::uint32_t index) { return Tween(owner_, index, At(index).generation); }

// ---------------------------------------------------------------------------------------------
// Creation

Tween TweenManager::MakeTransformTween(Kind kind, Transform& target, const Vec4& to, float duration,
                                       std::uint8_t axes) {
    // The start value is not read here but in Capture, when the delay is over.
    const std::uint32_t i = Allocate(kind, &target, duration);
    Record& r = At(i);
    r.to = to;
    r.axes = axes;
    return MakeTween(i);
}

Tween TweenManager::Move(Transform& t, const Vec3& to, float d) { return MakeTransformTween(Kind::Move, t, Vec4(to, 0), d); }
Tween TweenManager::LocalMove(Transform& t, const Vec3& to, float d) {
    return MakeTransformTween(Kind::LocalMove, t, Vec4(to, 0), d);
}
// The zeros for the other axes do get interpolated, but the axis mask keeps them from reaching the
// transform.
Tween TweenManager::MoveX(Transform& t, float to, float d) { return MakeTransformTween(Kind::Move, t, Vec4(to, 0, 0, 0), d, kAxisX); }
Tween TweenManager::MoveY(Transform& t, float to, float d) { return MakeTransformTween(Kind::Move, t, Vec4(0, to, 0, 0), d, kAxisY); }
Tween TweenManager::MoveZ(Transform& t, float to, float d) { return MakeTransformTween(Kind::Move, t, Vec4(0, 0, to, 0), d, kAxisZ); }
Tween TweenManager::LocalMoveX(Transform& t, float to, float d) {
    return MakeTransformTween(Kind::LocalMove, t, Vec4(to, 0, 0, 0), d, kAxisX);
}
Tween TweenManager::LocalMoveY(Transform& t, float to, float d) {
    return MakeTransformTween(Kind::LocalMove, t, Vec4(0, to, 0, 0), d, kAxisY);
}
Tween TweenManager::LocalMoveZ(Transform& t, float to, float d) {
    return MakeTransformTween(Kind::LocalMove, t, Vec4(0, 0, to, 0), d, kAxisZ);
}

Tween TweenManager::Jump(Transform& t, const Vec3& to, float power, int jumps, float d, bool snapping) {
    Tween tw = MakeTransformTween(Kind::Jump, t, Vec4(to, 0), d);
    Record& r = At(tw.index_);
    r.power = power;
    // At least one hop, so that the path has an arc even for 0 or a negative count.
    r.jumps = std::max(1, jumps);
    r.snapping = snapping;
    return tw;
}

Tween TweenManager::LocalJump(Transform& t, const Vec3& to, float power, int jumps, float d, bool snapping) {
    Tween tw = MakeTransformTween(Kind::LocalJump, t, Vec4(to, 0), d);
    Record& r = At(tw.index_);
    r.power = power;
    r.jumps = std::max(1, jumps);
    r.snapping = snapping;
    return tw;
}

Tween TweenManager::Scale(Transform& t, const Vec3& to, float d) { return MakeTransformTween(Kind::Scale, t, Vec4(to, 0), d); }
Tween TweenManager::Scale(Transform& t, float uniform, float d) {
    return MakeTransformTween(Kind::Scale, t, Vec4(uniform, uniform, uniform, 0), d);
}
// The angles become a quaternion and slerp takes the short way round: from no rotation, 350
// degrees turns 10 degrees backwards, and 360 does not turn at all.
Tween TweenManager::Rotate(Transform& t, const Vec3& euler, float d) {
    return MakeTransformTween(Kind::Rotate, t, ToVec4(math::EulerToQuat(euler)), d);
}
Tween TweenManager::LocalRotate(Transform& t, const Vec3& euler, float d) {
    return MakeTransformTween(Kind::LocalRotate, t, ToVec4(math::EulerToQuat(euler)), d);
}
Tween TweenManager::RotateQuaternion(Transform& t, const Quat& q, float d) {
    // Normalised because slerp expects unit quaternions.
    return MakeTransformTween(Kind::Rotate, t, ToVec4(glm::normalize(q)), d);
}
Tween TweenManager::LocalRotateQuaternion(Transform& t, const Quat& q, float d) {
    return MakeTransformTween(Kind::LocalRotate, t, ToVec4(glm::normalize(q)), d);
}

// With a null target nothing ties the tween to an object's life, so whatever the accessors use
// must stay valid until the tween ends. Without a getter it starts from 0; without a setter it
// just runs its time.
Tween TweenManager::To(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                       float d) {
    const std::uint32_t i = Allocate(Kind::Value, target, d);
    Record& r = At(i);
    r.valueKind = ValueKind::Float;
    r.to = Vec4(to, 0, 0, 0);
    r.getFloat = std::move(get);
    r.setFloat = std::move(set);
    return MakeTween(i);
}

Tween TweenManager::To(Object* target, std::function<int()> get, std::function<void(int)> set, int to, float d) {
    const std::uint32_t i = Allocate(Kind::Value, target, d);
    Record& r = At(i);
    r.valueKind = ValueKind::Int;
    r.ito = to;
    r.getInt = std::move(get);
    r.setInt = std::move(set);
    return MakeTween(i);
}

Tween TweenManager::To(Object* target, std::function<Color()> get, std::function<void(const Color&)> set,
                       const Color& to, float d) {
    const std::uint32_t i = Allocate(Kind::Value, target, d);
    Record& r = At(i);
    r.valueKind = ValueKind::Color;
    r.to = ToVec4(to);
    // Wrapped only when present: a lambda around an empty function would itself look callable,
    // pass the null check in Capture and throw when called.
    if (get) r.get = [g = std::move(get)] { return ToVec4(g()); };
    if (set) r.set = [s = std::move(set)](const Vec4& v) { s(ToColor(v)); };
    return MakeTween(i);
}

Tween TweenManager::To(Object* target, std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                       const Vec3& to, float d) {
    const std::uint32_t i = Allocate(Kind::Value, target, d);
    Record& r = At(i);
    r.valueKind = ValueKind::Vec3;
    r.to = Vec4(to, 0);
    if (get) r.get = [g = std::move(get)] { return Vec4(g(), 0); };
    if (set) r.set = [s = std::move(set)](const Vec4& v) { s(Vec3(v)); };
    return MakeTween(i);
}

Sequence TweenManager::NewSequence(Object* target) {
    // A new sequence has no length; Place and AddInterval extend it.
    const std::uint32_t i = Allocate(Kind::Sequence, target, 0);
    return Sequence(owner_, i, At(i).generation);
}

// ---------------------------------------------------------------------------------------------
// Sequences

void TweenManager::Place(std::uint32_t seq, int mode, float at, std::uint32_t child) {
    // Puts a child on the sequence's timeline and hands it over. Setting the parent is what stops
    // Step from driving the child itself, and the next CollectGarbage drops it from the active
    // list.
    Record& s = At(seq);
    if (s.kind != Kind::Sequence || s.started || s.state != State::Running) {
        Log::Warning("Tweens: a sequence can only be filled before it starts");
        return;
    }
    if (child >= slots_.size() || child == seq) return;
    Record& c = At(child);
    // A child that has started has already read its start value on its own clock, and one with a
    // parent is already driven elsewhere.
    if (c.state != State::Running || c.parent != kNone || c.started) {
        Log::Warning("Tweens: only a new tween that is in no sequence can be added to a sequence");
        return;
    }
    for (std::uint32_t up = s.parent; up != kNone; up = At(up).parent)
        if (up == child) return;  // would contain itself
    double start = 0;
    switch (mode) {
        case kAppend: start = s.duration; break;
        case kJoin: start = s.lastJoinAt; break;
        default: start = std::max(0.0f, at); break;
    }
    // The start without the child's delay is kept, so a tween joined to a delayed one starts at
    // the nominal time and does not inherit the wait.
    s.lastJoinAt = start;
    c.parent = seq;
    // The delay becomes part of the position. Appended to a sequence 2 s long, a tween with 0.5 s
    // delay, 1 s duration and 2 loops is placed at 2.5 and brings the sequence to 4.5.
    c.placedAt = start + c.delay;
    c.delay = 0;
    // An endless child would leave the sequence without a length.
    if (c.loops < 0) c.loops = 1;
    s.children.push_back(child);
    // An item inserted before the current end must not shorten the sequence, hence the maximum.
    s.duration = std::max(s.duration, static_cast<float>(c.placedAt + TotalLength(c)));
}

void TweenManager::AddCallback(std::uint32_t seq, float at, std::function<void()> fn, bool append) {
    Record& s = At(seq);
    // Checked before the callback's record exists: a refused callback must never run alone.
    if (s.kind != Kind::Sequence || s.started || s.state != State::Running) {
        Log::Warning("Tweens: a sequence can only be filled before it starts");
        return;
    }
    // The callback is a record of zero length. Its function is stored as onComplete, so Finish
    // runs it when the timeline reaches its place.
    const std::uint32_t i = Allocate(Kind::Callback, nullptr, 0);
    At(i).onComplete = std::move(fn);
    // Records never move, so `s` is still good. A callback is no place for Join to attach to.
    const double joinAt = s.lastJoinAt;
    Place(seq, kInsert, append ? s.duration : std::max(0.0f, at), i);
    s.lastJoinAt = joinAt;
}

// Appending just moves the end, so the next Append leaves a gap, while Join still goes with the
// last item. Prepending 0.5 s shifts an item from 1 to 1.5, and the Join position with it.
// Negative seconds count as 0.
void TweenManager::AddInterval(std::uint32_t seq, float seconds, bool prepend) {
    Record& s = At(seq);
    if (s.kind != Kind::Sequence || s.started) return;
    const float d = std::max(0.0f, seconds);
    if (prepend) {
        for (std::uint32_t c : s.children) At(c).placedAt += d;
        s.lastJoinAt += d;
    }
    s.duration += d;
}

// Length over all loops, without delay. Endless tweens count as one loop, and a sequence plays
// once whatever its loop count.
double TweenManager::TotalLength(const Record& r) const {
    if (r.kind == Kind::Sequence || r.loops < 0) return r.duration;
    return static_cast<double>(r.duration) * r.loops;
}

// ---------------------------------------------------------------------------------------------
// Stepping

bool TweenManager::TargetsAlive(const Record& r) const {
    // A sequence is checked with all its children at any depth, finished ones included, so losing
    // the target of an item already played stops the rest too.
    if (r.hasTarget && !r.target) return false;
    if (r.kind == Kind::Sequence)
        for (std::uint32_t c : r.children)
            if (!TargetsAlive(At(c))) return false;
    return true;
}

// Runs once per tween, on its first step past the delay, and fixes the start value. A relative end
// becomes absolute here: with an int start of 10, an end of 5 turns into 15.
void TweenManager::Capture(Record& r) {
    r.started = true;
    Transform* t = r.kind < Kind::Value ? static_cast<Transform*>(r.target.get()) : nullptr;
    if (!t && r.kind < Kind::Value) return;
    switch (r.kind) {
        case Kind::Move:
        case Kind::Jump: r.from = Vec4(t->position(), 0); break;
        case Kind::LocalMove:
        case Kind::LocalJump: r.from = Vec4(t->localPosition(), 0); break;
        case Kind::Scale: r.from = Vec4(t->localScale(), 0); break;
        case Kind::Rotate: r.from = ToVec4(t->rotation()); break;
        case Kind::LocalRotate: r.from = ToVec4(t->localRotation()); break;
        case Kind::Value:
            if (r.valueKind == ValueKind::Int) {
                r.ifrom = r.getInt ? r.getInt() : 0;
                if (r.relative) r.ito += r.ifrom;
            } else if (r.valueKind == ValueKind::Float) {
                r.from = Vec4(r.getFloat ? r.getFloat() : 0.0f, 0, 0, 0);
            } else {
                r.from = r.get ? r.get() : Vec4(0);
            }
            break;
        case Kind::Callback:
        case Kind::Sequence: return;
    }
    // Int values were offset in their own branch above. Other kinds keep the default Float value
    // kind and so pass this test; rotations have no offset form.
    if (r.relative && r.kind != Kind::Rotate && r.kind != Kind::LocalRotate && r.valueKind != ValueKind::Int)
        r.to += r.from;
}

// Writes the value for eased progress e, where 0 is the start and 1 the end. It keeps no progress
// of its own, so loops and yoyo come down to the e that AdvanceTween passes in.
void TweenManager::Apply(Record& r, float e) {
    // Only transform tweens have a Transform as their target.
    Transform* t = r.kind < Kind::Value ? static_cast<Transform*>(r.target.get()) : nullptr;
    if (!t && r.kind < Kind::Value) return;
    switch (r.kind) {
        case Kind::Move:
        case Kind::LocalMove: {
            const bool local = r.kind == Kind::LocalMove;
            Vec3 v = Vec3(r.from + (r.to - r.from) * e);
            if (r.axes != kAxesAll) {
                // The other axes are read afresh at each step, so whatever else moves the object
                // along them is not undone.
                Vec3 cur = local ? t->localPosition() : t->position();
                if (r.axes & kAxisX) cur.x = v.x;
                if (r.axes & kAxisY) cur.y = v.y;
                if (r.axes & kAxisZ) cur.z = v.z;
                v = cur;
            }
            local ? t->SetLocalPosition(v) : t->SetPosition(v);
            break;
        }
        case Kind::Jump:
        case Kind::LocalJump: {
            Vec3 v = Vec3(r.from + (r.to - r.from) * e);
            // One parabola per hop, peaking at `power` half way through the hop.
            const float hops = e * static_cast<float>(r.jumps);
            // The fraction within the current hop. With 2 jumps, e = 0.25 gives hops 0.5 and f
            // 0.5, and 4 * 0.5 * 0.5 = 1 adds the full power to the height.
            float f = hops - std::floor(hops);
            if (e >= 1) f = 0;
            v.y += r.power * 4 * f * (1 - f);
            // Snapping rounds the whole position, arc included, to whole units.
            if (r.snapping) v = glm::round(v);
            r.kind == Kind::LocalJump ? t->SetLocalPosition(v) : t->SetPosition(v);
            break;
        }
        case Kind::Scale: t->SetLocalScale(Vec3(r.from + (r.to - r.from) * e)); break;
        case Kind::Rotate:
        case Kind::LocalRotate: {
            const Quat q = e >= 1 ? ToQuat(r.to) : glm::slerp(ToQuat(r.from), ToQuat(r.to), e);
            r.kind == Kind::LocalRotate ? t->SetLocalRotation(q) : t->SetRotation(q);
            break;
        }
        case Kind::Value:
            if (r.valueKind == ValueKind::Float) {
                if (r.setFloat) r.setFloat(e >= 1 ? r.to.x : r.from.x + (r.to.x - r.from.x) * e);
            } else if (r.valueKind == ValueKind::Int) {
                // The difference is taken in double because two ints can lie further apart than an
                // int can hold.
                const double v = r.ifrom + (static_cast<double>(r.ito) - r.ifrom) * e;
                if (r.setInt) r.setInt(e >= 1 ? r.ito : static_cast<int>(std::lround(v)));
            } else if (r.set) {
                r.set(e >= 1 ? r.to : r.from + (r.to - r.from) * e);
            }
            break;
        case Kind::Callback:
        case Kind::Sequence: break;
    }
}

// Takes a record to an absolute time on its own clock, not by a step. The result is true while it
// goes on running, false once it has finished or been killed.
bool TweenManager::Advance(std::uint32_t index, double time) {
    return At(index).kind == Kind::Sequence ? AdvanceSequence(index, time) : AdvanceTween(index, time);
}

bool TweenManager::AdvanceTween(std::uint32_t index, double time) {
    Record& r = At(index);
    r.elapsed = time;
    const double local = time - r.delay;
    // Still waiting for its delay: nothing is captured or written yet.
    if (local < 0) return true;
    if (!r.started) Capture(r);
    bool done = false;
    float p = 1;
    if (r.loops == 1 && r.duration > 0) {
        // The tolerance lets 60 frames of 1/60 s end a 1 s tween even if their sum falls a little
        // short.
        done = local >= r.duration - kEndTolerance;
        if (!done) p = static_cast<float>(local / r.duration);
    } else if (r.duration > 0) {
        // A duration of 2 s with 3 loops makes 6 s in all. At 5 s, cycles is 2.5, so the tween is
        // in loop 2 (the third) with p = 0.5.
        const double total = static_cast<double>(r.duration) * (r.loops < 0 ? 1 : r.loops);
        done = r.loops >= 0 && local >= total - kEndTolerance;
        int loop = 0;
        if (done) {
            // At the end p stays 1 and belongs to the last loop, rather than to the start of one
            // more.
            loop = r.loops - 1;
        } else {
            const double cycles = local / r.duration;
            loop = static_cast<int>(std::floor(cycles));
            p = static_cast<float>(cycles - loop);
        }
        // Odd loops run backwards. A yoyo of 2 loops therefore ends in loop 1 with p = 0, back at
        // its start value.
        if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    } else {
        // With no duration the first step past the delay goes straight to the end value, endless
        // loops or not.
        done = true;
    }
    // Callback records have no curve to evaluate; Apply does nothing for them, and Finish runs
    // their function.
    Apply(r, r.kind == Kind::Callback ? 1.0f : Evaluate(r.ease, p, r.overshoot, r.period));
    if (r.onUpdate) r.onUpdate();
    if (r.state != State::Running) return false;  // killed by its own callback
    if (done) {
        Finish(index);
        return false;
    }
    return true;
}

// Moves the timeline up to the given time, passing each child its own local time. The new clock
// value is stored before any child runs, so callbacks that ask for the elapsed time see this
// step's.
bool TweenManager::AdvanceSequence(std::uint32_t index, double time) {
    Record& s = At(index);
    const double prevLocal = s.elapsed - s.delay;
    s.elapsed = time;
    double target = time - s.delay;
    if (target < 0) return true;
    s.started = true;
    // Held at the end, so one long step still stops at the last boundary and does not run past it.
    if (target > s.duration) target = s.duration;
    double now = std::max(0.0, prevLocal);
    // Walk the timeline from one item boundary to the next, so that items end, start and
    // call back in time order even when one step spans several of them.
    while (true) {
        // Finds the nearest start or end after now, or the step's target if there is none. With A
        // from 0 to 1 and B from 1 to 2, a step from 0.9 to 1.3 stops at 1, where A ends and B
        // reads its start, then at 1.3, where B is 0.3 s in.
        double next = target;
        for (std::uint32_t c : s.children) {
            const Record& cr = At(c);
            if (cr.state != State::Running) continue;
            const double a = cr.placedAt, b = cr.placedAt + TotalLength(cr);
            if (a > now && a < next) next = a;
            if (b > now && b < next) next = b;
        }
        // Items already under way first (they may end here), then those starting here, so a
        // tween that follows another on the same property starts from where that one ended.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t k = 0; k < s.children.size(); ++k) {
                const std::uint32_t c = s.children[k];
                Record& cr = At(c);
                if (cr.state != State::Running || (pass == 0) != cr.started) continue;
                const double local = next - cr.placedAt;
                // Not reached yet. An item placed at 0 is no boundary for the search above, but
                // passes this test at the first stop.
                if (local < 0) continue;
                Advance(c, local);
                if (s.state != State::Running) return false;  // a callback killed the sequence
            }
        }
        now = next;
        if (next >= target) break;
    }
    // Runs once per step, however many boundaries the step crossed.
    if (s.onUpdate) s.onUpdate();
    if (s.state != State::Running) return false;
    // An empty sequence has length 0 and so ends on its first step past the delay.
    if (target >= s.duration - kEndTolerance) {
        // Items a rounding short of the end still end first.
        for (std::size_t k = 0; k < s.children.size(); ++k) {
            const std::uint32_t c = s.children[k];
            if (At(c).state != State::Running) continue;
            Advance(c, TotalLength(At(c)));
            if (s.state != State::Running) return false;
        }
        Finish(index);
        return false;
    }
    return true;
}

void TweenManager::Finish(std::uint32_t index) {
    Record& r = At(index);
    if (r.parent != kNone) {
        // A finished child stays out of the garbage list, because its sequence still refers to the
        // slot; it is recycled together with the sequence.
        r.state = State::Finished;
        if (r.onComplete) {
            auto fn = std::move(r.onComplete);
            r.onComplete = nullptr;
            fn();
        }
        return;
    }
    // Dead before the callback: a kill from inside it finds nothing left to do.
    MarkDead(index);
    // The function is moved out before the call, so it cannot run twice and does not depend on the
    // record while it runs.
    if (r.onComplete) {
        auto fn = std::move(r.onComplete);
        r.onComplete = nullptr;
        fn();
    }
}

// Marks a record and all its children for recycling, without callbacks. The early return for dead
// records keeps an index from entering garbage_ twice, which would free the slot twice. Outside a
// step the record stays listed as dead until the next collection.
void TweenManager::MarkDead(std::uint32_t index) {
    Record& r = At(index);
    if (r.state == State::Dead || r.state == State::Free) return;
    r.state = State::Dead;
    garbage_.push_back(index);
    for (std::uint32_t c : r.children) MarkDead(c);
}

void TweenManager::KillNow(std::uint32_t index, bool complete) {
    Record& r = At(index);
    // Children are driven by their sequence and cannot be stopped alone.
    if (r.parent != kNone || r.state != State::Running || r.completing) return;
    if (complete) {
        r.completing = true;
        if (r.loops < 0) r.loops = 1;  // endless loops complete at the end of a loop
        // The end on the record's own clock, delay included: 0.5 s delay and 2 loops of 1 s give
        // 2.5. The tolerance added below carries it past any rounding.
        const double end = r.delay + TotalLength(r);
        // Advance normally finishes the record by itself and returns false; Finish is for one that
        // is still running afterwards.
        if (TargetsAlive(r) && Advance(index, end + kEndTolerance)) Finish(index);
        // Reached still running when a target is gone: the record then ends without values or
        // callbacks.
        if (At(index).state == State::Running) MarkDead(index);
        return;
    }
    MarkDead(index);
}

// Advances the running top-level records by dt seconds. A call from inside a tween callback
// returns at once, since the outer step is still walking the list.
void TweenManager::Step(float dt) {
    if (stepping_) return;
    // Negative and NaN steps count as 0, so clocks do not run backwards.
    const double d = dt > 0 ? dt : 0;
    stepping_ = true;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = active_[i];
        Record& r = At(index);
        // A tween placed in a sequence since the last collection is still listed here; its
        // sequence drives it, so it is passed over to avoid moving it twice.
        if (r.state != State::Running || r.parent != kNone || r.paused) continue;
        if (!TargetsAlive(r)) {
            MarkDead(index);  // its target is gone: no callback may run
            continue;
        }
        Advance(index, r.elapsed + d);
    }
    stepping_ = false;
    CollectGarbage();
}

// Compacts active_ in place, keeping its order, and appends the tweens created during the step.
// The lists must be cleaned before slots are freed: a reused slot still listed under its old entry
// would be stepped twice.
void TweenManager::CollectGarbage() {
    auto keep = [this](std::uint32_t i) {
        const Record& r = At(i);
        return r.state == State::Running && r.parent == kNone;
    };
    std::size_t w = 0;
    for (std::uint32_t i : active_)
        if (keep(i)) active_[w++] = i;
    active_.resize(w);
    for (std::uint32_t i : pending_)
        if (keep(i)) active_.push_back(i);
    pending_.clear();
    // Nothing in the lists names a dead record any more: recycle them.
    for (std::size_t k = 0; k < garbage_.size(); ++k) {
        Record& r = At(garbage_[k]);
        if (r.state != State::Dead) continue;
        --(r.kind == Kind::Sequence ? liveSequences_ : liveTweens_);
        r.Reset();  // may run destructors of captured state, which may not call back here
        // From here on, handles to the old tween no longer match the slot.
        ++r.generation;
        free_.push_back(garbage_[k]);
    }
    garbage_.clear();
}

// Ends everything without running callbacks. Called during a step it only marks the records, and
// Step collects them when its loop is over.
void TweenManager::Clear() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Record& r = At(static_cast<std::uint32_t>(i));
        if (r.state == State::Running || r.state == State::Finished) MarkDead(static_cast<std::uint32_t>(i));
    }
    if (!stepping_) CollectGarbage();
}

// A sequence counts as bound when it or any item in it, at any depth, has one of the two objects
// as its target.
bool TweenManager::BoundTo(const Record& r, const Object* a, const Object* b) const {
    if (r.hasTarget) {
        const Object* t = r.target.get();
        if (t && (t == a || t == b)) return true;
    }
    for (std::uint32_t c : r.children)
        if (BoundTo(At(c), a, b)) return true;
    return false;
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
    const Object* a = &target;
    const Object* b = nullptr;
    // Move, scale and rotation tweens are bound to the Transform, so asking for a GameObject must
    // match its transform as well. Asking for a Transform does not match tweens bound to its
    // GameObject.
    if (auto* g = dynamic_cast<const GameObject*>(&target)) b = &g->transform();
    int killed = 0;
    for (auto* list : {&active_, &pending_}) {
        // Walked by index because a completion callback may create tweens and so reallocate the
        // list.
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::uint32_t index = (*list)[i];
            const Record& r = At(index);
            if (r.state != State::Running || r.parent != kNone || !BoundTo(r, a, b)) continue;
            KillNow(index, complete);
            // Counts top-level tweens and sequences; a sequence with several matching items adds
            // one.
            ++killed;
        }
    }
    return killed;
}

// Paused tweens and those waiting for their delay count too, as does a sequence with a matching
// item that has already finished. Tweens created during the current step are found in pending_.
bool TweenManager::IsTweening(const Object& target) const {
    const Object* a = &target;
    const Object* b = nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(&target)) b = &g->transform();
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t index : *list) {
            const Record& r = At(index);
            if (r.state == State::Running && r.parent == kNone && BoundTo(r, a, b)) return true;
        }
    return false;
}

}  // namespace easel
