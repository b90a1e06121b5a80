#include "platform/data/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace easel {

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    // The pid text stays; it is only read when the lock is busy, so a stale one is harmless.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

DataFolderLockStatus DataFolderLock::Acquire(const std::string& root, std::string& owner, std::string& error) {
    Release();
    owner.clear();
    const std::string path = LockPath(root);
    // O_NOFOLLOW and the regular-file check: a link or a pipe planted at the name is refused
    // rather than followed or waited on.
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return DataFolderLockStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return DataFolderLockStatus::Failed;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) owner += text[i];
            ::close(fd);
            return DataFolderLockStatus::Busy;
        }
        ::close(fd);
        error = "cannot lock " + path + ": " + std::strerror(why);
        return DataFolderLockStatus::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return DataFolderLockStatus::Held;
}

}  // namespace easel
