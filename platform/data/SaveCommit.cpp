/*
 * Replaces a set of files in one folder as a unit, and after an interruption finishes or undoes
 * what was begun. Commit first has Recover deal with any record still in the folder, then goes
 * through its numbered steps. The record on the disk is all that links the two, so the text
 * RecordText builds has to be exactly what ParseRecord accepts. Failures come back in the result
 * or as warning lines and nothing is logged here. No lock is taken, so calls for one folder must
 * not overlap.
 */
#include "platform/data/SaveCommit.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/data/AtomicFile.h"
#include "platform/data/DataFolder.h"
#include "platform/data/FileOps.h"

namespace easel {
namespace {

// ParseRecord wants exactly these bytes first, so after a change here Recover moves aside a record
// written with the old text instead of rolling it forward.
constexpr std::string_view kHeader = "easel save commit 1\n";

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Fills from the right, lowest four bits last, and keeps leading zeros because parseHex takes no
// other length than 16: 255 gives "00000000000000ff".
std::string hex(std::uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 0xF];
    return s;
}

// Sixteen digits fill the 64 bits exactly, so the shift loses nothing. Upper case is refused, as
// hex never writes it.
bool parseHex(std::string_view s, std::uint64_t& out) {
    if (s.size() != 16) return false;
    out = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        out = (out << 4) | static_cast<std::uint64_t>(d);
    }
    return true;
}

// The limit of 19 digits replaces an overflow check: 9999999999999999999 still fits in 64 bits,
// while some 20-digit numbers do not.
bool parseDecimal(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Signal 0 only asks whether the process exists; EPERM means it does but belongs to another user.
// Zero and negative numbers are refused first because kill would take them as process groups.
bool processAlive(long pid) {
    if (pid <= 0) return false;
    if (pid == static_cast<long>(::getpid())) return false;  // ours are from before this start
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Collects all names before the caller removes files, so the folder does not change while it is
// being read. A folder that cannot be opened gives an empty list.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Writes one temporary file of the set and flushes it; 0 or errno, `step` names what failed.
int writeTemporary(const std::string& path, std::string_view bytes, const char*& step) {
    int fd = -1;
    // Set before each call, so that an early return leaves the name of the call that failed. A
    // half-written file stays behind for the caller to remove.
    step = "create";
    if (const int e = fileops::OpenWrite(path, fd); e != 0) return e;
    step = "write";
    if (const int e = fileops::WriteAll(fd, bytes, path); e != 0) {
        ::close(fd);
        return e;
    }
    step = "flush";
    if (const int e = fileops::Flush(fd, path); e != 0) {
        ::close(fd);
        return e;
    }
    step = "close";
    return fileops::Close(fd, path);
}

// True when the file at `path` has the recorded size and checksum.
bool matches(const std::string& path, const SaveCommit::Entry& e) {
    // Asks for one byte more than recorded, so a longer file cannot pass because only its first
    // e.size bytes were read.
    const FileReadResult r = AtomicFile::Read(path, static_cast<std::size_t>(e.size) + 1);
    return r.ok() && r.bytes.size() == e.size && SaveCommit::Checksum(r.bytes) == e.checksum;
}

}  // namespace

std::string SaveCommitResult::Describe() const {
    if (ok()) return "saved";
    std::string s = failedFile.empty() ? std::string("save") : failedFile;
    s += ": " + failedStep + " failed";
    if (error) s += std::string(": ") + std::strerror(error);
    if (committed) s += " (the save is kept and finished at the next start)";
    return s;
}

std::uint64_t SaveCommit::Checksum(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // The unsigned type keeps bytes above 127 from being sign-extended before the XOR. The
    // multiplication is meant to wrap modulo 2^64.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// In process 42 "a.pso" becomes ".a.pso.tmp.42". The result depends only on the name and the
// process, so two commits of one file at the same time would share a temporary file.
std::string SaveCommit::TemporaryName(const std::string& name) {
    return "." + name + ".tmp." + std::to_string(static_cast<long>(::getpid()));
}

bool SaveCommit::IsTemporaryName(std::string_view file, long& pid, std::string& name) {
    if (file.size() < 7 || file[0] != '.') return false;
    // The last ".tmp." counts, since the name itself may contain one: ".a.tmp.b.tmp.7" gives name
    // "a.tmp.b" and pid 7. A position below 2 would mean an empty name.
    const auto at = file.rfind(".tmp.");
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view digits = file.substr(at + 5);
    std::uint64_t p = 0;
    if (!parseDecimal(digits, p) || p > 0x7FFFFFFF) return false;
    pid = static_cast<long>(p);
    name.assign(file.substr(1, at - 1));
    return true;
}

std::string SaveCommit::RecordText(const std::vector<Entry>& entries) {
    std::string text(kHeader);
    for (const Entry& e : entries)
        text += e.temporary + "\t" + e.name + "\t" + std::to_string(e.size) + "\t" + hex(e.checksum) + "\n";
    // The sum is taken before the end line is appended, so it covers the header and all entry
    // lines but not "end " itself.
    text += "end " + hex(Checksum(text)) + "\n";
    return text;
}

// After a false return `entries` may hold the lines parsed so far, so it is to be used only on
// true.
bool SaveCommit::ParseRecord(std::string_view text, std::vector<Entry>& entries) {
    entries.clear();
    if (text.substr(0, kHeader.size()) != kHeader) return false;
    // Searched from the back because a file name may contain "end ". After it come exactly 16
    // digits and a newline, so a cut-off record or one with trailing bytes is refused.
    const auto endAt = text.rfind("end ");
    if (endAt == std::string_view::npos || endAt < kHeader.size() || text.size() != endAt + 4 + 16 + 1 ||
        text.back() != '\n')
        return false;
    std::uint64_t sum = 0;
    if (!parseHex(text.substr(endAt + 4, 16), sum) || sum != Checksum(text.substr(0, endAt))) return false;
    std::string_view body = text.substr(kHeader.size(), endAt - kHeader.size());
    while (!body.empty()) {
        const auto nl = body.find('\n');
        if (nl == std::string_view::npos) return false;
        std::string_view line = body.substr(0, nl);
        body.remove_prefix(nl + 1);
        std::string_view parts[4];
        // Three fields end at a tab and the fourth takes the rest of the line; a surplus tab lands
        // in the checksum field and fails parseHex.
        for (int i = 0; i < 4; ++i) {
            const auto tab = line.find('\t');
            if (i < 3 && tab == std::string_view::npos) return false;
            parts[i] = i < 3 ? line.substr(0, tab) : line;
            if (i < 3) line.remove_prefix(tab + 1);
        }
        Entry e;
        e.temporary.assign(parts[0]);
        e.name.assign(parts[1]);
        long pid = 0;
        std::string named;
        // Names come from a file: only plain names of this folder, each temporary name being
        // the one of its own final name, so a record can never steer a rename elsewhere.
        if (!DataFolder::IsPlainFileName(e.name) || !DataFolder::IsPlainFileName(e.temporary) ||
            !IsTemporaryName(e.temporary, pid, named) || named != e.name || !parseDecimal(parts[2], e.size) ||
            !parseHex(parts[3], e.checksum))
            return false;
        entries.push_back(std::move(e));
    }
    return true;
}

// Each name may occur only once in `files`, as equal names would share one temporary file.
SaveCommitResult SaveCommit::Commit(const std::string& folder, const std::vector<SaveFile>& files) {
    SaveCommitResult r;
    auto fail = [&r](const std::string& file, const char* step, int error) {
        // The first failure is kept; later ones are usually its consequences. An empty failedStep
        // also means "no failure so far" for the last step.
        if (!r.failedStep.empty()) return;
        r.failedFile = file;
        r.failedStep = step;
        r.error = error;
    };
    const std::string record = join(folder, kRecordName);
    {
        // A record left by an earlier commit of this run is finished before a new one starts.
        struct stat st {};
        if (::lstat(record.c_str(), &st) == 0) {
            Recover(folder);
            // Recover leaves the record when it cannot read it, move it aside or flush the folder.
            // Going on would replace that record and lose its list of files.
            if (::lstat(record.c_str(), &st) == 0) {
                fail(record, "finishing the earlier save", EEXIST);
                return r;
            }
        }
    }
    if (files.empty()) {
        r.committed = r.complete = true;
        return r;
    }

    std::vector<Entry> entries;
    entries.reserve(files.size());
    auto removeTemporaries = [&] {
        for (const Entry& e : entries) ::unlink(join(folder, e.temporary).c_str());
    };
    // 1. temporary files, flushed
    for (const SaveFile& f : files) {
        if (!DataFolder::IsPlainFileName(f.name)) {
            fail(f.name, "naming", EINVAL);
            removeTemporaries();
            return r;
        }
        Entry e{TemporaryName(f.name), f.name, f.bytes.size(), Checksum(f.bytes)};
        const std::string tmp = join(folder, e.temporary);
        // Listed before it is written, so that removeTemporaries also catches a file whose write
        // fails halfway.
        entries.push_back(e);
        const char* step = "";
        if (const int err = writeTemporary(tmp, f.bytes, step); err != 0) {
            fail(join(folder, f.name), step, err);
            removeTemporaries();
            return r;
        }
    }
    // 2. their names on the disk
    if (const int err = fileops::FlushFolder(folder); err != 0) {
        fail(folder, "folder flush", err);
        removeTemporaries();
        return r;
    }
    // 3. the commit point
    const FileWriteResult w = AtomicFile::Write(record, RecordText(entries));
    if (!w.ok()) {
        // A record that was renamed into place but whose folder flush failed still commits;
        // anything earlier leaves the old set.
        struct stat st {};
        // No record existed when this commit began, so finding one now shows that the rename took
        // place. The temporary files must then stay, as the record refers to them.
        if (w.status == FileStatus::WriteError && ::lstat(record.c_str(), &st) == 0) {
            r.committed = true;
            fail(record, "folder flush", w.error);
        } else {
            fail(record, w.status == FileStatus::RenameError ? "rename" : "write", w.error);
            removeTemporaries();
            return r;
        }
    }
    r.committed = true;
    // 4. into place, as far as it goes
    bool allRenamed = true;
    for (const Entry& e : entries) {
        if (const int err = fileops::Rename(join(folder, e.temporary), join(folder, e.name)); err != 0) {
            fail(join(folder, e.name), "rename", err);
            allRenamed = false;
        }
    }
    // The record stays so that Recover can try the remaining renames again. Without it the
    // leftover temporary files would count as uncommitted and be deleted.
    if (!allRenamed) return r;
    // 5. durable
    if (const int err = fileops::FlushFolder(folder); err != 0) {
        fail(folder, "folder flush", err);
        return r;
    }
    // 6. done: without the record the set needs nothing more at the next start
    if (const int err = fileops::Remove(record); err != 0 && err != ENOENT) {
        fail(record, "remove", err);
        return r;
    }
    if (const int err = fileops::FlushFolder(folder); err != 0) {
        fail(folder, "folder flush", err);
        return r;
    }
    // Not simply true: a folder flush that failed in step 3 was noted while the commit went on,
    // and leaves it committed but not complete.
    r.complete = r.failedStep.empty();
    return r;
}

SaveRecovery SaveCommit::Recover(const std::string& folder) {
    SaveRecovery out;
    const std::string record = join(folder, kRecordName);
    std::vector<Entry> entries;
    bool haveRecord = false;
    const FileReadResult rec = AtomicFile::Read(record, std::size_t{1} << 20);
    if (rec.ok()) {
        if (ParseRecord(rec.bytes, entries)) {
            haveRecord = true;
        } else {
            const std::string aside = AtomicFile::MoveAside(record);
            out.warnings.push_back("save record " + record + " is damaged; " +
                                   (aside.empty() ? std::string("it could not be moved aside") : "moved to " + aside) +
                                   ", the last complete save is kept");
        }
    } else if (rec.status != FileStatus::NotFound) {
        out.warnings.push_back("save record " + record + " cannot be read (" + FileStatusName(rec.status) +
                               (rec.error ? std::string(": ") + std::strerror(rec.error) : std::string()) +
                               "); the saves are read as they are");
    }

    if (haveRecord) {
        for (const Entry& e : entries) {
            const std::string tmp = join(folder, e.temporary), target = join(folder, e.name);
            struct stat st {};
            // A temporary file still present was not renamed yet. If it is gone, the rename was
            // done earlier and the target should match the entry; a mismatch there only gives a
            // warning.
            if (::lstat(tmp.c_str(), &st) == 0) {
                if (!matches(tmp, e)) {
                    out.warnings.push_back("saved file " + tmp + " does not match its save record; " + target +
                                           " is kept as it is");
                    // The sweep below would skip this file if its pid now belongs to another
                    // running process.
                    fileops::Remove(tmp);
                    continue;
                }
                // A rename that fails here would fail at every start: that one file keeps its
                // old content rather than blocking every later save.
                if (const int err = fileops::Rename(tmp, target); err != 0) {
                    out.warnings.push_back("cannot finish the save of " + target + ": rename failed: " +
                                           std::strerror(err) + "; it keeps its earlier content");
                    fileops::Remove(tmp);
                }
            } else if (!matches(target, e)) {
                out.warnings.push_back("saved file " + target + " changed after its save was finished");
            }
        }
        // If the flush fails the record stays and the next Recover repeats the loop. That does no
        // harm, as files already renamed then take the branch that only compares the target.
        if (fileops::FlushFolder(folder) == 0) {
            fileops::Remove(record);
            fileops::FlushFolder(folder);
        }
        out.outcome = SaveRecovery::Outcome::RolledForward;
    }

    // Leftover temporary files: an uncommitted save (rolled back by removing them) or a
    // crash-safe single write that never reached its rename.
    for (const std::string& n : folderNames(folder)) {
        long pid = 0;
        std::string name;
        // Temporary files of other running processes are left alone, but those with this process's
        // own pid are removed, so Recover must not run in the middle of a commit here.
        if (!IsTemporaryName(n, pid, name) || processAlive(pid)) continue;
        if (fileops::Remove(join(folder, n)) == 0) ++out.temporariesRemoved;
    }
    // Temporary files left beside a valid record do not change the outcome, which stays
    // RolledForward.
    if (!haveRecord && out.temporariesRemoved > 0) out.outcome = SaveRecovery::Outcome::RolledBack;
    if (out.temporariesRemoved > 0) fileops::FlushFolder(folder);
    return out;
}

}  // namespace easel
