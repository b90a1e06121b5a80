#pragma once
// Runs the routines of every behaviour (see Routine.h for what a routine may wait on).
// Owned by the Engine; behaviours reach it through Behaviour::StartRoutine and friends.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace easel {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine now up to its first wait; returns none when it finished at once.
    RoutineId Start(Behaviour& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineId id) const;
    std::size_t count() const;

    // Once a frame: resumes every routine whose wait is over.
    void ResumeDue(double now, std::int64_t frame);
    // Tears down every routine without resuming it (engine shutdown).
    void Clear();

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        Ref<Behaviour> owner;
        const Behaviour* ownerRaw = nullptr;
        bool running = false;
        bool finished = false;  // done or stopped; removed at the next compaction
    };
    // Resumes one entry; returns false once it is finished.
    void RunOnce(std::size_t index);
    void Finish(Entry& e);
    bool Due(const Entry& e, double now, std::int64_t frame) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 0;
    int walking_ = 0;
};

}  // namespace easel
