#pragma once
// Which folder may include which: the layer order of docs/architecture.md as data, and a scan
// of the #include "..." lines of a source tree against it.
//
// A folder may always include its own headers. An include whose path starts with no known
// folder (a library header written with quotes) is not judged. Folders that are not in the
// table (tests, bench) are not checked, but every folder under platform/ must be, so that a
// new platform room has to be given its place in the order.
#include <filesystem>
#include <string>
#include <vector>

namespace easel::test {

struct FolderRule {
    std::string folder;               // "platform/physics", "player"
    std::vector<std::string> mayUse;  // folders, or "platform/" for every platform room
};

struct LayerOrder {
    std::vector<FolderRule> folders;
    // Headers of an upper folder that every game folder may include: the narrow entry point
    // through which lower folders call up (the guide's singleton). Each may itself include only
    // what its rule lists, so that including it pulls in nothing from above.
    std::vector<FolderRule> openHeaders;
    // Includes against the order that are tolerated, each to be justified in
    // docs/architecture.md (none today); any other include against the order fails.
    struct Edge {
        std::string file, included;
    };
    std::vector<Edge> knownBackEdges;
};

// The order the code follows.
const LayerOrder& LayerRules();

struct IncludeViolation {
    std::string file;  // relative to the scanned root
    int line = 0;
    std::string included;
    std::string message;
};

// Every include in .h and .cpp files below `root` that breaks `rules`, in file order.
std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root, const LayerOrder& rules);

}  // namespace easel::test
