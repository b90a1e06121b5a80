/*
 * Keeps integers under text keys in memory and stores them as one JSON object in a file. Load
 * drops what is in memory, reads the file and decides whether later saves may write to it. SetInt,
 * DeleteKey and DeleteAll mark the store dirty through changed(), which saves at once when
 * autoSave_ is on; otherwise the change waits for a call to Save. Save writes the whole set, not
 * single changes, through stager_ when there is one and AtomicFile::Write otherwise.
 */
#include "platform/data/Preferences.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "platform/core/Log.h"

namespace easel {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 0x2, goes to 0x82 and ends
            // at 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

namespace {

// Parses the file text; false when it is not an object of 32-bit integers.
bool parseValues(const std::string& text, std::map<std::string, int, std::less<>>& out) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return false;
    // Filled apart from out, so one bad value rejects the whole text and leaves out untouched.
    std::map<std::string, int, std::less<>> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        std::int64_t n;
        // The parser stores 5 as unsigned and -5 as signed, and is_number_integer is true for
        // both, hence the second test.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            n = v.get<std::int64_t>();
        } else if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // Tested before the cast: 18446744073709551615 would turn into -1 and pass the range
            // test below.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            n = static_cast<std::int64_t>(u);
        } else {
            // Besides 1.5 or true, this refuses 1e3, which the parser keeps as floating point.
            return false;
        }
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        values[it.key()] = static_cast<int>(n);
    }
    out = std::move(values);
    return true;
}

}  // namespace

PreferencesLoadStatus Preferences::Load() {
    values_.clear();
    dirty_ = false;
    writeBlocked_ = false;
    if (path_.empty()) return PreferencesLoadStatus::Fresh;
    const FileReadResult r = AtomicFile::Read(path_, std::size_t{1} << 20);
    if (r.status == FileStatus::NotFound) return PreferencesLoadStatus::Fresh;
    if (r.status == FileStatus::ReadError) {
        // The contents may still be good, so the file is neither moved aside nor replaced: Save
        // refuses while this flag is set.
        writeBlocked_ = true;
        Log::Warning("preferences: cannot read " + path_ + " (" + FileStatusName(r.status) + ": " +
                     std::strerror(r.error) +
                     "); starting with empty preferences, and the file is not written over this run");
        return PreferencesLoadStatus::Unreadable;
    }
    if (r.ok() && parseValues(r.bytes, values_)) return PreferencesLoadStatus::Loaded;

    // Keep the bad file for inspection instead of overwriting it with the next change.
    const char* what = r.status == FileStatus::NotAFile ? "is not a regular file"
                       : r.status == FileStatus::TooLarge ? "is too large"
                                                          : "is corrupt";
    // An empty name means the move failed. After a successful move writeBlocked_ stays false, so
    // the next save can create a new file at path_.
    const std::string aside = AtomicFile::MoveAside(path_);
    if (!aside.empty()) {
        corruptCopy_ = aside;
        Log::Warning("preferences: " + path_ + " " + what + "; moved to " + aside + ", starting with empty preferences");
    } else {
        writeBlocked_ = true;
        Log::Warning("preferences: " + path_ + " " + what +
                     " and could not be moved aside; starting with empty preferences, and the file is not written "
                     "over this run");
    }
    return PreferencesLoadStatus::Corrupt;
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// True means the key was accepted, not that the value reached the disk: changed() drops the result
// of an automatic save.
bool Preferences::SetInt(std::string_view key, int value) {
    if (key.empty() || !IsValidUtf8(key)) {
        Log::Warning("preferences: refused a key that is empty or not UTF-8");
        return false;
    }
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return true;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    changed();
    return true;
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

void Preferences::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

void Preferences::changed() {
    dirty_ = true;
    if (autoSave_) Save();
}

std::string Preferences::ToJson() const {
    // values_ is sorted and ordered_json keeps insertion order, so equal values give equal text.
    // dump() throws on bytes that are not UTF-8, which SetInt's check keeps out of the keys.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    return j.dump();
}

FileWriteResult Preferences::Save() {
    if (path_.empty()) dirty_ = false;  // a memory-only store has nothing to write
    if (!dirty_) return {FileStatus::Ok, 0};
    if (writeBlocked_) return {FileStatus::WriteError, EACCES};  // reported once, at load
    if (stager_) {
        // Ok here means that the text was handed to stager_, not that it is on disk; dirty_ is
        // cleared all the same.
        stager_(path_, ToJson());
        dirty_ = false;
        return {FileStatus::Ok, 0};
    }
    const FileWriteResult r = AtomicFile::Write(path_, ToJson());
    if (r.ok()) {
        dirty_ = false;
        // A success re-arms the warning, so a run of failures is logged once and a later run
        // again. After a failure dirty_ stays set, and the next Save tries the write again.
        writeFailing_ = false;
    } else if (!writeFailing_) {
        writeFailing_ = true;
        Log::Warning("preferences: cannot write " + path_ + " (" + FileStatusName(r.status) + ": " +
                     std::strerror(r.error) + "); keeping the values in memory");
    }
    return r;
}

}  // namespace easel
