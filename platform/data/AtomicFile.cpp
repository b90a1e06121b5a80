/*
 * Implements whole-file reads under a size limit and the write, flush, rename sequence on top of
 * the fileops calls. Each step hands back an errno value, and the first non-zero one ends the
 * operation, is stored in the result and decides its status. Descriptors and temporary files are
 * cleaned up on the way out of each failing step.
 */
#include "platform/data/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/data/FileOps.h"

namespace easel {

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
    const std::string folder = fileops::FolderOf(path);
    // The root folder already ends in a slash, so none is added. For "/data/save.json" in process
    // 42 the result is "/data/.save.json.tmp.42".
    std::string tmp = folder == "/" ? "/" : folder + "/";
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wstringop-overflow) on a
    // one-letter literal + string.
    tmp += '.';
    tmp += fileops::NameOf(path);
    tmp += ".tmp.";
    tmp += std::to_string(static_cast<long>(::getpid()));
    return tmp;
}

std::string AtomicFile::MoveAside(const std::string& path, int* error) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        const int e = fileops::Rename(path, candidate);
        if (error) *error = e;
        return e == 0 ? candidate : std::string();
    }
    // All 9999 names are taken; the file stays where it is.
    if (error) *error = EEXIST;
    return {};
}

FileReadResult AtomicFile::Read(const std::string& path, std::size_t maxBytes) {
    FileReadResult r;
    int fd = -1;
    if (const int e = fileops::OpenRead(path, fd); e != 0) {
        r.error = e;
        // ENOTDIR means that a parent in the path is not a folder, so there can be no file there
        // either.
        r.status = (e == ENOENT || e == ENOTDIR) ? FileStatus::NotFound
                   : e == ENODEV                 ? FileStatus::NotAFile
                                                 : FileStatus::ReadError;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        r.status = FileStatus::ReadError;
        ::close(fd);
        return r;
    }
    // Refuses before any memory is reserved. The limit is inclusive: with maxBytes 100, a file of
    // 100 bytes passes and one of 101 is TooLarge.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = FileStatus::TooLarge;
        r.error = EFBIG;
        ::close(fd);
        return r;
    }
    // Collected locally and moved into the result only at the end, so a failed read returns no
    // partial content.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; try again.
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
    const std::string folder = fileops::FolderOf(path);
    if (fileops::NameOf(path).empty()) {
        r.status = FileStatus::WriteError;
        r.error = EISDIR;
        return r;
    }
    const std::string tmp = TemporaryPathFor(path);
    int fd = -1;
    int error = fileops::OpenWrite(tmp, fd);
    if (error != 0) {
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    // The flush runs only if the write returned 0, so error holds the first failure. It is kept in
    // a variable because close and unlink may change errno.
    if ((error = fileops::WriteAll(fd, bytes, tmp)) != 0 || (error = fileops::Flush(fd, tmp)) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    // A failed close can report a late write error, so the temporary file is discarded rather than
    // renamed over the target.
    if ((error = fileops::Close(fd, tmp)) != 0) {
        ::unlink(tmp.c_str());
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    if ((error = fileops::Rename(tmp, path)) != 0) {
        r.error = error;
        ::unlink(tmp.c_str());
        r.status = FileStatus::RenameError;
        return r;
    }
    // Make the rename durable. If only this fails the new content is in place; report that
    // it may not survive a power loss yet.
    if ((error = fileops::FlushFolder(folder)) != 0) {
        r.error = error;
        r.status = FileStatus::WriteError;
        return r;
    }
    r.status = FileStatus::Ok;
    return r;
}

}  // namespace easel
