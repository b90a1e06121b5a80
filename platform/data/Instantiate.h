#pragma once
// Copies of objects and templates. A copy is a new object tree in the active scene (or
// under `parent`) with every component and authored field copied; references inside the
// copied tree that point at objects or components of the original tree are rewired to the
// copy's own objects, references outside it are kept. Awake / OnEnable of the copy run once
// the whole copy exists. Without a parent the copy keeps the original's world position and
// rotation; under a parent it takes the original's local pose. A template (TemplateRef) is
// copied with Instantiate(*handle).
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel {

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

// The copy goes into `scene` (under `parent`, which must belong to `scene`, or as its last
// root) with the original's local pose. Used by the content loader to build a scene that is
// not active yet.
GameObject* InstantiateInto(const GameObject& original, Scene& scene, Transform* parent = nullptr);

template <class T>
T* Instantiate(const T& originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent.gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

}  // namespace easel
