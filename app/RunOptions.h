#pragma once
// Command-line options of the `easel` executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace easel {

struct RunOptions {
    bool headless = false;
    bool help = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;       // stop after this much game time
    std::optional<int> scene;            // build index to start in (skips the boot choice)
    std::string sceneFile;               // a scene file to play instead: relative to the content folder, or absolute
    bool sampleScene = false;            // a scene made in code by the front end instead:
    std::string sampleName;              //   "sample", "full-shop" or "empty"
    std::optional<std::uint64_t> seed;
    std::string contentDir;              // empty: the content folder found next to the program
    std::string dataDir;                 // empty: the default per-user data folder
    std::string screenshot;              // PNG path written after the last frame (window only)
    bool winLevel = false;               // debug: win the level as soon as it plays
    bool debugKeys = false;              // debug: the L key wins the level
    bool debugLines = false;             // debug: draw colliders, the navigation mesh and paths
    // Render quality for the window: "auto" or a scale from 0.5 to 1; "auto", "off", "low",
    // "medium" or "high". Empty: as the preferences say.
    std::string renderScale;
    std::string shadows;
    bool stats = false;                  // print frame times at the end of a windowed run
    bool verbose = false;                // the debug lines on the terminal too (always in the log file)
    std::string bot;                     // a scripted player to run ("buy-areas", "stock-shelves"); empty: none
    std::optional<int> wallet;           // a fresh game's wallet instead of the authored 0
    bool guideSeen = false;              // a fresh game as after the first-time guide (whole shop, no looks)
    std::vector<std::string> extra;      // flags handed to the game as they are
};

struct ParseResult {
    RunOptions options;
    bool ok = true;
    std::string error;  // one line naming the bad flag
};

ParseResult ParseRunOptions(int argc, const char* const* argv);
std::string RunOptionsHelp();

}  // namespace easel
