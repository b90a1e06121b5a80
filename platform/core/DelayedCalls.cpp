/*
 * Stores calls in the order they were made and lets RunDue fire the due ones by index. Cancelling
 * only marks a call, and marked calls are erased at the end of RunDue, so places hold steady while
 * a running call adds or cancels others. A call with an operation name goes through TypeRegistry;
 * one without runs its function.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace easel {

DelayedCallId DelayedCalls::Add(Behaviour& owner, std::string operation, std::function<void()> fn, double dueAt,
                                float repeatSeconds) {
    Call c;
    c.id = DelayedCallId{++nextId_};
    c.owner = Ref<Behaviour>(&owner);
    c.ownerRaw = &owner;
    c.operation = std::move(operation);
    c.fn = std::move(fn);
    c.dueAt = dueAt;
    c.repeat = repeatSeconds;
    calls_.push_back(std::move(c));
    return calls_.back().id;
}

void DelayedCalls::Cancel(const Behaviour& owner) {
    for (auto& c : calls_)
        if (c.ownerRaw == &owner) c.cancelled = true;
}

void DelayedCalls::Cancel(const Behaviour& owner, std::string_view operation) {
    for (auto& c : calls_)
        if (c.ownerRaw == &owner && c.operation == operation) c.cancelled = true;
}

void DelayedCalls::Cancel(DelayedCallId id) {
    for (auto& c : calls_)
        if (c.id.value == id.value) c.cancelled = true;
}

bool DelayedCalls::IsInvoking(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner && c.ownerRaw == &owner && c.operation == operation;
    });
}

std::size_t DelayedCalls::count() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled && c.owner; }));
}

void DelayedCalls::RunDue(double now) {
    const std::size_t n = calls_.size();  // calls made while running wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !calls_[i].owner) {
            calls_[i].cancelled = true;
            continue;
        }
        if (now < calls_[i].dueAt) continue;
        // Copy what the call needs: running it may add calls and move the vector.
        Behaviour* owner = calls_[i].owner.get();
        const std::string op = calls_[i].operation;
        std::function<void()> fn = calls_[i].fn;
        // Counts on from the due time, not from `now`, so lateness does not add up: due at 9.5
        // with repeat 0.2 and run at 10.0, it is next due at 9.7 and fires again on the next run.
        // Done before the call, so a single call no longer counts as pending from inside itself.
        if (calls_[i].repeat > 0) calls_[i].dueAt += calls_[i].repeat;
        else calls_[i].cancelled = true;
        if (op.empty()) {
            if (fn) fn();
        } else {
            TypeRegistry::Call(*owner, op);
        }
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }), calls_.end());
}

}  // namespace easel
