#include "platform/data/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace easel {
namespace {

// Splits "a/b/c.json" into the folder "a/b" and the name "c.json"; a bare name lives in ".".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const auto slash = path.find_last_of('/');
    // Characters rather than string literals: GCC 12 warns falsely (-Wrestrict) on assigning
    // a literal to a string here in optimised builds.
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else if (slash == 0) {
        folder.assign(1, '/');
        name = path.substr(1);
    } else {
        folder = path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

int closeChecked(int fd) {
    // close() may report a deferred write error; EINTR leaves the descriptor closed on Linux.
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

bool writeAll(int fd, std::string_view bytes, int& error) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

int fsyncRetry(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno;
    }
    return 0;
}

}  // namespace

const char* FileStatusName(FileStatus status) {
    switch (status) {
        case FileStatus::Ok: return "ok";
        case FileStatus::NotFound: return "not found";
        case FileStatus::TooLarge: return "too large";
        case FileStatus::NotAFile: return "not a file";
        case FileStatus::ReadError: return "read error";
        case FileStatus::WriteError: return "write error";
        case FileStatus::RenameError: return "rename error";
    }
    return "unknown";
}

std::string AtomicFile::TemporaryPathFor(const std::string& path) {
    std::string folder, name;
    splitPath(path, folder, name);
    std::string tmp = folder == "/" ? "/" : folder + "/";
    tmp += "." + name + ".tmp." + std::to_string(static_cast<long>(::getpid()));
    return tmp;
}

FileReadResult AtomicFile::Read(const std::string& path, std::size_t maxBytes) {
    FileReadResult r;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        r.error = errno;
        r.status = (errno == ENOENT || errno == ENOTDIR) ? FileStatus::NotFound : FileStatus::ReadError;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        r.status = FileStatus::ReadError;
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = FileStatus::NotAFile;
        r.error = EISDIR;
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = FileStatus::TooLarge;
        r.error = EFBIG;
        ::close(fd);
        return r;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            r.status = FileStatus::ReadError;
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
            r.status = FileStatus::TooLarge;
            r.error = EFBIG;
            ::close(fd);
            return r;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.status = FileStatus::Ok;
    r.bytes = std::move(bytes);
    return r;
}

FileWriteResult AtomicFile::Write(const std::string& path, std::string_view bytes) {
    FileWriteResult r;
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty()) {
        r.status = FileStatus::WriteError;
        r.error = EISDIR;
        return r;
    }
    const std::string tmp = TemporaryPathFor(path);

    // O_NOFOLLOW: never write through a link planted at the temporary name.
    int fd;
    do {
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        r.error = errno;
        r.status = FileStatus::WriteError;
        return r;
    }
    int error = 0;
    if (!writeAll(fd, bytes, error) || (error = fsyncRetry(fd)) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    if ((error = closeChecked(fd)) != 0) {
        ::unlink(tmp.c_str());
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        r.error = errno;
        ::unlink(tmp.c_str());
        r.status = FileStatus::RenameError;
        return r;
    }
    // Make the rename durable. Some file systems cannot fsync a folder (EINVAL); the
    // replacement is still atomic there, only its durability is up to the file system.
    int dfd;
    do {
        dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dfd < 0 && errno == EINTR);
    if (dfd >= 0) {
        error = fsyncRetry(dfd);
        ::close(dfd);
        if (error != 0 && error != EINVAL && error != EROFS) {
            // The new content is in place; report that it may not be durable yet.
            r.error = error;
            r.status = FileStatus::WriteError;
            return r;
        }
    }
    r.status = FileStatus::Ok;
    return r;
}

}  // namespace easel
