#pragma once
// A tree of scene objects. The scene owns its objects; they are listed in scene order
// (roots in order, each subtree depth first, children in order), which is the order of
// every search below.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace easel {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine, std::string name = {}, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // Creates an active object (under `parent` when given, else as the last root).
    // Awake / OnEnable of components added later run when they are added, unless the scene
    // is inside an ActivationBatch.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    std::size_t objectCount() const { return owned_.size(); }

    // Visits every object in scene order; inactive subtrees only with includeInactive.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;
    // First object with that name in scene order (active only unless includeInactive).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachUntil([&](GameObject& g) {
            if (includeInactive || activeFor(g)) found = g.GetComponent<T>();
            return found != nullptr;
        }, includeInactive);
        return found;
    }
    // Active components that implement the interface I (a class beside Component), in scene
    // order: how a part finds peers it may only know through an interface.
    template <class I>
    void FindImplementations(std::vector<I*>& out) const {
        std::vector<I*> here;
        ForEachUntil([&](GameObject& g) {
            here.clear();
            g.GetComponents<I>(here);
            for (I* i : here)
                if (const auto* c = dynamic_cast<const Component*>(i); c && activeFor(*c)) out.push_back(i);
            return false;
        }, false);
    }
    // The first of FindImplementations, the walk ending there.
    template <class I>
    I* FindImplementation() const {
        I* found = nullptr;
        std::vector<I*> here;
        ForEachUntil([&](GameObject& g) {
            here.clear();
            g.GetComponents<I>(here);
            for (I* i : here)
                if (const auto* c = dynamic_cast<const Component*>(i); c && activeFor(*c)) {
                    found = i;
                    return true;
                }
            return false;
        }, false);
        return found;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        ForEachUntil([&](GameObject& g) {
            std::vector<T*> here;
            g.GetComponents<T>(here);
            for (T* c : here)
                if (includeInactive || activeFor(*c)) out.push_back(c);
            return false;
        }, includeInactive);
    }

    // While an ActivationBatch is alive, new objects and components of this scene get no
    // Awake / OnEnable; when the outermost batch ends they are delivered in scene order.
    // Loaders and Instantiate use it so that every field and reference is set before Awake.
    class ActivationBatch {
    public:
        explicit ActivationBatch(Scene& s);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        Scene& scene_;
    };
    bool activationDeferred() const { return batchDepth_ > 0; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class Component;
    static bool activeFor(const GameObject& g) { return g.activeInHierarchy(); }
    static bool activeFor(const Component& c);
    void ForEachUntil(const std::function<bool(GameObject&)>& fn, bool includeInactive) const;
    void AddRoot(GameObject* g);
    void RemoveRoot(GameObject* g);
    // Moves ownership of a root object (with its subtree) to another scene.
    void MoveRootTo(GameObject* g, Scene& other);
    std::unique_ptr<GameObject> ReleaseOwned(GameObject* g);
    // Remembers an object created or changed during a batch (each once).
    void TouchInBatch(GameObject* g);
    void AdoptOwned(std::unique_ptr<GameObject> g);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> batchRoots_;
    int batchDepth_ = 0;
};

}  // namespace easel
