#pragma once
// One save of several files in one folder, made visible all together or not at all, with
// each file's name and bytes exactly as given (readers of a single file see nothing new).
//
// Commit protocol (a commit record rolled forward after a crash):
//   1. every file of the set is written to its temporary name ".<name>.tmp.<pid>" and
//      flushed (fsync); none of the real files has changed yet;
//   2. the folder is flushed, so the temporary files' names are on the disk;
//   3. the commit record "saves.commit" is written crash-safely by itself (its own
//      temporary file, flush, rename, folder flush). It lists, for every file of the set,
//      the temporary name, the final name, the size and a checksum, and ends with a
//      checksum of the record. The rename of the record is the commit point: before it
//      the old set is the saved one, after it the new set is;
//   4. every temporary file is renamed over its final name;
//   5. the folder is flushed;
//   6. the record is removed and the folder flushed again.
//
// Recovery (Recover, at start before anything is read):
//   - a complete record (its checksum holds): the save had committed; every listed
//     temporary file that is still there with the recorded size and checksum is renamed into
//     place (roll forward), the folder is flushed and the record removed;
//   - a record that fails its checksum or names anything but plain files of this folder
//     cannot have been written by a commit (step 3 makes it whole or absent): it is moved
//     aside as "saves.commit.corrupt-N" and treated as absent;
//   - without a record the save had not committed: the leftover temporary files
//     (".<name>.tmp.<pid>" of processes that are no longer running, or of this one) are
//     removed, which rolls back to the old set. A record's own temporary file is one of them.
//
// A failure before the commit point removes the temporary files and leaves every file as it
// was. A failure after it (a rename, the final flush) rolls forward as far as it can and
// keeps the record, so the next Recover finishes the job. A commit finds a record left over
// from an earlier one of its run and recovers it first.
//
// Any thread; one commit at a time per folder (SaveWriter runs them one after another).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace easel {

struct SaveFile {
    std::string name;   // a plain file name in the folder ("Level1_0.pso", "preferences.json")
    std::string bytes;  // the whole content
};

struct SaveCommitResult {
    bool committed = false;   // the new set is the saved one (the commit point was passed)
    bool complete = false;    // ... and every file is in place and flushed
    std::string failedFile;   // the file the first failure was about
    std::string failedStep;   // what failed: "write", "flush", "rename", ...
    int error = 0;            // errno of the first failure
    bool ok() const { return committed && complete; }
    std::string Describe() const;  // "<file>: <step> failed: <strerror>"
};

struct SaveRecovery {
    enum class Outcome { Nothing, RolledForward, RolledBack };
    Outcome outcome = Outcome::Nothing;
    int temporariesRemoved = 0;
    std::vector<std::string> warnings;  // one line each, naming the file and the reason
};

class SaveCommit {
public:
    static constexpr const char* kRecordName = "saves.commit";

    static SaveCommitResult Commit(const std::string& folder, const std::vector<SaveFile>& files);
    static SaveRecovery Recover(const std::string& folder);

    // The record's text for a set (for tests that fake a half-done commit).
    struct Entry {
        std::string temporary, name;
        std::uint64_t size = 0, checksum = 0;
    };
    static std::string RecordText(const std::vector<Entry>& entries);
    static bool ParseRecord(std::string_view text, std::vector<Entry>& entries);
    static std::uint64_t Checksum(std::string_view bytes);  // FNV-1a, 64 bits
    // ".<name>.tmp.<pid>" for this process.
    static std::string TemporaryName(const std::string& name);
    // True for ".<name>.tmp.<digits>"; `pid` and `name` are set then.
    static bool IsTemporaryName(std::string_view file, long& pid, std::string& name);
};

}  // namespace easel
