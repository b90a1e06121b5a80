#pragma once
// The debug log: info, warning and error lines. Info lines are the game's debug lines.
// Every line goes to the log file once OpenFile is called, and to standard error from the
// echo level up (all lines by default; the executable shows only warnings and errors unless
// asked to be verbose). Tests install a capture to assert on exact texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace easel {

enum class LogLevel { Info, Warning, Error };

// A cap on the log file: once it holds maxBytes or more, it is renamed to previousPath
// (replacing what was there) and a fresh file is started, so the log never takes more than
// about twice maxBytes however long the run. maxBytes 0 or no previousPath: no cap.
struct LogFileCap {
    std::uintmax_t maxBytes = 0;
    std::string previousPath;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every later line to `path` (the data folder's log file), capped as `cap` says.
    // False (errno set) when it cannot be opened or is not a regular file; it never waits on
    // a pipe.
    static bool OpenFile(const std::string& path, const LogFileCap& cap = {});
    static void CloseFile();
    // Standard error output can be silenced (tests, benchmarks); files and captures still get lines.
    static void SetEchoToStderr(bool on);
    // The lowest level written to standard error (the file still gets every line).
    static void SetEchoLevel(LogLevel level);
    // The lowest level written anywhere but to captures.
    static void SetMinimumLevel(LogLevel level);

private:
    static void RotateFile();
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
