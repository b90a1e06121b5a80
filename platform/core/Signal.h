#pragma once
// A multicast event: handlers subscribe, the owner raises it, every live handler is called
// in subscription order. Used by the service clients for their events.
//
// Subscribe returns a Subscription that unsubscribes when it is destroyed or reset, so a
// behaviour that keeps its Subscriptions as members can never be called after removal.
// Either side may go first: a Subscription outliving its Signal does nothing, and a
// Signal outliving its Subscriptions no longer calls their handlers.
// Handlers may subscribe, unsubscribe (themselves or others) and raise other signals while
// the signal is being raised; handlers added during a raise are first called by the next.
// Single-threaded, like all game logic (main thread only).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace easel {

class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) { other.cancel_ = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { reset(); }

    // Unsubscribes now (no effect when already unsubscribed or the signal is gone).
    void reset() {
        if (cancel_) {
            auto c = std::move(cancel_);
            cancel_ = nullptr;
            c();
        }
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    template <class...>
    friend class Signal;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    std::function<void()> cancel_;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : slots_(std::make_shared<Slots>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++slots_->nextId;
        slots_->entries.push_back({id, std::move(handler)});
        std::weak_ptr<Slots> weak = slots_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    // Calls every handler subscribed before this call and still subscribed when its turn comes.
    void Raise(Args... args) {
        auto keep = slots_;  // a handler may destroy the object that owns this signal
        const std::size_t count = keep->entries.size();
        ++keep->raising;
        for (std::size_t i = 0; i < count && i < keep->entries.size(); ++i) {
            if (keep->entries[i].handler) {
                Handler h = keep->entries[i].handler;  // copy: the slot may be cleared meanwhile
                h(args...);
            }
        }
        if (--keep->raising == 0) keep->Compact();
    }

    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (auto& e : slots_->entries) n += e.handler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    struct Slots {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int raising = 0;
        void Remove(std::uint64_t id) {
            for (auto& e : entries)
                if (e.id == id) e.handler = nullptr;
            if (raising == 0) Compact();
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.handler; });
        }
    };
    std::shared_ptr<Slots> slots_;
};

}  // namespace easel
