#pragma once
// What a walk of one scene finds of kind T, hidden objects included, kept while no component
// of kind T is made, removed or moved to another parent (the kind counts that itself with a
// WalkCount member): for kinds authored with the level (shelf areas) that parts ask for every
// frame. Active() is what Scene::FindObjectsOfType<T> finds at that moment, in the same order,
// as long as no ancestor of a T moves to another parent on its own.
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace easel {

// A member of kind Kind that counts every making, removal and re-parenting (Moved, from
// OnTransformParentChanged) of a Kind.
template <class Kind>
class WalkCount {
public:
    WalkCount() { ++changes_; }
    WalkCount(const WalkCount&) { ++changes_; }
    WalkCount& operator=(const WalkCount&) { return *this; }
    ~WalkCount() { ++changes_; }
    void Moved() { ++changes_; }
    static std::uint64_t changes() { return changes_; }

private:
    static inline std::uint64_t changes_ = 0;
};

template <class T>
class SceneWalkCache {
public:
    // The components of kind T on active objects of `scene` that are not being removed.
    std::vector<T*> Active(const Scene& scene) {
        const std::uint64_t now = WalkCount<T>::changes();
        if (&scene != scene_ || now != seen_) {
            std::vector<T*> all;
            scene.FindObjectsOfType(all, true);
            found_.assign(all.begin(), all.end());
            scene_ = &scene;
            seen_ = now;
        }
        std::vector<T*> out;
        for (const Ref<T>& t : found_)
            if (t && t->gameObject().activeInHierarchy() && !t->gameObject().destroyPending()) out.push_back(t.get());
        return out;
    }

private:
    const Scene* scene_ = nullptr;
    std::uint64_t seen_ = ~std::uint64_t{0};
    std::vector<Ref<T>> found_;
};

}  // namespace easel
