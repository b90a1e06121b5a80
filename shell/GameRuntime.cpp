#include "shell/GameRuntime.h"

#include <cstdlib>

#include "platform/data/DataFolder.h"
#include "platform/data/DataFolderLock.h"
#include "platform/data/SaveCommit.h"
#include "shell/GameLayers.h"
#include "shell/PersistableSO.h"
#include "shell/PlayerDataSO.h"
#include "shell/TutorialDataSO.h"
#include "platform/core/Log.h"
#include "platform/clients/ServiceClientsSystem.h"
#include "platform/clients/Services.h"
#include "platform/data/Settings.h"
#include "platform/render/SoundBank.h"
#include "platform/render/SoundPlayer.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/InterfaceInput.h"
#include "services/PreferenceKeys.h"

#ifndef EASEL_DEFAULT_CONTENT_DIR
#define EASEL_DEFAULT_CONTENT_DIR "content"
#endif

namespace easel::game {

GameRuntime::GameRuntime() : engine_(std::make_unique<Engine>()) {
    AddGamePhysics(*engine_);
    engine_->AddSystem(std::make_unique<NavigationWorld>(*engine_));
    engine_->AddSystem(std::make_unique<ServiceClientsSystem>());
    // Presses reach buttons and the joystick the same way in a window and in scripted runs.
    InterfaceInput::Install(*engine_);
    SoundPlayer::Of(*engine_);
}

GameRuntime::~GameRuntime() {
    // Scenes go before the content folder that holds their templates and assets.
    engine_.reset();
    content_.reset();
    // The last save (quit, or the scene closing) is on the disk before the run ends.
    PersistableSO::FlushSaves();
}

std::string GameRuntime::DefaultContentDir() {
    if (const char* env = std::getenv("EASEL_CONTENT_DIR"); env && *env) return env;
    return EASEL_DEFAULT_CONTENT_DIR;
}

namespace {
const char* DataFolderOrigin(DataFolderSource source) {
    switch (source) {
        case DataFolderSource::Override: return "named by --data-dir";
        case DataFolderSource::Environment: return "named by EASEL_DATA_DIR";
        case DataFolderSource::XdgDataHome: return "under XDG_DATA_HOME";
        case DataFolderSource::Home: return "under HOME";
        case DataFolderSource::None: break;
    }
    return "chosen by default";
}
}  // namespace

bool GameRuntime::Open(const RuntimeOptions& options, std::string& error) {
    if (options.seed) engine_->random().Seed(*options.seed);
    if (options.useDataFolder) {
        DataFolder::SetOverride(options.dataDir);
        DataFolder folder = DataFolder::Resolve();
        if (!folder.valid()) {
            error = "no data folder: neither XDG_DATA_HOME nor HOME is usable (name one with --data-dir or EASEL_DATA_DIR)";
            return false;
        }
        LogCapture why;  // the reason Create gives
        if (!folder.Create()) {
            error = "the data folder " + folder.root() + " (" + DataFolderOrigin(folder.source()) + ") cannot be made";
            for (auto it = why.lines().rbegin(); it != why.lines().rend(); ++it)
                if (it->level == LogLevel::Error) {
                    std::string_view text = it->text;
                    if (text.rfind("data folder: ", 0) == 0) text.remove_prefix(13);
                    error += ": " + std::string(text);
                    break;
                }
            // Only a folder chosen by default can be chosen otherwise; a named one was meant.
            if (folder.source() != DataFolderSource::Override && folder.source() != DataFolderSource::Environment)
                error += " (name another with --data-dir or EASEL_DATA_DIR)";
            return false;
        }
        // Before the log is rotated or a save recovered: both would disturb a copy of the game
        // that is running on this folder now.
        std::string owner, why_not;
        switch (folderLock_.Acquire(folder.root(), owner, why_not)) {
            case DataFolderLockStatus::Held: break;
            case DataFolderLockStatus::Busy:
                error = "another copy of Easel" + (owner.empty() ? std::string() : " (process " + owner + ")") +
                        " is using the data folder " + folder.root() +
                        "; close it first, or name another folder with --data-dir";
                return false;
            case DataFolderLockStatus::Failed:
                error = "the data folder " + folder.root() + " cannot be locked: " + why_not;
                return false;
        }
        DataFolder::SetCurrent(folder);
        folder.StartLogFile();
        // Before anything is read: finish a save that had committed, drop one that had not.
        const SaveRecovery recovery = SaveCommit::Recover(folder.root());
        for (const std::string& w : recovery.warnings) Log::Warning(w);
        if (recovery.outcome == SaveRecovery::Outcome::RolledForward)
            Log::Info("saves: finished the save that was interrupted");
        else if (recovery.outcome == SaveRecovery::Outcome::RolledBack)
            Log::Info("saves: dropped a save that was interrupted before it was complete; the one before it is kept");
        Services::UseLocalClients(folder);
        // Preference keys go to the disk with the data assets saved in the same frame.
        Services::preferences().SetStager(
            [](const std::string& path, std::string text) { PersistableSO::StageFile(path, std::move(text)); });
    }
    const std::string dir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    // Advertising and analytics keys are build settings; a missing file leaves them empty and
    // the local clients run offline.
    Settings::Load(dir + "/settings.json", Settings::Current());
    // The sounds the front end synthesises when it opens the sound device.
    SoundBank::Global().Reset();
    if (!SoundBank::Global().LoadFile(dir + "/sounds.json", dir + "/sounds.json", error)) return false;
    content_ = std::make_unique<ContentFolder>(*engine_, dir);
    if (!content_->LoadBuildList(&error)) return false;
    content_->InstallBuildList();
    // The assets as a fresh game has them; the persisters load a save over them.
    if (options.startingCoins)
        if (auto* player = content_->GetAsset<PlayerDataSO>("PlayerData")) player->playerCoin = *options.startingCoins;
    if (options.guideSeen)
        if (auto* guide = content_->GetAsset<TutorialDataSO>("TutorialData")) guide->MarkGuideSeen();
    return true;
}

namespace {
// The boot scene initialises the progression client before a level reports its start; a scene
// started directly (--scene, --scene-file, play tests) passes no boot, so that is done here.
// A level scene started that way on a fresh game also counts as that level, as the boot would
// have stored it: otherwise the HUD reads "Level 0", a win stores level 1 and the guide's
// level-2 and level-3 steps never come.
void StartedWithoutTheBoot(int buildIndex) {
    ProgressionClient& progression = Services::progression();
    if (!progression.IsInitialized()) progression.Initialize();
    Preferences& prefs = Services::preferences();
    if (buildIndex >= 1 && !prefs.HasKey(prefkeys::kLevel)) prefs.SetInt(prefkeys::kLevel, buildIndex);
}
}  // namespace

bool GameRuntime::LoadScene(int buildIndex, std::string& error) {
    if (buildIndex != 0) StartedWithoutTheBoot(buildIndex);
    return engine_->LoadSceneNow(buildIndex, &error);
}

bool GameRuntime::LoadSceneFile(const std::string& relativePath, std::string& error) {
    StartedWithoutTheBoot(-1);  // not in the build list: no level to count it as
    return engine_->ReplaceScene(
        -1, [&](Scene& into, std::string& why) { return content_->BuildSceneFile(relativePath, into, why); }, &error);
}

}  // namespace easel::game
