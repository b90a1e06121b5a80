#pragma once
// Injects file-system faults for the scope of one object (see platform/data/FileOps.h).
#include <string>

#include "platform/data/FileOps.h"

namespace easel::test {

class ScopedFileFaults {
public:
    explicit ScopedFileFaults(fileops::FaultHook hook) { fileops::SetFaultHook(std::move(hook)); }
    ~ScopedFileFaults() { fileops::SetFaultHook({}); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

// Fails every call at `point` on a path ending in `suffix` with `error`.
inline fileops::FaultHook FailAt(fileops::Point point, std::string suffix, int error) {
    return [=](fileops::Point p, const std::string& path) {
        fileops::Fault f;
        if (p == point && path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            f.error = error;
        return f;
    };
}

}  // namespace easel::test
