#include "platform/data/ObjectPool.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/data/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TweenManager.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

ObjectPool::Entry* ObjectPool::Find(const GameObject& original) {
    for (Entry& e : entries_)
        if (e.originalId == original.instanceId()) return &e;
    return nullptr;
}

const ObjectPool::Entry* ObjectPool::Find(const GameObject& original) const {
    return const_cast<ObjectPool*>(this)->Find(original);
}

ObjectPool::Entry& ObjectPool::FindOrAdd(const GameObject& original) {
    if (Entry* e = Find(original)) return *e;
    Entry e;
    e.original = Ref<GameObject>(const_cast<GameObject*>(&original));
    e.originalId = original.instanceId();
    entries_.push_back(std::move(e));
    return entries_.back();
}

Transform* ObjectPool::Storage() {
    if (!storage_) {
        Scene* scene = gameObject().scene();
        if (!scene) return nullptr;
        // Hidden, so that copies kept here are inactive in the hierarchy without any of their
        // components being called when they are made or put back.
        GameObject* s = scene->CreateObject("Pool storage", &transform());
        s->SetActive(false);
        storage_ = Ref<GameObject>(s);
    }
    return &storage_->transform();
}

GameObject* ObjectPool::MakeCopy(Entry& e, std::uint32_t entryIndex) {
    Transform* storage = Storage();
    if (!storage || !e.original) return nullptr;
    GameObject* copy = Instantiate(*e.original, storage);
    if (!copy) return nullptr;
    if (copy->activeSelf()) copy->SetActive(false);
    ++e.made;
    copies_.push_back(CopyState{copy->instanceId(), entryIndex, false, Ref<GameObject>(copy)});
    return copy;
}

ObjectPool::CopyState* ObjectPool::State(const GameObject& copy) const {
    const std::uint64_t id = copy.instanceId();
    auto it = std::lower_bound(copies_.begin(), copies_.end(), id,
                               [](const CopyState& c, std::uint64_t v) { return c.id < v; });
    return it != copies_.end() && it->id == id ? &*it : nullptr;
}

int ObjectPool::Preload(const GameObject& original, int count) {
    if (count <= 0) return 0;
    Entry& e = FindOrAdd(original);
    const auto entryIndex = static_cast<std::uint32_t>(&e - entries_.data());
    e.free.reserve(e.free.size() + static_cast<std::size_t>(count));
    copies_.reserve(copies_.size() + static_cast<std::size_t>(count));
    int made = 0;
    for (int i = 0; i < count; ++i) {
        GameObject* copy = MakeCopy(e, entryIndex);
        if (!copy) break;
        e.free.emplace_back(copy);
        ++made;
    }
    return made;
}

GameObject* ObjectPool::Take(const GameObject& original, const Vec3& position, const Quat& rotation,
                             Transform* parent) {
    Entry& e = FindOrAdd(original);
    const auto entryIndex = static_cast<std::uint32_t>(&e - entries_.data());
    GameObject* copy = nullptr;
    while (!copy && !e.free.empty()) {
        copy = e.free.back().get();  // none when someone removed a free copy
        e.free.pop_back();
    }
    if (!copy) {
        Prune();
        copy = MakeCopy(e, entryIndex);
        if (!copy) return nullptr;
    }
    State(*copy)->taken = true;
    Transform& t = copy->transform();
    // Placed while still hidden, so that its components first see it where it belongs.
    t.SetParent(parent, false);
    t.SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    return copy;
}

bool ObjectPool::Return(GameObject& copy) {
    CopyState* state = State(copy);
    if (!state || !state->taken) {
        Log::Warning("ObjectPool: \"" + copy.name + "\" is not a taken copy of this pool; not returned");
        return false;
    }
    Transform* storage = Storage();
    if (!storage) return false;
    state->taken = false;
    // Hiding runs the copy's OnDisable, which may take from this pool and move `copies_`:
    // nothing of `state` is read after it.
    const auto entry = state->entry;
    // A tween left running would move the copy while it waits and after its next take.
    if (Scene* scene = copy.scene()) scene->engine().tweens().KillTweensOf(copy);
    copy.SetActive(false);
    copy.transform().SetParent(storage, false);
    entries_[entry].free.emplace_back(&copy);
    return true;
}

void ObjectPool::Prune() const {
    copies_.erase(std::remove_if(copies_.begin(), copies_.end(), [](const CopyState& c) { return !c.copy; }),
                  copies_.end());
}

int ObjectPool::freeCount(const GameObject& original) const {
    const Entry* e = Find(original);
    if (!e) return 0;
    int n = 0;
    for (const auto& r : e->free)
        if (r) ++n;
    return n;
}

int ObjectPool::takenCount(const GameObject& original) const {
    const Entry* e = Find(original);
    if (!e) return 0;
    Prune();
    const auto entryIndex = static_cast<std::uint32_t>(e - entries_.data());
    int n = 0;
    for (const CopyState& c : copies_)
        if (c.entry == entryIndex && c.taken) ++n;
    return n;
}

int ObjectPool::madeCount(const GameObject& original) const {
    const Entry* e = Find(original);
    return e ? e->made : 0;
}

bool ObjectPool::IsTaken(const GameObject& copy) const {
    const CopyState* state = State(copy);
    return state && state->taken && state->copy;
}

void ObjectPool::OnDestroy() {
    // Free copies go with the pool's object; taken ones stay where they are, as plain objects.
    copies_.clear();
    entries_.clear();
}

static TypeRegistrar reg([] { TypeRegistry::Register<ObjectPool>("ObjectPool"); });

}  // namespace easel
