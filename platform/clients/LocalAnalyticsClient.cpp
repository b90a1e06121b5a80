#include "platform/clients/LocalAnalyticsClient.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/data/FileOps.h"

namespace easel {
namespace {

// A float as the double whose shortest text is the float's shortest text, so that the JSON
// writer (which prints doubles) writes 0.2 for 0.2f.
nlohmann::ordered_json floatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, f);
    *r.ptr = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

std::string LocalAnalyticsClient::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.parameters) {
        std::visit(
            [&, k = &key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    params[*k] = floatJson(v);
                } else {
                    params[*k] = v;
                }
            },
            value.storage());
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = event.name;
    line["parameters"] = std::move(params);
    // Texts from game code are UTF-8; a stray invalid byte must not make the line unwritable.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsClient::SetCapacity(std::size_t events) {
    capacity_ = events == 0 ? 1 : events;
    while (buffer_.size() > capacity_) {
        buffer_.pop_front();
        ++dropped_;
    }
}

void LocalAnalyticsClient::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
    AnalyticsEvent e{std::string(name), parameters};
    history_.push_back(e);
    if (history_.size() > kHistoryLimit) history_.pop_front();
    if (buffer_.size() >= capacity_) {
        buffer_.pop_front();
        ++dropped_;
    }
    buffer_.push_back(std::move(e));
}

bool AppendLines(const std::string& path, const std::string& text, int& error) {
    // Through the file operations of saving: a pipe, a device or a link planted at the name
    // is refused instead of blocking the game on a reader that never comes.
    int fd = -1;
    if ((error = fileops::OpenWrite(path, fd, fileops::WriteMode::Append)) != 0) return false;
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // A line torn by a crash is ended first, so the next record starts a line of its own.
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') out.push_back('\n');
    }
    out += text;
    error = fileops::WriteAll(fd, out, path);
    if (error == 0) error = fileops::Flush(fd, path);
    const int closed = fileops::Close(fd, path);
    if (error == 0) error = closed;
    return error == 0;
}

bool LocalAnalyticsClient::Flush() {
    ++flushes_;
    if (buffer_.empty()) return true;
    if (path_.empty()) {
        buffer_.clear();
        return true;
    }
    std::string text;
    for (const AnalyticsEvent& e : buffer_) {
        text += ToJsonLine(e);
        text += '\n';
    }
    int error = 0;
    if (!AppendLines(path_, text, error)) {
        if (!flushFailing_) {
            flushFailing_ = true;
            Log::Warning("analytics: cannot write " + path_ + ": " + std::strerror(error) +
                         "; events kept for the next flush");
        }
        return false;
    }
    flushFailing_ = false;
    buffer_.clear();
    return true;
}

}  // namespace easel
