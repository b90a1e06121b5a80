#pragma once
// The preferences store: named 32-bit integers that survive restarts.
//
// Kept as one JSON object in a file (DataFolder::PreferencesPath()): {"level":3,"FirstAds":2}.
// Writing: every change (SetInt with a new value, DeleteKey of a present key, DeleteAll of
// a non-empty store) writes the whole file at once through AtomicFile, so a crash at any
// moment keeps either the previous contents or the new ones and no change made before the
// crash is lost. The file holds a handful of keys, so a write per change is cheap; the
// game changes preferences at level starts and ends, not every frame. SetAutoSave(false)
// defers writing to Save() for bulk changes.
//
// With a stager (SetStager; the game's runtime sets one) a write hands the file's text over
// instead of writing it, so that the keys go to the disk in the same commit as the data
// assets saved in that frame, on the background writer (SaveWriter.h).
//
// Loading: Load() reads the file once at start. A missing file is a fresh store. A file
// that is not a JSON object of integers in the 32-bit range, or that is not a regular file
// at all (a folder, a pipe), is corrupt: it is reported with one warning line, moved aside
// to "<file>.corrupt-<n>" (n = 1, 2, ... the first free name, so earlier copies are kept)
// and the store starts empty. A file that exists but cannot be read (no permission, an I/O
// error) is reported and the store starts empty without touching the file, and it is not
// written over for the rest of the run (changes stay in memory): it may hold intact keys.
//
// A failed write keeps the new values in memory, reports one warning line (until a write
// succeeds again) and is retried by the next change or Save().
// An empty path makes a store kept in memory only (tests, tools).
// Keys must be valid UTF-8 (they are JSON member names); SetInt refuses others.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/data/AtomicFile.h"

namespace easel {

enum class PreferencesLoadStatus {
    Loaded,      // the file was read
    Fresh,       // no file yet (first start) or memory-only store
    Corrupt,     // the file was moved aside and the store started empty
    Unreadable,  // the file could not be read; the store started empty
};

class Preferences {
public:
    Preferences() = default;
    explicit Preferences(std::string path) : path_(std::move(path)) {}
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Replaces the values in memory with the file's (see above).
    PreferencesLoadStatus Load();

    bool HasKey(std::string_view key) const;
    // The stored value, or `defaultValue` when the key is absent.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // False (and nothing changes) when the key is not valid UTF-8 or is empty.
    bool SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now if anything changed since the last successful write.
    FileWriteResult Save();
    // Writes on every change when on (the default).
    void SetAutoSave(bool on) { autoSave_ = on; }
    // Writes through `stage(path, text)` instead of to the file (see above); empty: to the file.
    using Stager = std::function<void(const std::string& path, std::string text)>;
    void SetStager(Stager stage) { stager_ = std::move(stage); }
    // True when the file could not be read at start and is left alone this run.
    bool writeBlocked() const { return writeBlocked_; }
    bool autoSave() const { return autoSave_; }

    const std::string& path() const { return path_; }
    std::size_t size() const { return values_.size(); }
    // True while changes exist that are not in the file yet (a write failed or auto-save is off).
    bool dirty() const { return dirty_; }
    // The path the last corrupt file was moved to (empty if none).
    const std::string& corruptCopyPath() const { return corruptCopy_; }

    // The file text for the current values (members in key order, no white space).
    std::string ToJson() const;

private:
    void changed();

    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    bool autoSave_ = true;
    bool dirty_ = false;
    bool writeFailing_ = false;
    bool writeBlocked_ = false;
    Stager stager_;
    std::string corruptCopy_;
};

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace easel
