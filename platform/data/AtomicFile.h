#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// AtomicFile::Write replaces a file so that a crash or power loss at any moment leaves
// either the complete old file or the complete new one, never a mix or a truncated file:
//   1. the bytes go to a temporary file in the same folder (".<name>.tmp.<pid>"),
//   2. the temporary file is flushed to the disk (fsync),
//   3. it is renamed over the target (rename is atomic within one file system),
//   4. the folder is flushed so that the rename itself survives a power loss.
// On any failure before the rename the temporary file is removed and the target is left
// as it was. If only the folder flush of step 4 fails, the new content is already in place
// but may not survive a power loss; Write then reports WriteError with that errno.
// One writer per target file at a time. A crash between steps 1 and 3 can leave a hidden
// temporary file behind; it is never read, and the save set's recovery at start removes it
// (SaveCommit.h).
//
// Only regular files are opened: a folder, pipe, device or socket at the path is NotAFile
// and is never opened, so nothing blocks on a pipe. Every system call goes through
// FileOps.h, where tests inject faults.
//
// No exceptions: every call returns a status; `error` carries the errno of the failure.
#include <cstddef>
#include <string>
#include <string_view>

namespace easel {

enum class FileStatus {
    Ok,
    NotFound,    // read: no file at the path (or a folder of the path is missing)
    TooLarge,    // read: the file is larger than the limit given
    NotAFile,    // read: the path names a folder, a pipe, a device or a socket
    ReadError,   // read: the file exists but could not be opened or read
    WriteError,  // write: the temporary file could not be created, written or flushed
    RenameError, // write: the temporary file could not replace the target
};

const char* FileStatusName(FileStatus status);

struct FileReadResult {
    FileStatus status = FileStatus::ReadError;
    std::string bytes;  // the whole content when status is Ok, else empty
    int error = 0;      // errno of the failure, 0 on success
    bool ok() const { return status == FileStatus::Ok; }
};

struct FileWriteResult {
    FileStatus status = FileStatus::WriteError;
    int error = 0;
    bool ok() const { return status == FileStatus::Ok; }
};

class AtomicFile {
public:
    // Default read limit: larger files are refused rather than read into memory.
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;  // 64 MiB

    // Reads the whole file at `path`.
    static FileReadResult Read(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes);

    // Replaces (or creates) the file at `path` with `bytes`, crash-safely (see above).
    // The folder must exist. The new file gets mode 0644 filtered by the umask.
    static FileWriteResult Write(const std::string& path, std::string_view bytes);

    // The temporary file name Write uses for `path` in this process (for tests and clean-up).
    static std::string TemporaryPathFor(const std::string& path);

    // Keeps a file that cannot be used: renames it to "<path>.corrupt-<n>", n = 1, 2, ... the
    // first free name, so earlier copies stay. Returns the new path, or empty (with `error`
    // set) when it could not be moved.
    static std::string MoveAside(const std::string& path, int* error = nullptr);
};

}  // namespace easel
