#include "platform/core/ComponentList.h"

namespace easel {

void ListEntry::Leave() {
    if (list_) list_->Remove(*this);
}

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
    ++changes_;
}

void ComponentList::Remove(ListEntry& entry) {
    if (entry.list_ != this) return;
    const std::size_t i = entry.index_, last = items_.size() - 1;
    if (i != last) {
        items_[i] = items_[last];
        entries_[i] = entries_[last];
        entries_[i]->index_ = i;
    }
    items_.pop_back();
    entries_.pop_back();
    entry.list_ = nullptr;
    ++changes_;
}

}  // namespace easel
