#pragma once
// The system calls that saving is made of, each behind one function so that tests can make
// any of them fail or stop the process exactly there (a crash, a full disk, an I/O error,
// an unreadable file), and so that every open refuses what is not a regular file without
// ever blocking on it (a named pipe or a device opened for reading or writing would wait
// for a peer that never comes).
//
// Every function returns 0 or the errno of the failure (EINTR is retried inside). They are
// safe to call from any thread; the fault hook is set by tests before they start writing.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace easel::fileops {

// The points a fault can be injected at, in the order a crash-safe write passes them.
enum class Point { OpenRead, OpenWrite, Write, Flush, Close, Rename, Remove, FolderFlush };
const char* PointName(Point point);

struct Fault {
    int error = 0;                      // fail the call with this errno (0: go on)
    std::size_t writeAtMost = static_cast<std::size_t>(-1);  // Write: write only this many bytes
    bool killAfter = false;             // SIGKILL the process once the (partial) call is done
};
// Called before each call with its point and path (for Write/Flush/Close: the file's path).
// A hook may also end the process itself, which is a crash just before that call.
using FaultHook = std::function<Fault(Point, const std::string& path)>;
void SetFaultHook(FaultHook hook);  // empty: no faults

// Opens an existing regular file for reading. ENOENT when there is none; ENODEV (without
// opening it) when the path names a folder, a pipe, a device or a socket.
int OpenRead(const std::string& path, int& fd);
// How OpenWrite treats a file that is already there.
enum class WriteMode {
    Truncate,  // empties it: write-only
    Append,    // writes go to its end; open for reading too, so that a writer can look at
               // the end it appends to
};
// Opens (creating) a regular file for writing (mode 0644 less the umask). Never follows a
// link at the name and never blocks: a pipe or device there gives ENODEV / ENXIO. Both
// modes pass the OpenWrite fault point.
int OpenWrite(const std::string& path, int& fd, WriteMode mode = WriteMode::Truncate);
int WriteAll(int fd, std::string_view bytes, const std::string& path);
int Flush(int fd, const std::string& path);  // fsync
int Close(int fd, const std::string& path);
int Rename(const std::string& from, const std::string& to);
int Remove(const std::string& path);  // unlink; ENOENT when already gone
// Flushes a folder so that renames and removals in it survive a power loss. File systems
// that cannot flush a folder (EINVAL, EROFS) count as success.
int FlushFolder(const std::string& folder);

// "a/b/c" -> "a/b"; a bare name lives in ".".
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace easel::fileops
