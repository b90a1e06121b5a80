#pragma once
// One running game per data folder. A second copy of the game on the same folder would
// rotate the first one's log, roll back or forward a save the first is in the middle of
// writing, and overwrite its saves with older progress; so a run holds an exclusive lock on
// <root>/easel.lock for as long as it uses the folder, and a second run is refused with a
// message instead.
//
// The lock is an advisory flock(2) on the open file: the kernel drops it when the process
// ends, however it ends (a crash or SIGKILL leaves no stale lock behind). The file itself
// holds the owner's process id as text, for the message only.
#include <string>

namespace easel {

enum class DataFolderLockStatus { Held, Busy, Failed };

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of the folder `root` (which must exist), without waiting. Held on
    // success; Busy when another open lock has it (`owner` then names its process id when
    // known); Failed with `error` when the lock file cannot be opened. Taking a lock while
    // one is held releases the old one first.
    DataFolderLockStatus Acquire(const std::string& root, std::string& owner, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

    static std::string LockPath(const std::string& root) { return root + "/easel.lock"; }

private:
    int fd_ = -1;
};

}  // namespace easel
