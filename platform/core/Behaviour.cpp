/*
 * Forwards a behaviour's routine and delayed-call requests to the schedulers of its engine,
 * passing the behaviour along as owner where the request concerns all its work. Each request looks
 * the engine up anew and, when there is none, does nothing or returns an empty id or false. The
 * base per-frame calls use the same lookup to leave their phase.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace easel {

namespace {
// The scene's own engine comes first; an object outside a scene falls back to the current engine,
// which may be null. The behaviour must already be attached, since gameObject() dereferences its
// pointer.
Engine* engineOf(const Behaviour& b) {
    if (Scene* s = b.gameObject().scene()) return &s->engine();
    return Engine::Current();
}
}  // namespace

Behaviour::~Behaviour() {
    // The engine unregisters behaviours when it removes them; this covers objects freed with
    // their scene at shutdown.
    if (dispatchIndex_ != static_cast<std::size_t>(-1))
        if (Engine* e = Engine::Current()) e->UnregisterBehaviour(this);
}

void Behaviour::FixedUpdate() {
    if (Engine* e = engineOf(*this)) e->LeavePhase(this, Engine::kFixedPhase);
}
void Behaviour::Update() {
    if (Engine* e = engineOf(*this)) e->LeavePhase(this, Engine::kUpdatePhase);
}
void Behaviour::LateUpdate() {
    if (Engine* e = engineOf(*this)) e->LeavePhase(this, Engine::kLatePhase);
}

// Only the object's active state is tested, so a disabled behaviour on an active object can still
// start routines. A refusal returns an empty id.
RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("routine not started: object '" + gameObject().name + "' is inactive");
        return {};
    }
    Engine* e = engineOf(*this);
    return e ? e->routines().Start(*this, std::move(routine)) : RoutineId{};
}

// The id alone selects the routine; unlike StopAllRoutines, this behaviour is not passed as a
// filter.
void Behaviour::StopRoutine(RoutineId id) {
    if (Engine* e = engineOf(*this)) e->routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = engineOf(*this)) e->routines().StopAll(*this);
}

bool Behaviour::IsRoutineRunning(RoutineId id) const {
    Engine* e = engineOf(*this);
    return e && e->routines().IsRunning(id);
}

void Behaviour::Invoke(std::string_view operation, float delaySeconds) {
    Engine* e = engineOf(*this);
    if (!e) return;
    // The due time is absolute on the engine's clock: a 1.5 s delay asked for at time 12 is due at
    // 13.5. The final 0 means no repeat.
    e->delayedCalls().Add(*this, std::string(operation), {}, e->time().time + delaySeconds, 0);
}

void Behaviour::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    Engine* e = engineOf(*this);
    if (!e) return;
    // Zero must be refused here, because Add takes it to mean a single call.
    if (repeatSeconds <= 0) {
        Log::Warning("repeating call of '" + std::string(operation) + "' needs a positive interval");
        return;
    }
    e->delayedCalls().Add(*this, std::string(operation), {}, e->time().time + delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvoke() {
    if (Engine* e = engineOf(*this)) e->delayedCalls().Cancel(*this);
}

void Behaviour::CancelInvoke(std::string_view operation) {
    if (Engine* e = engineOf(*this)) e->delayedCalls().Cancel(*this, operation);
}

bool Behaviour::IsInvoking(std::string_view operation) const {
    Engine* e = engineOf(*this);
    return e && e->delayedCalls().IsInvoking(*this, operation);
}

DelayedCallId Behaviour::InvokeAfter(float delaySeconds, std::function<void()> fn) {
    Engine* e = engineOf(*this);
    if (!e) return {};
    // The name stays empty and the function is set, the reverse of Invoke; the returned id is the
    // handle for cancelling just this call.
    return e->delayedCalls().Add(*this, {}, std::move(fn), e->time().time + delaySeconds, 0);
}

DelayedCallId Behaviour::InvokeEvery(float delaySeconds, float repeatSeconds, std::function<void()> fn) {
    Engine* e = engineOf(*this);
    // A non-positive interval is refused without a warning, unlike in InvokeRepeating; the caller
    // sees only an id that tests false.
    if (!e || repeatSeconds <= 0) return {};
    return e->delayedCalls().Add(*this, {}, std::move(fn), e->time().time + delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvoke(DelayedCallId id) {
    if (Engine* e = engineOf(*this)) e->delayedCalls().Cancel(id);
}

}  // namespace easel
