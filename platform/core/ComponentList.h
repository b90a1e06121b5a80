#pragma once
// Lists of the enabled components of one kind, kept by the components themselves. A kind that
// is looked up every frame (the main camera, the light, canvases, renderers, sound sources)
// joins its engine's list in OnEnable and leaves it in OnDisable, as colliders do with the
// physics world, so that no lookup walks the scenes. Each engine holds one list per kind
// (Engine::ListOf<T>, Engine::Listed<T>).
//
// A list holds exactly the components whose OnEnable has been delivered and OnDisable not yet:
// hidden, disabled, pooled and destroyed ones are not in it, nor are objects of an activation
// batch that has not ended. Its order is not the scenes' order (a leaving entry's place is
// taken by the last one); users that need an order sort what they take.
//
// Users that keep what they derive from each entry (the renderer's mesh instances) redo only
// what changed: every entry carries a stamp, renewed when it joins and when its component says
// it changed (ListEntry::Touch), and the list a version, renewed at every addition, removal and
// touch. Stamps and versions are unique in the process, so an entry whose stamp is the one a
// user kept for that place is the same component, unchanged, and a list whose version is the
// one kept has not changed at all.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace easel {

class Component;
class ComponentList;

// A component's place in a list. It leaves the list when it goes, so a destroyed component is
// never found even where OnDisable was not delivered.
class ListEntry {
public:
    ListEntry() = default;
    ListEntry(const ListEntry&) = delete;
    ListEntry& operator=(const ListEntry&) = delete;
    ~ListEntry() { Leave(); }
    void Leave();
    // Renews the entry's stamp (and the list's version): what users derived from the component
    // is stale. Nothing when not listed.
    void Touch();
    bool listed() const { return list_ != nullptr; }

private:
    friend class ComponentList;
    ComponentList* list_ = nullptr;
    std::size_t index_ = 0;
};

class ComponentList {
public:
    ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList();  // its entries read as not listed

    // Adds `c` with its entry (which first leaves any other list); nothing when already here.
    void Add(Component& c, ListEntry& entry);
    void Remove(ListEntry& entry);
    void Touch(ListEntry& entry);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    Component* operator[](std::size_t i) const { return items_[i]; }
    const std::vector<Component*>& items() const { return items_; }
    // The stamp of each entry, by place (see the top of this file).
    const std::vector<std::uint64_t>& stamps() const { return stamps_; }
    std::uint64_t version() const { return version_; }
    // Grows at every addition and removal: lets a user keep what it derives from the list.
    std::uint64_t changes() const { return changes_; }

private:
    std::vector<Component*> items_;
    std::vector<ListEntry*> entries_;
    std::vector<std::uint64_t> stamps_;
    std::uint64_t changes_ = 0;
    std::uint64_t version_ = 0;
};

// The components of a list as their own type.
template <class T>
class ListView {
public:
    explicit ListView(const ComponentList& list) : list_(list) {}
    struct Iterator {
        std::vector<Component*>::const_iterator it;
        T* operator*() const { return static_cast<T*>(*it); }
        Iterator& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return it != o.it; }
    };
    Iterator begin() const { return {list_.items().begin()}; }
    Iterator end() const { return {list_.items().end()}; }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    T* operator[](std::size_t i) const { return static_cast<T*>(list_[i]); }
    std::uint64_t changes() const { return list_.changes(); }
    const std::vector<std::uint64_t>& stamps() const { return list_.stamps(); }
    std::uint64_t version() const { return list_.version(); }

private:
    const ComponentList& list_;
};

}  // namespace easel
