#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace easel {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    std::string path;
    LogFileCap cap;
    std::uintmax_t fileBytes = 0;  // what the open file holds, as far as this process knows
    bool rotating = false;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    LogLevel minimum = LogLevel::Info;
    std::vector<LogCapture*> captures;
};
LogState& state() {
    static LogState s;
    return s;
}
const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = state();
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    if (level < s.minimum) return;
    if (s.echo && level >= s.echoLevel)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.file) {
        const int n = std::fprintf(s.file, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
        if (n > 0) s.fileBytes += static_cast<std::uintmax_t>(n);
        if (s.cap.maxBytes && s.fileBytes >= s.cap.maxBytes && !s.rotating) RotateFile();
    }
}

void Log::RotateFile() {
    // The full file becomes the previous one and a fresh file goes on; the guard keeps the
    // lines written here from rotating again.
    auto& s = state();
    s.rotating = true;
    const std::string path = s.path;
    LogFileCap cap = s.cap;
    CloseFile();
    const bool moved = std::rename(path.c_str(), cap.previousPath.c_str()) == 0;
    const int why = errno;
    if (!moved) cap = {};  // appending to the same file again: no cap rather than a rename per line
    if (OpenFile(path, cap)) {
        if (moved) Write(LogLevel::Info, "log: the earlier lines of this run are in " + cap.previousPath);
        else Write(LogLevel::Warning, "log: cannot move the full log file to " + cap.previousPath + " (" +
                                          std::strerror(why) + "); it grows without a cap from here");
    }
    s.rotating = false;
}

bool Log::OpenFile(const std::string& path, const LogFileCap& cap) {
    CloseFile();
    // A regular file only, opened without waiting: a pipe at the name (no reader) would block
    // the start for ever, a device or a planted link is not a log.
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENODEV;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto& s = state();
    s.file = ::fdopen(fd, "a");
    if (!s.file) {
        ::close(fd);
        return false;
    }
    s.path = path;
    s.cap = cap.previousPath.empty() ? LogFileCap{} : cap;
    s.fileBytes = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

void Log::CloseFile() {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.cap = {};
    s.fileBytes = 0;
}

void Log::SetEchoToStderr(bool on) { state().echo = on; }
void Log::SetEchoLevel(LogLevel level) { state().echoLevel = level; }
void Log::SetMinimumLevel(LogLevel level) { state().minimum = level; }

LogCapture::LogCapture() { state().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = state().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}
bool LogCapture::ContainsSubstring(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace easel
