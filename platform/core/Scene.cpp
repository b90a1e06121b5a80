#include "platform/core/Scene.h"

#include <algorithm>
#include <deque>

#include "platform/core/Engine.h"

namespace easel {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Objects still here are freed without callbacks (the engine unloads scenes with
    // callbacks first). Children before parents, so no transform points at freed memory.
    roots_.clear();
    for (auto& g : owned_) g->transform_->children_.clear();
    owned_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto g = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = g.get();
    raw->name = std::move(name);
    raw->scene_ = this;
    auto t = std::unique_ptr<Transform>(new Transform());
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    raw->components_.push_back(std::move(t));
    AdoptOwned(std::move(g));
    if (batchDepth_ > 0) TouchInBatch(raw);
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        parent->MarkHierarchyChanged();
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        Scene* ps = parent->gameObject().scene();
        if (ps && ps != this) ps->AdoptOwned(ReleaseOwned(raw));
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

void Scene::AdoptOwned(std::unique_ptr<GameObject> g) {
    g->scene_ = this;
    g->sceneIndex_ = owned_.size();
    owned_.push_back(std::move(g));
}

std::unique_ptr<GameObject> Scene::ReleaseOwned(GameObject* g) {
    const std::size_t i = g->sceneIndex_;
    if (i >= owned_.size() || owned_[i].get() != g) return nullptr;
    std::unique_ptr<GameObject> out = std::move(owned_[i]);
    if (i + 1 != owned_.size()) {
        owned_[i] = std::move(owned_.back());
        owned_[i]->sceneIndex_ = i;
    }
    owned_.pop_back();
    return out;
}

void Scene::AddRoot(GameObject* g) {
    if (std::find(roots_.begin(), roots_.end(), g) == roots_.end()) roots_.push_back(g);
}

void Scene::RemoveRoot(GameObject* g) { roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end()); }

void Scene::MoveRootTo(GameObject* g, Scene& other) {
    RemoveRoot(g);
    std::vector<GameObject*> stack{g};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto owned = ReleaseOwned(o)) other.AdoptOwned(std::move(owned));
        for (Transform* c : o->transform_->children()) stack.push_back(&c->gameObject());
    }
    if (!g->transform_->parent()) other.AddRoot(g);
}

void Scene::ForEachUntil(const std::function<bool(GameObject&)>& fn, bool includeInactive) const {
    // Searches run many times a frame and nest (a visit may search again): each depth of
    // nesting keeps its stack from one walk to the next instead of allocating it anew.
    static thread_local std::deque<std::vector<GameObject*>> stacks;
    static thread_local std::size_t depth = 0;
    if (stacks.size() <= depth) stacks.emplace_back();  // a deque keeps the outer stacks in place
    std::vector<GameObject*>& stack = stacks[depth];
    stack.clear();
    struct Nest {
        Nest() { ++depth; }
        ~Nest() { --depth; }
    } nest;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyPending_) continue;
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (fn(*g)) return;
        const auto& ch = g->transform_->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    ForEachUntil([&](GameObject& g) {
        fn(g);
        return false;
    }, includeInactive);
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    ForEachUntil([&](GameObject& g) {
        if (g.name == name) found = &g;
        return found != nullptr;
    }, includeInactive);
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachUntil([&](GameObject& g) {
        if (g.tag == tag) found = &g;
        return found != nullptr;
    }, false);
    return found;
}

bool Scene::activeFor(const Component& c) {
    // Searches for behaviours find enabled and disabled ones on active objects alike.
    return c.gameObject().activeInHierarchy();
}

Scene::ActivationBatch::ActivationBatch(Scene& s) : scene_(s) { ++scene_.batchDepth_; }

void Scene::TouchInBatch(GameObject* g) {
    if (g->inActivationBatch_) return;
    g->inActivationBatch_ = true;
    batchRoots_.push_back(g);
}

Scene::ActivationBatch::~ActivationBatch() {
    if (--scene_.batchDepth_ > 0) return;
    // Deliver for everything created or changed during the batch, in the order it was
    // touched (loaders create in scene order), each subtree once: an object whose ancestor
    // was touched too is covered by that ancestor's delivery. Marks on the objects rather
    // than sets keep a copy of a small template (the pools make thousands) free of hashing.
    std::vector<GameObject*> touched;
    touched.swap(scene_.batchRoots_);
    std::vector<Ref<GameObject>> tops;
    for (GameObject* g : touched) {
        bool covered = false;
        for (const Transform* p = g->transform().parent(); p && !covered; p = p->parent())
            covered = p->gameObject().inActivationBatch_;
        if (!covered) tops.emplace_back(g);
    }
    for (GameObject* g : touched) g->inActivationBatch_ = false;
    for (auto& t : tops)
        if (t) t->DeliverEnableStates();
}

}  // namespace easel
