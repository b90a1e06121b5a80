#pragma once
// The frame loop and everything that lives for the whole run: the active scene, the scene
// of objects kept across loads, time, routines, delayed calls, tweens, input, randomness,
// and the systems (physics, navigation) that plug into the loop.
//
// One frame, Engine::Step(dt):
//   1. time advances (dt is cut to maximumDeltaTime)
//   2. deferred calls queued with CallDeferred run
//   3. Start of every behaviour enabled since the last frame
//   4. fixed steps, as many as the accumulated time holds: FixedUpdate of every behaviour,
//      then each system's FixedStep (physics, trigger events)
//   5. Update of every behaviour
//   6. routines resume, delayed calls fire, tweens step (in that order)
//   7. each system's PostUpdate (navigation agents move)
//   8. LateUpdate of every behaviour
//   9. removals queued with Destroy: OnDisable, OnDestroy, then the memory is freed
//  10. a scene load requested with LoadScene happens
// Objects and behaviours created during a phase take part from the next phase that starts
// after they exist; lists are never changed while they are walked.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentList.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace easel {

class TweenManager;
class RoutineScheduler;
class DelayedCalls;

// A part of the platform that runs at fixed points of the frame (physics, navigation).
class System {
public:
    virtual ~System() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void PostUpdate(float /*dt*/) {}
    // After a new scene has been built and activated / before a scene is torn down.
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

struct EngineSettings {
    int targetFrameRate = 60;
    bool screenNeverSleeps = true;
    // False when no frame of this engine is ever drawn (the balance simulation): work whose only
    // effect is what a frame shows (character rigs swinging limbs that carry nothing but
    // meshes) is left out. Game logic never reads it.
    bool drawsFrames = true;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently constructed and not yet destroyed.
    static Engine* Current();

    void Step(float dt);

    Scene& activeScene() { return *active_; }
    // Holds objects marked to survive scene loads.
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject& root);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    EngineSettings& settings() { return settings_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    TweenManager& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return *routines_; }
    DelayedCalls& delayedCalls() { return *delayed_; }

    // Removal at the end of the frame (after `delaySeconds` of game time when given).
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);

    // Runs `fn` at the start of the next frame, before any Start or Update.
    void CallDeferred(std::function<void()> fn);

    // Scenes in the build list, built by `builder` into a fresh scene. The builder returns
    // false (and an error text) to refuse: the current scene then stays as it is.
    using SceneBuilder = std::function<bool(int buildIndex, Scene& into, std::string& error)>;
    void SetBuildList(int sceneCount, SceneBuilder builder);
    int sceneCountInBuildList() const { return sceneCount_; }
    // Loads at the end of the frame; the last request of a frame wins.
    void LoadScene(int buildIndex);
    // Loads now (outside of a frame, e.g. at start-up). Returns false when refused.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    // Makes a scene that `build` fills (a scene file outside the build list, a scene made in
    // code) the active one, exactly as a load does: the old scene goes once `build` has
    // succeeded, and only then does the new one wake. Refused: the current scene stays.
    bool ReplaceScene(int buildIndex, const std::function<bool(Scene&, std::string&)>& build,
                      std::string* error = nullptr);

    // Application events, broadcast to every behaviour on an active object.
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    // Broadcasts quit; the runner stops after the current frame.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    template <class T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& e : systems_)
            if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.system.get());
        return nullptr;
    }

    // Searches the active scene, then the persistent one.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = active_->FindObjectOfType<T>(includeInactive)) return t;
        return persistent_->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        active_->FindObjectsOfType<T>(out, includeInactive);
        persistent_->FindObjectsOfType<T>(out, includeInactive);
        return out;
    }

    // The list of enabled components of kind T that list themselves (ComponentList.h): the
    // cheap way to find cameras, lights, canvases, renderers and sound sources every frame.
    template <class T>
    ComponentList& ListOf() {
        return ListFor(std::type_index(typeid(T)));
    }
    template <class T>
    ListView<T> Listed() {
        return ListView<T>(ListOf<T>());
    }

    // Number of behaviours taking part in the frame (for tests and benchmarks).
    std::size_t behaviourCount() const;

    // The per-frame phases a behaviour is called in.
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhases };

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Scene;
    friend class Component;
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    // Takes `b` out of one phase's list: its type has no call of its own there.
    void LeavePhase(Behaviour* b, Phase phase);
    void RunPhase(Phase phase);
    void QueueStart(Behaviour* b);
    void RunStarts();
    void RunFixedSteps(float dt);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void CompactBehaviours();
    void UnloadScene(Scene& s);
    ComponentList& ListFor(std::type_index type);
    template <class Fn>
    void Broadcast(Fn&& fn);

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };
    struct PendingDestroy {
        Ref<Object> target;
        bool isObject;
        double at;
    };

    struct ListEntryOfType {
        std::type_index type;
        std::unique_ptr<ComponentList> list;
    };
    std::vector<ListEntryOfType> lists_;  // before the scenes: outlives their components
    TimeState time_;
    EngineSettings settings_;
    Input input_;
    Random random_;
    double accumulator_ = 0;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<DelayedCalls> delayed_;
    std::vector<SystemEntry> systems_;
    std::vector<Behaviour*> behaviours_;
    std::size_t liveBehaviours_ = 0;
    bool behavioursHaveHoles_ = false;
    // Per phase, the behaviours that may have a call of their own there, in the order of
    // behaviours_: a frame walks only these, not every behaviour ever woken.
    std::vector<Behaviour*> phases_[kPhases];
    bool phaseHoles_[kPhases] = {false, false, false};
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<std::function<void()>> deferred_;
    std::vector<PendingDestroy> destroyQueue_;
    int sceneCount_ = 0;
    SceneBuilder builder_;
    int pendingLoad_ = -1;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// Shorthands over Engine::Current() for game code.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectsOfType<T>(includeInactive);
}
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component, float delaySeconds = 0);
// Puts `c` in its engine's list of T with its entry (nothing for a component outside a
// scene); call from OnEnable, and entry.Leave() from OnDisable.
template <class T>
void JoinList(T& c, ListEntry& entry) {
    if (Scene* s = c.gameObject().scene()) s->engine().template ListOf<T>().Add(c, entry);
}
// For lists' users that want the order the scenes' walk gave: true when `a` comes before `b`,
// the active scene's components first, then the persistent scene's, each in the order their
// objects were made.
bool ComesBefore(const Component& a, const Component& b);
// The current engine's list of T (JoinList) without the components whose object is being
// removed, in ComesBefore's order: for a kind whose objects are made where they stay (people,
// coin piles), what FindObjectsOfType<T>() finds of its enabled ones, without walking the scenes.
template <class T>
std::vector<T*> ListedInOrder() {
    std::vector<T*> out;
    for (T* t : Engine::Current()->template Listed<T>())
        if (!t->gameObject().destroyPending()) out.push_back(t);
    std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return ComesBefore(*a, *b); });
    return out;
}
// The first of ListedInOrder<T>(), as a walk would find it, for a peer a part looks up as it
// starts; a walk of the scenes only when none is listed (nothing of T enabled yet).
template <class T>
T* FirstListed() {
    const std::vector<T*> listed = ListedInOrder<T>();
    return !listed.empty() ? listed.front() : FindObjectOfType<T>();
}
// Whether the engine that runs `g`'s scene draws frames (EngineSettings::drawsFrames); true for
// an object outside a scene.
inline bool DrawsFrames(const GameObject& g) {
    const Scene* s = g.scene();
    return !s || s->engine().settings().drawsFrames;
}
// Creates an empty active object in the active scene.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

}  // namespace easel
