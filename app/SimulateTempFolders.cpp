/*
 * Makes the temporary folders that simulated games keep their data in, and clears those that dead
 * processes left behind. The maker's pid is written into the folder name, and the sweep reads it
 * back to ask the system whether that process still exists. Making and sweeping therefore share
 * one name pattern, and a change to it has to be made in both.
 */
#include "app/SimulateTempFolders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace easel {

namespace {

constexpr std::string_view kPrefix = "easel-simulate-";
constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pid in a name of the exact pattern, or 0.
pid_t PidOfName(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
    name.remove_prefix(kPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;  // up to 999,999,999
    // For "easel-simulate-4321-aB3xY9" the rest after the prefix is "4321-aB3xY9": the dash is at
    // 4 and the length is 4 + 1 + 6 = 11.
    if (name.size() != dash + 1 + kSuffixLength) return 0;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    if (name[0] == '0') return 0;  // mkdtemp's names never start a pid with 0
    for (char c : name.substr(dash + 1))
        if (!IsAlnum(c)) return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only checks that the pid exists. A process of another user fails
// with EPERM instead of ESRCH, and so counts as alive.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string SimulateTempRoot(const std::string& configured) {
    if (!configured.empty()) return configured;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string MakeSimulateTempFolder(const std::string& root) {
    std::string tmpl = root + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs this writable string and not a constant.
    if (const char* p = ::mkdtemp(tmpl.data())) return p;
    return {};
}

int SweepSimulateLeftovers(const std::string& root) {
    namespace fs = std::filesystem;
    // With a root that can't be read, the error code is set, the loop never starts and the result
    // is 0.
    std::error_code ec;
    fs::directory_iterator it(root, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = PidOfName(name);
        // This process's own folders may be in use, so they are passed over.
        if (pid <= 0 || pid == ::getpid()) continue;
        const std::string path = it->path().string();
        struct stat st {};
        // lstat: a link named like a leftover is not one, wherever it points.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (!ProcessGone(pid)) continue;
        std::error_code rm;
        fs::remove_all(path, rm);
        if (rm) {
            Log::Warning("simulate: the leftover temporary folder " + path + " cannot be removed: " + rm.message());
            continue;
        }
        Log::Info("simulate: removed the temporary folder " + path + " left by process " + std::to_string(pid) +
                  ", which ended without removing it");
        ++removed;
    }
    return removed;
}

}  // namespace easel
