#pragma once
// Base class of all game logic. The engine calls, in this order for each behaviour:
//   Awake, OnEnable                  when its object is created or loaded active (or first shown)
//   Start                            once, at the start of the first frame after it is enabled
//   FixedUpdate                      every fixed step (0.02 s by default), before Update
//   Update, then routines, delayed calls and tweens, then LateUpdate   every frame
//   OnDisable                        when it or its object is disabled or hidden
//   OnDestroy                        at the end of the frame in which it was destroyed
// plus the application broadcasts (pause, focus, quit) and physics trigger events.
// See Engine.h for the whole frame order.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace easel {

class Collider;

// Names a delayed call made with a function; 0 is none.
struct DelayedCallId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // The base versions of the per-frame calls do nothing but tell the engine that this
    // behaviour has none of its own: the engine then leaves it out of that phase instead of
    // calling it every frame. An override therefore never calls these base versions.
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    bool started() const { return started_; }

    // Routines (Routine.h). They stop when this behaviour is destroyed or its object hidden.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Delayed calls of a bound operation by its name (TypeRegistry::Operation), once or repeating.
    // They keep running while the behaviour is disabled and end when it is destroyed.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke();                            // every delayed call of this behaviour
    void CancelInvoke(std::string_view operation);  // those of one operation
    bool IsInvoking(std::string_view operation) const;
    // Delayed calls of a function (usually a lambda over this behaviour's members).
    DelayedCallId InvokeAfter(float delaySeconds, std::function<void()> fn);
    DelayedCallId InvokeEvery(float delaySeconds, float repeatSeconds, std::function<void()> fn);
    void CancelInvoke(DelayedCallId id);

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    bool started_ = false;
    bool startQueued_ = false;
    std::size_t dispatchIndex_ = static_cast<std::size_t>(-1);
    // Place in the engine's list of each per-frame phase (Engine::Phase); none once the base
    // version of that call ran.
    std::size_t phaseIndex_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                  static_cast<std::size_t>(-1)};
};

}  // namespace easel
