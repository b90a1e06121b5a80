#pragma once
// The per-user data folder: saves, preferences, the log file and analytics output.
//
// Where it is, first match wins:
//   1. the folder given to SetOverride (the runner passes its --data-dir flag here),
//   2. the environment variable EASEL_DATA_DIR,
//   3. $XDG_DATA_HOME/easel when XDG_DATA_HOME is an absolute path,
//   4. $HOME/.local/share/easel.
// Layout inside it:
//   <root>/<save files>         data-asset files, directly in the root ("P_0.pso")
//   <root>/preferences.json     the preferences store
//   <root>/logs/easel.log       the debug log of this run (easel.previous.log: the last run's)
//   <root>/analytics/           analytics output (events.jsonl, progression.jsonl)
//
// File names that come from content (a persister's name, an asset index) go through
// FilePath, which accepts a single plain file name only, so no name can reach outside
// the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace easel {

enum class DataFolderSource { Override, Environment, XdgDataHome, Home, None };

class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(std::string root) : root_(std::move(root)) {}

    // The folder chosen by the rules above (not created). Source None and an empty root
    // when neither an override, EASEL_DATA_DIR, XDG_DATA_HOME nor HOME is usable.
    static DataFolder Resolve();
    // Sets the folder that Resolve prefers over everything else; an empty text clears it.
    static void SetOverride(std::string folder);
    static const std::string& Override();

    // The process-wide folder used by the game (the runner sets it at start).
    static DataFolder& Current();
    static void SetCurrent(DataFolder folder);

    // Creates the root and its sub-folders (mode 0700 for new folders). False with a log
    // line when the root cannot be created or is not set; a sub-folder that cannot be made
    // (a file in its place) is a warning only.
    bool Create() const;

    const std::string& root() const { return root_; }
    DataFolderSource source() const { return source_; }
    bool valid() const { return !root_.empty(); }

    // root + "/" + fileName when fileName is one plain name: not empty, at most 200 bytes
    // (the temporary name of a crash-safe write must still fit the file system's limit),
    // not "." or "..", and no '/', '\\' or NUL in it. None otherwise.
    std::optional<std::string> FilePath(std::string_view fileName) const;
    static bool IsPlainFileName(std::string_view fileName);

    std::string PreferencesPath() const { return root_ + "/preferences.json"; }
    std::string LogFolder() const { return root_ + "/logs"; }
    std::string LogPath() const { return LogFolder() + "/easel.log"; }
    std::string PreviousLogPath() const { return LogFolder() + "/easel.previous.log"; }
    // Starts this run's log file: the last run's log is kept as easel.previous.log (one
    // generation, so the folder never grows without bound) and Log appends to a fresh
    // easel.log. A run that writes kLogFileCapBytes moves its own full easel.log to
    // easel.previous.log and goes on in a fresh one, so the two files stay within twice the
    // cap however long the game runs. False with a log line when the file cannot be opened
    // (lines still go to standard error).
    static constexpr std::uintmax_t kLogFileCapBytes = 4u << 20;
    bool StartLogFile() const;
    std::string AnalyticsFolder() const { return root_ + "/analytics"; }
    std::string AnalyticsEventsPath() const { return AnalyticsFolder() + "/events.jsonl"; }
    std::string AnalyticsProgressionPath() const { return AnalyticsFolder() + "/progression.jsonl"; }

private:
    std::string root_;
    DataFolderSource source_ = DataFolderSource::None;
};

// Strips trailing slashes (but keeps "/"), so that joined paths have no doubled separators.
std::string NormaliseFolderPath(std::string folder);

}  // namespace easel
