#pragma once
// Writes saves on a background thread, so that no frame waits for a disk.
//
// The main thread takes each save's content at the moment of the save (Stage: the exact bytes
// of each file) and goes on; the writer thread commits them with SaveCommit, which does the
// writing, flushing and renaming. Order and merging:
//   - everything staged until the next Submit is one save set, committed as one;
//   - Submit hands the set to the writer. While the writer is busy with an earlier set, a
//     submitted set waits; a later Submit merges into the waiting one (a file staged again
//     takes its newer bytes, others stay), so at most one set waits and none is written out
//     of order;
//   - Flush submits and waits until every handed-over set is on the disk (quitting).
// Newest(path) returns the bytes of the newest staged, waiting or unfinished save of a file,
// so that a reader in this run (the next scene's persister) sees what was saved even before
// the disk does.
//
// A path can be held back (Protect): a file that exists but could not be read at start is
// never overwritten in that run, and a set that contains it is not written at all, so the
// files of one save never mix two runs' states.
//
// Outcomes are logged on the main thread (ReportFinished, also run by Stage, Submit and
// Flush): a warning naming the file and the reason for every set that was not written.
// Log is not thread-safe, so the writer thread never writes lines itself.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/SaveCommit.h"

namespace easel {

class SaveWriter {
public:
    SaveWriter();
    ~SaveWriter();  // waits for the last set
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // The process-wide writer the game saves through.
    static SaveWriter& Current();
    // In a child made by fork: the parent's writer thread does not exist there, so the child
    // drops that writer without touching it and starts a fresh one (tests that kill a saver).
    static void ResetAfterFork();

    // Main thread. `path` is folder + "/" + a plain file name.
    void Stage(const std::string& path, std::string bytes);
    void Submit();
    void Flush();
    void ReportFinished();

    // A file the current run must not overwrite; `reason` is logged with every refused save.
    void Protect(const std::string& path, std::string reason);
    void ClearProtection();
    bool Protected(const std::string& path) const;

    std::optional<std::string> Newest(const std::string& path) const;
    // True while anything is staged, waiting or being written.
    bool busy() const;

    // Counters for tests and benchmarks.
    std::uint64_t setsCommitted() const;
    std::uint64_t filesWritten() const;
    double writerSeconds() const;  // time the writer thread spent committing

private:
    struct Set {
        std::string folder;
        std::map<std::string, std::string> files;  // name -> bytes
    };
    void Run();
    void Start();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Set> staged_;        // main thread only (one per folder)
    std::vector<Set> waiting_;       // handed over, not started (merged per folder)
    std::vector<Set> writing_;       // being committed
    std::vector<std::pair<bool, std::string>> reports_;  // (warning?, text)
    std::map<std::string, std::string> protected_;       // path -> reason
    std::thread thread_;
    bool stop_ = false;
    std::uint64_t sets_ = 0, files_ = 0;
    double writerSeconds_ = 0;
};

}  // namespace easel
