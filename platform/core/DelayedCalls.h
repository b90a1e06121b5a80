#pragma once
// Delayed and repeating calls of behaviours' operations: by bound name (TypeRegistry) or by
// function. Owned by the Engine and run once a frame after the routines. A call whose owner
// has been removed is dropped without running.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace easel {

class DelayedCalls {
public:
    // `repeatSeconds` <= 0 calls once. Times are game seconds.
    DelayedCallId Add(Behaviour& owner, std::string operation, std::function<void()> fn, double dueAt,
                      float repeatSeconds);
    void Cancel(const Behaviour& owner);
    void Cancel(const Behaviour& owner, std::string_view operation);
    void Cancel(DelayedCallId id);
    bool IsInvoking(const Behaviour& owner, std::string_view operation) const;
    std::size_t count() const;

    // Fires every call due at `now` (each at most once per frame), in the order they were made.
    void RunDue(double now);
    void Clear() { calls_.clear(); }

private:
    struct Call {
        DelayedCallId id;
        Ref<Behaviour> owner;
        const Behaviour* ownerRaw = nullptr;
        std::string operation;  // empty for function calls
        std::function<void()> fn;
        double dueAt = 0;
        float repeat = 0;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::uint64_t nextId_ = 0;
};

}  // namespace easel
