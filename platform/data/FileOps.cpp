/*
 * Wraps the POSIX file calls so that each operation returns 0 on success or an errno value on
 * failure. Before touching the file system, an operation asks an optional process-wide hook for a
 * fault, which can inject an error, cut a write short or kill the process once the step is done.
 * The opening functions hand the descriptor to the caller, who passes it on for writing and
 * flushing and finally to Close. The path given alongside a descriptor serves only to tell the
 * hook which file is meant.
 */
#include "platform/data/FileOps.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace easel::fileops {
namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const FaultHook>& hookSlot() {
    static std::shared_ptr<const FaultHook> hook;
    return hook;
}

// The pointer is copied under the lock but the hook runs outside it, so a hook may itself call
// SetFaultHook without deadlocking. The copy also keeps the hook alive if another thread replaces
// it meanwhile.
Fault ask(Point point, const std::string& path) {
    std::shared_ptr<const FaultHook> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = hookSlot();
    }
    if (!hook || !*hook) return {};
    return (*hook)(point, path);
}

// SIGKILL cannot be caught, so no destructors or exit handlers run, much as in a sudden crash.
void killIf(const Fault& f) {
    if (f.killAfter) ::raise(SIGKILL);
}

bool isRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens `path` with `flags` (never blocking: O_NONBLOCK is among them) and keeps the
// descriptor only when it is a regular file.
int openRegular(const std::string& path, int flags, int& fd) {
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    if (!isRegular(fd)) {
        ::close(fd);
        // Resets the number so that the caller cannot use or close a descriptor that is already
        // gone.
        fd = -1;
        return ENODEV;
    }
    return 0;
}

}  // namespace

const char* PointName(Point point) {
    switch (point) {
        case Point::OpenRead: return "open for reading";
        case Point::OpenWrite: return "open for writing";
        case Point::Write: return "write";
        case Point::Flush: return "flush";
        case Point::Close: return "close";
        case Point::Rename: return "rename";
        case Point::Remove: return "remove";
        case Point::FolderFlush: return "folder flush";
    }
    return "?";
}

void SetFaultHook(FaultHook hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    // An empty function is stored as null, which removes the hook.
    hookSlot() = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
}

int OpenRead(const std::string& path, int& fd) {
    fd = -1;
    const Fault f = ask(Point::OpenRead, path);
    if (f.error) return f.error;
    // Looked at before opening: opening a pipe waits for a writer and opening a device can
    // have effects of its own. The check after opening closes the gap of a swapped file.
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted here, whereas OpenWrite refuses
    // one.
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return ENODEV;
    if (const int e = openRegular(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, fd); e != 0) return e;
    killIf(f);
    return 0;
}

int OpenWrite(const std::string& path, int& fd, WriteMode mode) {
    fd = -1;
    const Fault f = ask(Point::OpenWrite, path);
    if (f.error) return f.error;
    const int access = mode == WriteMode::Append ? (O_RDWR | O_APPEND) : (O_WRONLY | O_TRUNC);
    // No following of links and no waiting on a pipe; O_NONBLOCK is cleared again so that
    // writes behave as usual.
    const int e = openRegular(path, access | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, fd);
    if (e == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    killIf(f);
    return e;
}

int WriteAll(int fd, std::string_view bytes, const std::string& path) {
    const Fault f = ask(Point::Write, path);
    std::size_t left = bytes.size();
    bool torn = false;
    // With 10 bytes and a limit of 4, four bytes reach the file and the result is EIO, unless the
    // fault names its own error.
    if (f.writeAtMost < left) {
        left = f.writeAtMost;
        torn = true;
    }
    const char* p = bytes.data();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked: if 6 of 10 are accepted, the next round starts
        // at offset 6 with 4 left.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    killIf(f);
    // Checked only after writing, unlike in the other operations, so an injected error can leave
    // partial data behind.
    if (f.error) return f.error;
    return torn ? EIO : 0;
}

int Flush(int fd, const std::string& path) {
    const Fault f = ask(Point::Flush, path);
    if (f.error) return f.error;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno;
    }
    killIf(f);
    return 0;
}

// An injected error does not skip the real close, so the descriptor is released either way and
// must not be closed again.
int Close(int fd, const std::string& path) {
    const Fault f = ask(Point::Close, path);
    // close() may report a deferred write error; EINTR leaves the descriptor closed on Linux.
    const int e = (::close(fd) != 0 && errno != EINTR) ? errno : 0;
    killIf(f);
    return f.error ? f.error : e;
}

int Rename(const std::string& from, const std::string& to) {
    // The hook is given the destination, not the source.
    const Fault f = ask(Point::Rename, to);
    if (f.error) return f.error;
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    killIf(f);
    return 0;
}

int Remove(const std::string& path) {
    const Fault f = ask(Point::Remove, path);
    if (f.error) return f.error;
    if (::unlink(path.c_str()) != 0) return errno;
    killIf(f);
    return 0;
}

// Syncing a directory makes changes to its entries durable, such as a new or renamed file, which
// syncing the file alone may not do.
int FlushFolder(const std::string& folder) {
    const Fault f = ask(Point::FolderFlush, folder);
    if (f.error) return f.error;
    int dfd;
    do {
        dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dfd < 0 && errno == EINTR);
    if (dfd < 0) return errno;
    int e = 0;
    while (::fsync(dfd) != 0) {
        if (errno == EINTR) continue;
        e = errno;
        break;
    }
    ::close(dfd);
    // Some file systems cannot sync a directory and answer with these codes, which count as
    // success.
    if (e == EINVAL || e == EROFS) e = 0;
    killIf(f);
    return e;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string(1, '.');
    // For "/a.txt" the general case below would give an empty string instead of the root.
    if (slash == 0) return std::string(1, '/');
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path ending in a slash, such as "x/y/", gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace easel::fileops
