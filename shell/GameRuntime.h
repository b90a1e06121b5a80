#pragma once
// Everything one run of the game needs, wired together once: the engine with its systems
// (physics, navigation, service clients), the data folder and local service clients, and the
// content folder whose build list the engine loads scenes from. The `easel` executable and
// the play tests both start the game through it, so they run the same game.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ContentFolder.h"
#include "platform/data/DataFolderLock.h"
#include "platform/core/Engine.h"

namespace easel::game {

struct RuntimeOptions {
    std::string contentDir;              // the content folder
    std::string dataDir;                 // empty: the default per-user data folder
    std::optional<std::uint64_t> seed;   // seeds the engine's randomness
    bool useDataFolder = true;           // false: memory-only preferences, no files (tests)
    // A fresh game (no save yet) with this wallet instead of the authored one, and with the
    // first-time guide already seen (the whole shop from the start, no looks). A save, once
    // there is one, wins over both. For scripted players and tests that need a running shop.
    std::optional<int> startingCoins;
    bool guideSeen = false;
};

class GameRuntime {
public:
    GameRuntime();
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Prepares the data folder, the services and the content's build list. False with one
    // message when the data folder cannot be made, another run of the game holds it, or the
    // build list is refused. The folder stays locked to this runtime until it is destroyed.
    bool Open(const RuntimeOptions& options, std::string& error);
    // Loads a scene of the build list now (0 is the boot scene). A level scene loaded on a
    // fresh game (no level stored yet) stores its build index as the level, as the boot would.
    bool LoadScene(int buildIndex, std::string& error);
    // Plays a scene file of the content folder that need not be in the build list.
    bool LoadSceneFile(const std::string& relativePath, std::string& error);

    Engine& engine() { return *engine_; }
    ContentFolder& content() { return *content_; }

    // The content folder of this source tree (used when no folder is named).
    static std::string DefaultContentDir();

private:
    DataFolderLock folderLock_;  // released last, after the engine's final saves
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ContentFolder> content_;
};

}  // namespace easel::game
