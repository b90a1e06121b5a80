#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace easel {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    bool echo = true;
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
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
}

bool Log::OpenFile(const std::string& path) {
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
    state().file = ::fdopen(fd, "a");
    if (!state().file) ::close(fd);
    return state().file != nullptr;
}

void Log::CloseFile() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void Log::SetEchoToStderr(bool on) { state().echo = on; }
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
