#pragma once
// The debug log: info, warning and error lines. Lines go to standard error and, once
// OpenFile is called, to a log file; tests install a capture to assert on exact texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace easel {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every later line to `path` (the data folder's log file). False (errno set) when
    // it cannot be opened or is not a regular file; it never waits on a pipe.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Standard error output can be silenced (tests, benchmarks); files and captures still get lines.
    static void SetEchoToStderr(bool on);
    static void SetMinimumLevel(LogLevel level);
};

// Collects log lines while alive (nests; the innermost capture and all outer ones see lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // a line equal to text
    int Count(std::string_view text) const;
    bool ContainsSubstring(std::string_view part) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Line> lines_;
};

}  // namespace easel
