#pragma once
// A part attached to a scene object. Engine parts (colliders, renderers, texts) derive from
// Component; game logic derives from Behaviour (Behaviour.h), which adds the per-frame calls,
// routines and delayed calls.
#include <string>

#include "platform/core/Object.h"

namespace easel {

class GameObject;
class Transform;
class Engine;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    // False only between construction and being added to an object.
    bool hasGameObject() const { return gameObject_ != nullptr; }
    Transform& transform() const;
    // The registered type name (as written in data files); empty for unregistered types.
    const std::string& typeName() const;

    // Components other than Behaviours are always enabled unless they say otherwise.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle calls. Awake runs once when the object is first active in the hierarchy;
    // OnEnable / OnDisable whenever isActiveAndEnabled changes; OnDestroy once at removal.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Engine-level hooks for parts that must follow their object (physics, rendering).
    // Called after the object's parent or active state changes; default does nothing.
    virtual void OnTransformParentChanged() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;   // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;       // OnDestroy delivered
    mutable const std::string* typeName_ = nullptr;
};

}  // namespace easel
