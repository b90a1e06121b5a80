/*
 * Keeps three parallel arrays in step (component, entry, stamp), with each entry remembering its
 * own place, so that joining, leaving and touching need no search. Joining first leaves any other
 * list, and leaving fills the gap with the last item. Each of these changes draws fresh numbers
 * from one shared counter.
 */
#include "platform/core/ComponentList.h"

#include <atomic>

namespace easel {
namespace {

// One count for every list, so that no two entries or lists ever share a stamp or version.
std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void ListEntry::Leave() {
    if (list_) list_->Remove(*this);
}

void ListEntry::Touch() {
    if (list_) list_->Touch(*this);
}

ComponentList::ComponentList() : version_(NextStamp()) {}

ComponentList::~ComponentList() {
    for (ListEntry* e : entries_) e->list_ = nullptr;
}

void ComponentList::Add(Component& c, ListEntry& entry) {
    if (entry.list_ == this) return;
    entry.Leave();
    entry.list_ = this;
    entry.index_ = items_.size();
    items_.push_back(&c);
    entries_.push_back(&entry);
    stamps_.push_back(NextStamp());
    version_ = NextStamp();
    ++changes_;
}

void ComponentList::Remove(ListEntry& entry) {
    if (entry.list_ != this) return;
    const std::size_t i = entry.index_, last = items_.size() - 1;
    // Moves the last item into the gap: removing place 1 of 4 puts place 3 there, so the moved
    // entry's index must follow.
    if (i != last) {
        items_[i] = items_[last];
        entries_[i] = entries_[last];
        stamps_[i] = stamps_[last];
        entries_[i]->index_ = i;
    }
    items_.pop_back();
    entries_.pop_back();
    stamps_.pop_back();
    entry.list_ = nullptr;
    version_ = NextStamp();
    ++changes_;
}

void ComponentList::Touch(ListEntry& entry) {
    if (entry.list_ != this) return;
    stamps_[entry.index_] = NextStamp();
    version_ = NextStamp();
}

}  // namespace easel
