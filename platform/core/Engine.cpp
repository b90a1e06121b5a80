/*
 * Drives the frame in a fixed order and carries out the removal of objects and the change of
 * scenes. Behaviours sit in one full list and in a list per phase; leaving makes a null hole, and
 * holes close only near the end of Step, so walks by index stay valid. Starts, deferred calls and
 * due removals are taken out of their queues before they run, since running them may queue more.
 * Step, scene changes and broadcasts make this engine the current one and put the former one back
 * afterwards.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <iterator>

#include "platform/core/DelayedCalls.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

namespace {
Engine* g_current = nullptr;
// The place of a behaviour that is in no list; larger than any list's size, so range checks reject
// it.
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
}  // namespace

Engine* Engine::Current() { return g_current; }

Engine::Engine()
    : active_(std::make_unique<Scene>(*this, "Untitled", -1)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      tweens_(std::make_unique<TweenManager>()),
      routines_(std::make_unique<RoutineScheduler>()),
      delayed_(std::make_unique<DelayedCalls>()) {
    // Engines nest: the one that was current is kept here and becomes current again when this one
    // goes.
    previous_ = g_current;
    g_current = this;
    TypeRegistry::EnsureRegistered();
}

Engine::~Engine() {
    Engine* saved = g_current;
    g_current = this;  // behaviours' last calls see this engine
    // Scenes go with their callbacks (OnDisable, OnDestroy) while every system still exists.
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    ProcessDestroyQueue();
    routines_->Clear();
    delayed_->Clear();
    tweens_->Clear();
    active_.reset();
    persistent_.reset();
    systems_.clear();
    // If this engine was current, the one before it takes over; if another was, that one stays
    // current.
    g_current = saved == this ? previous_ : saved;
}

std::size_t Engine::behaviourCount() const { return liveBehaviours_; }

bool ComesBefore(const Component& a, const Component& b) {
    const Scene* sa = a.gameObject().scene();
    const Scene* sb = b.gameObject().scene();
    // Only when exactly one of the two scenes is its engine's active one does the scene decide;
    // otherwise the objects' ids do. Two components of one object compare as equal, so a sort may
    // leave them either way round.
    if (sa != sb && sa && sb) {
        const bool aActive = &sa->engine().activeScene() == sa, bActive = &sb->engine().activeScene() == sb;
        if (aActive != bActive) return aActive;
    }
    return a.gameObject().instanceId() < b.gameObject().instanceId();
}

ComponentList& Engine::ListFor(std::type_index type) {
    for (auto& e : lists_)
        if (e.type == type) return *e.list;
    // The list is held by pointer because entries and callers keep its address, which must not
    // change when lists_ grows.
    lists_.push_back({type, std::make_unique<ComponentList>()});
    return *lists_.back().list;
}

void Engine::RegisterBehaviour(Behaviour* b) {
    // Already registered: a second place in the lists would have the behaviour called twice a
    // frame.
    if (b->dispatchIndex_ != kNoIndex) return;
    b->dispatchIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    ++liveBehaviours_;
    // In every phase until its first call there shows it has none of its own.
    for (int p = 0; p < kPhases; ++p) {
        b->phaseIndex_[p] = phases_[p].size();
        phases_[p].push_back(b);
    }
}

void Engine::UnregisterBehaviour(Behaviour* b) {
    for (int p = 0; p < kPhases; ++p) LeavePhase(b, static_cast<Phase>(p));
    if (b->dispatchIndex_ == kNoIndex || b->dispatchIndex_ >= behaviours_.size()) return;
    if (behaviours_[b->dispatchIndex_] == b) {
        behaviours_[b->dispatchIndex_] = nullptr;
        behavioursHaveHoles_ = true;
        --liveBehaviours_;
    }
    b->dispatchIndex_ = kNoIndex;
}

void Engine::LeavePhase(Behaviour* b, Phase phase) {
    std::size_t& at = b->phaseIndex_[phase];
    std::vector<Behaviour*>& list = phases_[phase];
    // Left as a hole, so that a walk of the list in progress goes on over the same places.
    if (at < list.size() && list[at] == b) {
        list[at] = nullptr;
        phaseHoles_[phase] = true;
    }
    at = kNoIndex;
}

// Closes the holes by moving each behaviour down and rewriting its index: [A, null, C] becomes [A,
// C] with C at place 1. Order is kept. Must not run while a phase or broadcast is walking, since
// places shift.
void Engine::CompactBehaviours() {
    for (int p = 0; p < kPhases; ++p) {
        if (!phaseHoles_[p]) continue;
        std::vector<Behaviour*>& list = phases_[p];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (Behaviour* b = list[r]) {
                b->phaseIndex_[p] = w;
                list[w++] = b;
            }
        }
        list.resize(w);
        phaseHoles_[p] = false;
    }
    if (!behavioursHaveHoles_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < behaviours_.size(); ++r) {
        if (Behaviour* b = behaviours_[r]) {
            b->dispatchIndex_ = w;
            behaviours_[w++] = b;
        }
    }
    behaviours_.resize(w);
    behavioursHaveHoles_ = false;
}

void Engine::RunPhase(Phase phase) {
    // Behaviours added meanwhile have not started, so the size is taken once.
    const std::vector<Behaviour*>& list = phases_[phase];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Holes, behaviours whose Start has not run, and those disabled earlier in this same walk
        // are passed over.
        if (!b || !b->started_ || !b->enabledCalled_) continue;
        switch (phase) {
            case kFixedPhase: b->FixedUpdate(); break;
            case kUpdatePhase: b->Update(); break;
            default: b->LateUpdate(); break;
        }
    }
}

void Engine::QueueStart(Behaviour* b) {
    if (b->startQueued_ || b->started_) return;
    b->startQueued_ = true;
    startQueue_.emplace_back(b);
}

void Engine::RunStarts() {
    // Starts may enable more behaviours; those start in this same phase.
    for (int round = 0; !startQueue_.empty() && round < 64; ++round) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            Behaviour* b = ref.get();
            if (!b) continue;
            // Cleared before the checks below, so that a behaviour disabled before its start can
            // be queued again when it is next enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->enabledCalled_ || b->destroyed_) continue;
            b->started_ = true;
            b->Start();
        }
    }
}

void Engine::RunFixedSteps(float dt) {
    accumulator_ += dt;
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame. The small tolerance lets a step run when rounding leaves the sum a hair short of it.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        time_.inFixedStep = true;
        time_.fixedTime += step;
        RunPhase(kFixedPhase);
        for (auto& s : systems_) s.system->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    // The tolerance can leave a tiny negative rest, which is dropped.
    if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::Step(float dtIn) {
    Engine* saved = g_current;
    g_current = this;
    // The cut comes before the scaling: a frame of 0.5 s with a maximum of 0.1 and a time scale of
    // 2 advances the game by 0.2. Negative input counts as 0.
    float dt = std::max(0.0f, std::min(dtIn, time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = dt;
    time_.time += dt;
    ++time_.frameCount;

    // 2. deferred calls (those queued while running wait for the next frame)
    if (!deferred_.empty()) {
        std::vector<std::function<void()>> calls;
        calls.swap(deferred_);
        for (auto& fn : calls) fn();
    }
    // 3. starts
    RunStarts();
    // 4. fixed steps
    RunFixedSteps(dt);
    // 5. updates
    RunPhase(kUpdatePhase);
    // 6. routines, delayed calls, tweens
    routines_->ResumeDue(time_.time, time_.frameCount);
    delayed_->RunDue(time_.time);
    tweens_->Step(dt);
    // 7. systems
    for (auto& s : systems_) s.system->PostUpdate(dt);
    // 8. late updates
    RunPhase(kLatePhase);
    // 9. removals
    ProcessDestroyQueue();
    CompactBehaviours();
    input_.EndFrame();
    // 10. scene load
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared before loading, so that a LoadScene made by the callbacks of this load is kept
        // for the next frame.
        pendingLoad_ = -1;
        std::string error;
        if (!LoadSceneNow(index, &error)) Log::Error("scene " + std::to_string(index) + " not loaded: " + error);
    }
    g_current = saved;
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    // An immediate removal marks the whole subtree at once, so code later in the frame can already
    // tell that these objects are going. A delayed one marks nothing until it is carried out.
    if (delaySeconds <= 0) {
        std::vector<GameObject*> stack{object};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroyPending_ = true;
            for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
        }
    }
    // The due moment is in game time, so the delay stretches and shrinks with the time scale. With
    // no delay it is due at the next pass over the queue.
    destroyQueue_.push_back({Ref<Object>(object), true, time_.time + std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Warning("a transform cannot be removed from its object; remove the object instead");
        return;
    }
    destroyQueue_.push_back({Ref<Object>(component), false, time_.time + std::max(0.0f, delaySeconds)});
}

void Engine::ProcessDestroyQueue() {
    const auto isDue = [&](const PendingDestroy& p) { return p.at <= time_.time; };
    // Callbacks may queue more removals; they are handled in this same pass. Removals still
    // waiting for their delay stay where they are, so a frame with none due does no work.
    for (int round = 0; round < 64 && std::any_of(destroyQueue_.begin(), destroyQueue_.end(), isDue); ++round) {
        std::vector<PendingDestroy> due;
        // Waiting entries go to the front and due ones to the back, each group in its queued
        // order; the due ones are then moved out, because callbacks may push into destroyQueue_.
        const auto split = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                                 [&](const PendingDestroy& p) { return !isDue(p); });
        std::move(split, destroyQueue_.end(), std::back_inserter(due));
        destroyQueue_.erase(split, destroyQueue_.end());
        for (auto& p : due) {
            Object* o = p.target.get();
            if (!o) continue;
            if (p.isObject) DestroyNow(static_cast<GameObject*>(o));
            else DestroyComponentNow(static_cast<Component*>(o));
        }
    }
}

// Stops what would otherwise still call into a removed behaviour: its routines and its delayed
// calls.
static void RetireComponent(Engine& engine, Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        engine.routines().StopAll(*b);
        engine.delayedCalls().Cancel(*b);
    }
}

// Works in passes over the subtree, parents first: OnDisable for every object, then OnDestroy, and
// only then is memory freed, so a callback can still reach the others in the subtree. The objects
// are held as Refs and looked up again in each pass, as a callback may have removed some.
void Engine::DestroyNow(GameObject* root) {
    std::vector<Ref<GameObject>> subtree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        subtree.emplace_back(g);
        const auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto& ref : subtree) {
        GameObject* g = ref.get();
        if (!g) continue;
        // Walks by index and reads the size each time, since a callback may add components to the
        // object.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enabledCalled_) {
                // Cleared before the call, so that a removal nested in OnDisable does not deliver
                // it a second time.
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (auto& ref : subtree) {
        GameObject* g = ref.get();
        if (!g) continue;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
            RetireComponent(*this, c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) UnregisterBehaviour(b);
        }
    }
    GameObject* r = subtree.front().get();
    if (!r) return;
    Scene* scene = r->scene();
    // Unhooks the subtree from its parent or from the scene's roots first, so that nothing outside
    // it lists an object about to be freed.
    if (r->transform().parent()) r->transform().DetachFromParent();
    else if (scene) scene->RemoveRoot(r);
    // Children first, so no parent is freed while a child still names it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = it->get();
        if (!g) continue;
        g->transform().children_.clear();
        if (Scene* s = g->scene()) {
            std::unique_ptr<GameObject> owned = s->ReleaseOwned(g);
            owned.reset();
        }
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject& g = c->gameObject();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (!c->destroyed_) {
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    RetireComponent(*this, c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) UnregisterBehaviour(b);
    auto& list = g.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    // Erasing frees the component, so `c` must not be used after this.
    if (it != list.end()) list.erase(it);
}

void Engine::CallDeferred(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

void Engine::SetBuildList(int sceneCount, SceneBuilder builder) {
    sceneCount_ = std::max(0, sceneCount);
    builder_ = std::move(builder);
}

void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::UnloadScene(Scene& s) {
    for (auto& sys : systems_) sys.system->OnSceneUnloading(s);
    // Works on a copy, as DestroyNow takes each root out of the scene's own list; a root already
    // removed by another's callbacks is skipped.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* g : s.rootObjects()) roots.emplace_back(g);
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
    if (!builder_) {
        if (error) *error = "no build list";
        return false;
    }
    if (buildIndex < 0 || buildIndex >= sceneCount_) {
        if (error)
            *error = "build index " + std::to_string(buildIndex) + " is outside the build list (0.." +
                     std::to_string(sceneCount_ - 1) + ")";
        return false;
    }
    return ReplaceScene(buildIndex, [&](Scene& s, std::string& why) { return builder_(buildIndex, s, why); }, error);
}

// Builds the new scene beside the old one, so a refusal costs the current scene nothing. On
// success the old scene is unloaded, removals its callbacks queued are carried out, and the new
// scene becomes active; its objects wake when the batch ends with the inner block, before systems
// hear OnSceneLoaded.
bool Engine::ReplaceScene(int buildIndex, const std::function<bool(Scene&, std::string&)>& build, std::string* error) {
    Engine* saved = g_current;
    g_current = this;
    auto next = std::make_unique<Scene>(*this, "", buildIndex);
    std::string why;
    bool ok;
    {
        // The new scene's objects wake only after the old scene is gone, so that what the old
        // scene writes as it unloads is there for the new one to read.
        Scene::ActivationBatch batch(*next);
        ok = build(*next, why);
        if (!ok) {
            for (GameObject* g : next->batchRoots_) g->inActivationBatch_ = false;
            next->batchRoots_.clear();  // refused: nothing of it wakes
        } else {
            UnloadScene(*active_);
            ProcessDestroyQueue();
            // Only the pointer moves: the scene stays at its address, so the batch's reference to
            // it still holds.
            active_ = std::move(next);
        }
    }
    if (ok)
        for (auto& sys : systems_) sys.system->OnSceneLoaded(*active_);
    else if (error)
        *error = why.empty() ? "refused by the loader" : why;
    g_current = saved;
    return ok;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Scenes hold whole trees, so marking a child keeps its root and everything under it.
    GameObject* root = &object.transform().root()->gameObject();
    root->dontDestroyOnLoad = true;
    if (root->scene() && root->scene() != persistent_.get()) root->scene()->MoveRootTo(root, *persistent_);
}

template <class Fn>
void Engine::Broadcast(Fn&& fn) {
    Engine* saved = g_current;
    g_current = this;
    // Behaviours added by a callback do not get this broadcast, and those that left read as null.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->destroyed_ && b->gameObject().activeInHierarchy()) fn(*b);
    }
    g_current = saved;
}

void Engine::BroadcastPause(bool paused) {
    Broadcast([&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::BroadcastFocus(bool focused) {
    Broadcast([&](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set before the broadcast, so a Quit called from OnApplicationQuit returns at once.
    quitRequested_ = true;
    Broadcast([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Destroy(GameObject* object, float delaySeconds) {
    // Goes to the engine that owns the object's scene, which need not be the current one; an
    // object outside a scene is left alone.
    if (object && object->scene()) object->scene()->engine().Destroy(object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
    if (Engine* e = Engine::Current()) e->Destroy(component, delaySeconds);
}

GameObject* CreateGameObject(std::string name, Transform* parent) {
    return Engine::Current()->activeScene().CreateObject(std::move(name), parent);
}

}  // namespace easel
