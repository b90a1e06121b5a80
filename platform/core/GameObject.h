#pragma once
// A named scene object: a Transform, a list of components, a tag, a layer and an active flag.
// Objects are owned by their Scene; create them with Scene::CreateObject or Instantiate and
// remove them with Destroy (Engine.h), never with delete.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Transform.h"

namespace easel {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; values outside are clamped

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object and its subtree. Hiding disables every enabled component
    // below it (OnDisable) and stops the routines of its behaviours.
    void SetActive(bool on);
    // True once Destroy has been called on this object or an ancestor.
    bool destroyPending() const { return destroyPending_; }

    // Adds a component; Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = ComponentAs<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (T* t = ComponentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Objects marked so survive the loading of another scene.
    bool dontDestroyOnLoad = false;

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    void RefreshActiveInHierarchy(bool parentActive);
    void DeliverEnableStates();

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool inActivationBatch_ = false;  // listed in its scene's open activation batch
    std::size_t sceneIndex_ = 0;  // slot in the scene's owning list
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->activeInHierarchy_) continue;
        g->GetComponents<T>(out);
        const auto& ch = g->transform_->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace easel
