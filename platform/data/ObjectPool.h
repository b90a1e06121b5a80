#pragma once
// A pool of reusable copies of object templates, so that things made by the thousand (drawn
// pixels, coins) are created once and then only shown and hidden.
//
// The pool is a component; its object holds the free copies under a hidden child ("Pool
// storage"), so free copies never take part in the frame. Copies are made with Instantiate
// (Instantiate.h), so every component and authored field of the template is copied.
//
//   Preload(t, n)        makes n more copies of template t, hidden, kept for Take.
//   Take(t, pos, rot)    hands out a free copy of t, or a new one when none is free (a take
//                        never fails while the template exists), placed at the world position
//                        and rotation under `parent` (none: a scene root) and shown: its
//                        components get OnEnable (and Awake the first time) with that pose.
//   Return(copy)         hides the copy (OnDisable), stops its tweens and keeps it for the
//                        next take. Refuses, with a warning, what is not a taken copy of
//                        this pool (a second return of the same copy included).
//
// A taken copy may be removed by others (Destroy); the pool then simply forgets it. Copies
// keep their scale and component state across a return; restoring them is the user's part.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel {

class ObjectPool final : public Component {
public:
    // Makes `count` (<= 0: none) more free copies of `original`. Returns how many were made
    // (fewer only when copying fails, e.g. without a running engine).
    int Preload(const GameObject& original, int count);
    GameObject* Take(const GameObject& original, const Vec3& position, const Quat& rotation,
                     Transform* parent = nullptr);
    bool Return(GameObject& copy);

    // Counts for one template: free copies, copies handed out and still existing, and every
    // copy made so far (preloaded or grown).
    int freeCount(const GameObject& original) const;
    int takenCount(const GameObject& original) const;
    int madeCount(const GameObject& original) const;
    // Whether `copy` is a copy handed out by this pool and not yet returned.
    bool IsTaken(const GameObject& copy) const;

    void OnDestroy() override;

private:
    struct Entry {
        Ref<GameObject> original;
        std::uint64_t originalId = 0;
        std::vector<Ref<GameObject>> free;  // top last
        int made = 0;
    };
    struct CopyState {
        std::uint64_t id;  // the copy's instance id
        std::uint32_t entry;
        bool taken;
        Ref<GameObject> copy;
    };

    Entry* Find(const GameObject& original);
    const Entry* Find(const GameObject& original) const;
    Entry& FindOrAdd(const GameObject& original);
    Transform* Storage();
    GameObject* MakeCopy(Entry& e, std::uint32_t entryIndex);
    CopyState* State(const GameObject& copy) const;
    // Forgets copies that others removed.
    void Prune() const;

    std::vector<Entry> entries_;
    // Every copy made, in the order made. Instance ids only grow, so the list is sorted by id
    // and a copy is found by binary search, with no allocation per copy.
    mutable std::vector<CopyState> copies_;
    Ref<GameObject> storage_;
};

}  // namespace easel
