/*
 * Drives coroutines one step at a time. Start takes over a routine's handle and resumes it to its
 * first co_await, where await_transform writes the wait into the promise; ResumeDue later tests
 * those waits and resumes the routines that are due. Ending has two stages: Finish destroys the
 * suspended coroutine and leaves a marked entry, and Compact erases such entries after the walk,
 * so indices into entries_ hold while routines start and stop one another.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace easel {

// --- Routine promise: the awaits record what the routine waits for ------------------------

void Routine::promise_type::unhandled_exception() {
    // The exception stops here; the coroutine then reaches its final suspend, so RunOnce sees
    // done() and finishes the entry as after a normal return.
    Log::Error("a routine ended with an exception");
    waitKind = WaitKind::None;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    const Engine* e = Engine::Current();
    if (w.seconds <= 0) {
        waitKind = WaitKind::Frame;
        // The extra one keeps a routine started during frame 10 from resuming in that frame's own
        // ResumeDue; it waits for frame 11.
        resumeFrame = (e ? e->time().frameCount : 0) + 1;
    } else {
        waitKind = WaitKind::Seconds;
        resumeAt = (e ? e->time().time : 0.0) + static_cast<double>(w.seconds);
    }
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    const Engine* e = Engine::Current();
    waitKind = WaitKind::Frame;
    resumeFrame = (e ? e->time().frameCount : 0) + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Until;
    until = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineId id) {
    waitKind = WaitKind::Routine;
    waitFor = id;
    return {};
}

// --- Scheduler -----------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    // From here the entry owns the coroutine; without release, the Routine parameter's destructor
    // would destroy it too.
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto e = std::make_unique<Entry>();
    e->id = RoutineId{++nextId_};
    e->handle = h;
    e->owner = Ref<Behaviour>(&owner);
    // StopAll compares this address without following it, while the Ref tells ResumeDue whether
    // the owner still exists.
    e->ownerRaw = &owner;
    const RoutineId id = e->id;
    entries_.push_back(std::move(e));
    RunOnce(entries_.size() - 1);
    return IsRunning(id) ? id : RoutineId{};
}

void RoutineScheduler::RunOnce(std::size_t index) {
    Entry* e = entries_[index].get();
    e->running = true;
    e->handle.promise().waitKind = WaitKind::None;
    // A resumed routine may start another, so this is a depth count, and Compact does nothing
    // until it is back to 0.
    ++walking_;
    e->handle.resume();
    --walking_;
    // Entries are held by pointer, so `e` stays valid even if the resume started routines.
    e->running = false;
    if (e->finished || e->handle.done()) Finish(*e);
}

void RoutineScheduler::Finish(Entry& e) {
    e.finished = true;
    if (e.running) return;  // torn down once it suspends (see RunOnce)
    if (e.handle) {
        e.handle.destroy();
        // Clearing the handle keeps Compact and Clear from destroying the same coroutine twice.
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!id) return;
    for (auto& e : entries_)
        if (e->id == id && !e->finished) Finish(*e);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& e : entries_)
        if (e->ownerRaw == &owner && !e->finished) Finish(*e);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    if (!id) return false;
    for (auto& e : entries_)
        if (e->id == id) return !e->finished;
    return false;
}

std::size_t RoutineScheduler::count() const {
    // Finished entries stay in the list until compaction, so its size would count too many.
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->finished; }));
}

bool RoutineScheduler::Due(const Entry& e, double now, std::int64_t frame) const {
    const auto& p = e.handle.promise();
    switch (p.waitKind) {
        case WaitKind::None: return true;
        case WaitKind::Seconds: return now >= p.resumeAt;
        case WaitKind::Frame: return frame >= p.resumeFrame;
        case WaitKind::Until: return !p.until || p.until();
        // An empty or already ended id is due at once. A waiter placed before the routine it
        // awaits resumes one ResumeDue later, since its turn in this walk has passed.
        case WaitKind::Routine: return !IsRunning(p.waitFor);
    }
    return true;
}

void RoutineScheduler::ResumeDue(double now, std::int64_t frame) {
    const std::size_t n = entries_.size();  // routines started during this walk wait a frame
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished) continue;
        if (!e.owner) {  // owner removed: the routine ends without running again
            Finish(e);
            continue;
        }
        if (Due(e, now, frame)) RunOnce(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (walking_ > 0) return;
    for (auto& e : entries_)
        if (e->finished && e->handle && !e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->finished && !e->running; }),
                   entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    entries_.clear();
}

}  // namespace easel
