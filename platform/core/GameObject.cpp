#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

GameObject::~GameObject() {
    // Components go in reverse order of adding; the transform (first) goes last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (scene_ && !scene_->activationDeferred()) DeliverEnableStates();
    else if (scene_) scene_->TouchInBatch(this);
    return raw;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_->parent();
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    // Recompute the flag for the whole subtree first, then deliver the calls, so that a
    // behaviour reacting to OnEnable sees a consistent hierarchy.
    std::vector<GameObject*> stack{this};
    bool changed = false;
    bool first = true;
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        const Transform* gp = g->transform_->parent();
        const bool pa = first ? parentActive : (gp ? gp->gameObject().activeInHierarchy_ : true);
        first = false;
        const bool now = g->activeSelf_ && pa;
        if (now != g->activeInHierarchy_) changed = true;
        g->activeInHierarchy_ = now;
        for (Transform* c : g->transform_->children()) stack.push_back(&c->gameObject());
    }
    if (!changed) return;
    if (scene_ && scene_->activationDeferred()) {
        scene_->TouchInBatch(this);
        return;
    }
    DeliverEnableStates();
}

void GameObject::DeliverEnableStates() {
    // Pre-order over the live tree: callbacks may create, hide or re-parent objects, so each
    // step re-reads the current state, and children are walked by index. Recursion instead of
    // a work list keeps the copy of a small template free of allocations.
    if (destroyPending_) return;
    Engine* engine = scene_ ? &scene_->engine() : nullptr;
    Ref<GameObject> self(this);
    // Index loop: a callback may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (activeInHierarchy_) {
            if (!c->awoken_) {
                c->awoken_ = true;
                if (auto* b = dynamic_cast<Behaviour*>(c); b && engine) engine->RegisterBehaviour(b);
                c->Awake();
                if (!self) return;
                if (!activeInHierarchy_) break;  // Awake hid the object
            }
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
                if (!self) return;
                if (auto* b = dynamic_cast<Behaviour*>(c); b && engine && !b->started_) engine->QueueStart(b);
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
            if (!self) return;
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllRoutines();
        }
    }
    for (std::size_t i = 0; i < transform_->children().size(); ++i) {
        transform_->children()[i]->gameObject().DeliverEnableStates();
        if (!self) return;
    }
}

// --- Component ---------------------------------------------------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::typeName() const {
    static const std::string none;
    if (!typeName_) {
        const TypeInfo* info = TypeRegistry::Of(*this);
        if (!info) return none;
        typeName_ = &info->name;
    }
    return *typeName_;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || destroyed_ || !awoken_) return;
    if (gameObject_->scene_ && gameObject_->scene_->activationDeferred()) {
        gameObject_->scene_->TouchInBatch(gameObject_);
        return;
    }
    if (!gameObject_->activeInHierarchy()) return;
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
        if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started_ && gameObject_->scene_)
            gameObject_->scene_->engine().QueueStart(b);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

}  // namespace easel
