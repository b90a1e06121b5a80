/*
 * Chooses, creates and hands out paths in the per-user data folder. Resolve tests its sources in
 * order and records which one won. Current calls it once, on first use, and keeps the result, so
 * an override set after that changes Current only if a newly resolved folder is passed to
 * SetCurrent. Create makes the folders that the log and analytics paths point into, and FilePath
 * joins a checked name to the root without touching the disk.
 */
#include "platform/data/DataFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/core/Log.h"

namespace easel {
namespace {

std::string& overrideFolder() {
    static std::string folder;
    return folder;
}

// Treats a variable that is set but empty like an unset one, so Resolve falls through to its next
// source.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// mkdir -p for one path; existing folders are fine, an existing non-folder is not.
bool makeFolders(const std::string& path, std::string& failed, int& error) {
    if (path.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    // Each pass makes one longer prefix: "/a/b" gives "" (skipped), "/a", then "/a/b", where no
    // further slash is found and the loop ends.
    while (pos <= path.size()) {
        const std::size_t next = path.find('/', pos);
        const std::size_t end = next == std::string::npos ? path.size() : next;
        partial = path.substr(0, end);
        pos = end + 1;
        if (partial.empty()) continue;  // leading "/"
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            failed = partial;
            error = errno;
            return false;
        }
        if (next == std::string::npos) break;
    }
    // mkdir also reports EEXIST when a plain file has the name, so only this check tells a folder
    // from a file. stat follows links, so a link to a folder is accepted.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        failed = path;
        error = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::string NormaliseFolderPath(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void DataFolder::SetOverride(std::string folder) { overrideFolder() = NormaliseFolderPath(std::move(folder)); }
const std::string& DataFolder::Override() { return overrideFolder(); }

DataFolder DataFolder::Resolve() {
    DataFolder f;
    if (!overrideFolder().empty()) {
        f.root_ = overrideFolder();
        f.source_ = DataFolderSource::Override;
    } else if (const char* d = env("EASEL_DATA_DIR")) {
        f.root_ = NormaliseFolderPath(d);
        f.source_ = DataFolderSource::Environment;
    } else if (const char* x = env("XDG_DATA_HOME"); x && x[0] == '/') {
        // The base directory rules ignore relative values of XDG_DATA_HOME.
        f.root_ = NormaliseFolderPath(x) + "/easel";
        // With XDG_DATA_HOME set to "/", the join gives "//easel"; dropping one slash leaves
        // "/easel".
        if (f.root_.rfind("//", 0) == 0) f.root_.erase(0, 1);
        f.source_ = DataFolderSource::XdgDataHome;
    } else if (const char* h = env("HOME")) {
        std::string home = NormaliseFolderPath(h);
        f.root_ = (home == "/" ? std::string() : home) + "/.local/share/easel";
        f.source_ = DataFolderSource::Home;
    }
    return f;
}

DataFolder& DataFolder::Current() {
    static DataFolder current = Resolve();
    return current;
}

void DataFolder::SetCurrent(DataFolder folder) { Current() = std::move(folder); }

bool DataFolder::Create() const {
    if (root_.empty()) {
        Log::Error("data folder: no folder set (no --data-dir, EASEL_DATA_DIR, XDG_DATA_HOME or HOME)");
        return false;
    }
    std::string failed;
    int error = 0;
    if (!makeFolders(root_, failed, error)) {
        Log::Error("data folder: cannot create " + failed + ": " + std::strerror(error));
        return false;
    }
    // Saves need only the root; without these the game plays on with no log file or no
    // analytics output.
    for (const std::string& p : {LogFolder(), AnalyticsFolder()})
        if (!makeFolders(p, failed, error))
            Log::Warning("data folder: cannot create " + failed + ": " + std::strerror(error) +
                         "; playing on without it");
    return true;
}

bool DataFolder::IsPlainFileName(std::string_view n) {
    // size() counts bytes, not characters. Dots inside a longer name are fine: "a..b" passes, ".."
    // does not.
    if (n.empty() || n.size() > 200 || n == "." || n == "..") return false;
    for (char c : n)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

bool DataFolder::StartLogFile() const {
    if (root_.empty()) return false;
    const std::string path = LogPath();
    struct stat st {};
    // Must run before OpenFile, while easel.log still holds the last run's lines. An empty log is
    // not moved, so it cannot replace a useful previous one, and lstat keeps a link at this name
    // from being renamed.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        std::rename(path.c_str(), PreviousLogPath().c_str());
    if (!Log::OpenFile(path, {kLogFileCapBytes, PreviousLogPath()})) {
        Log::Warning("data folder: cannot open the log file " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<std::string> DataFolder::FilePath(std::string_view fileName) const {
    if (root_.empty() || !IsPlainFileName(fileName)) return std::nullopt;
    // A root of "/" is dropped before the separator is added, giving "/name" rather than "//name".
    std::string p = root_ == "/" ? std::string() : root_;
    p += '/';
    p.append(fileName);
    return p;
}

}  // namespace easel
