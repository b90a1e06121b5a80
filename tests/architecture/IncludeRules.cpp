/*
 * Checks the quoted includes of a source tree against a table of which folder may use which. Each
 * file gets the rule of the longest table folder it lies in, or its own rule if it is an open
 * header. Its lines are then matched one by one, the target's folder is looked up in the same
 * table, and a target the rule does not list is reported unless an exception covers it.
 */
#include "tests/architecture/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace easel::test {

namespace fs = std::filesystem;

// The three brace groups fill folders, openHeaders and knownBackEdges by position. Permission is
// not passed on from row to row, so each row must name all it may use.
const LayerOrder& LayerRules() {
    // Lower rooms first. The game folders may use every platform room; among themselves the
    // order runs services, shell, player, unlocks, products, customers, drawing, tutorial.
    static const LayerOrder rules = {{
        {"platform/core", {}},
        {"platform/data", {"platform/core"}},
        {"platform/clients", {"platform/core", "platform/data"}},
        {"platform/render", {"platform/core", "platform/data"}},
        {"platform/physics", {"platform/core", "platform/data"}},
        {"platform/navigation", {"platform/core", "platform/data", "platform/physics"}},
        {"platform/ui", {"platform/core", "platform/data", "platform/render"}},
        {"services", {"platform/"}},
        {"shell", {"platform/", "services"}},
        {"player", {"platform/", "services", "shell"}},
        {"unlocks", {"platform/", "services", "shell", "player"}},
        {"products", {"platform/", "services", "shell", "player", "unlocks"}},
        {"customers", {"platform/", "services", "shell", "player", "unlocks", "products"}},
        {"drawing", {"platform/", "services", "shell", "player", "unlocks", "products", "customers"}},
        {"tutorial", {"platform/", "services", "shell", "player", "unlocks", "products", "customers", "drawing"}},
        {"frontend", {"platform/"}},
        {"app", {"platform/", "services", "shell", "player", "unlocks", "products", "customers", "drawing",
                 "tutorial", "frontend"}},
    }, {
        // The guide is called from below through its singleton slot, which reads as none in a
        // level without the guide.
        {"tutorial/TutorialManager.h", {"platform/", "services", "shell"}},
    }, {
        // No include runs against the order today: the VIP sale reaches the draw area through
        // customers/VipSeller.h, and the painting's strokes and pixel return live in products.
    }};
    return rules;
}

namespace {

// The folder of the table that `path` (a relative file or include path) lies in, or nullptr.
const FolderRule* FolderOf(const std::string& path, const std::vector<FolderRule>& rules) {
    // The longest match wins, so a nested folder's rule beats its parent's. The size test keeps
    // the index below in range, and the slash test stops platform/core from claiming
    // platform/corelib/X.h.
    const FolderRule* best = nullptr;
    for (const FolderRule& r : rules)
        if (path.size() > r.folder.size() && path.compare(0, r.folder.size(), r.folder) == 0 &&
            path[r.folder.size()] == '/' && (!best || r.folder.size() > best->folder.size()))
            best = &r;
    return best;
}

// An open header's rule holds a whole file path in its folder field, so the match is exact, not by
// prefix.
const FolderRule* OpenHeader(const std::string& path, const LayerOrder& rules) {
    for (const FolderRule& h : rules.openHeaders)
        if (h.folder == path) return &h;
    return nullptr;
}

bool IsGameFolder(const std::string& folder) {
    return folder.rfind("platform/", 0) != 0 && folder != "frontend";
}

// An entry ending in a slash is a prefix and the others must match whole: "platform/" admits
// platform/ui, while "shell" admits just shell. Entries must not be empty, since back() is read.
bool Allows(const FolderRule& rule, const std::string& target) {
    if (target == rule.folder) return true;
    return std::any_of(rule.mayUse.begin(), rule.mayUse.end(), [&](const std::string& u) {
        if (u.back() == '/') return target.compare(0, u.size(), u) == 0;
        return target == u;
    });
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s.empty() ? "nothing else" : s;
}

}  // namespace

std::vector<IncludeViolation> CheckIncludes(const fs::path& root, const LayerOrder& rules) {
    std::vector<IncludeViolation> out;
    std::vector<fs::path> files;
    for (const char* top : {"platform", "services", "shell", "player", "unlocks", "products", "customers", "drawing",
                            "tutorial", "frontend", "app"}) {
        const fs::path dir = root / top;
        // The directory iterator throws on a folder that does not exist, and a test tree holds
        // just a few of these.
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
                files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes the reports come out the same on each
    // run.
    std::sort(files.begin(), files.end());

    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::path& file : files) {
        // Forward slashes on every platform, to match the table and the include lines.
        const std::string rel = fs::relative(file, root).generic_string();
        const FolderRule* folder = FolderOf(rel, rules.folders);
        const FolderRule* open = OpenHeader(rel, rules);
        // An open header is held to its own narrower rule, which replaces its folder's: even
        // headers of its own folder are refused unless listed.
        const FolderRule* own = open ? open : folder;
        if (!own) {
            if (rel.rfind("platform/", 0) == 0)
                out.push_back({rel, 0, "", "is in a platform room that has no place in the layer order"});
            continue;
        }
        std::ifstream in(file);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            const std::string target = m[1].str();
            const FolderRule* to = FolderOf(target, rules.folders);
            if (!to || Allows(*own, to->folder)) continue;
            // Platform rooms and frontend get no such exception, nor does one open header
            // including another.
            if (OpenHeader(target, rules) && IsGameFolder(folder->folder) && !open) continue;
            if (std::any_of(rules.knownBackEdges.begin(), rules.knownBackEdges.end(),
                            [&](const LayerOrder::Edge& e) { return e.file == rel && e.included == target; }))
                continue;
            out.push_back({rel, line, target, own->folder + " may use only " + Join(own->mayUse)});
        }
    }
    return out;
}

}  // namespace easel::test
