/*
 * Loads a list of data assets from numbered files as the persister wakes, and saves them when it
 * is disabled, paused, loses focus or quits. Loading takes bytes still held by SaveWriter before
 * those on the disk, and a file that cannot be used is moved aside or protected from later saves.
 * Saving encodes the assets in Snapshot and passes each to StageFile, which defers the submit so
 * that one frame's files go together. A list of live persisters, shared by all of them, decides
 * which one owns a name.
 */
#include "shell/PersistableSO.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AtomicFile.h"
#include "platform/data/DataFolder.h"
#include "platform/data/Fields.h"
#include "platform/data/JsonText.h"
#include "platform/data/SaveWriter.h"
#include "shell/AssetFileFormat.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<PersistableSO, Behaviour>("PersistableSO");
    Fields<PersistableSO>()
        .Field("persisterName", &PersistableSO::persisterName)
        .Field("objectsToPersist", &PersistableSO::objectsToPersist);
    TypeRegistry::Operation<PersistableSO>("SaveData", &PersistableSO::SaveData);
});

namespace {

// Live persisters, to find two with one name. Held by Ref: a scene torn down without its
// callbacks leaves entries that read as none.
std::vector<Ref<PersistableSO>>& livePersisters() {
    static std::vector<Ref<PersistableSO>> live;
    auto gone = [](const Ref<PersistableSO>& r) { return !r; };
    // Dead entries are dropped on every access, so a caller can follow the references it walks
    // over without testing each one.
    live.erase(std::remove_if(live.begin(), live.end(), gone), live.end());
    return live;
}

// A name that would put files outside the data folder (or none at all) stops the persister.
bool UsableName(const std::string& persisterName) {
    // The files of one persister differ only in their index, so the name with index 0 answers for
    // the rest.
    if (DataFolder::IsPlainFileName(persisterName + "_0.pso")) return true;
    Log::Warning("persister name '" + persisterName + "' cannot name a file in the data folder; nothing is kept");
    return false;
}

std::string Reason(const FileReadResult& r) {
    std::string s = FileStatusName(r.status);
    if (r.error && r.status != FileStatus::NotAFile) s += std::string(": ") + std::strerror(r.error);
    return s;
}

}  // namespace

void PersistableSO::Awake() {
    // Joins the list before loading: the place in it decides who owns a name, and a persister that
    // wakes later must find this one ahead of it.
    livePersisters().emplace_back(this);
    registered_ = true;
    LoadData();
}

bool PersistableSO::CheckDuplicate() {
    // The earliest live persister with a name keeps it; later ones stand aside.
    const PersistableSO* first = nullptr;
    for (const Ref<PersistableSO>& other : livePersisters()) {
        // Reaching itself first means that no earlier persister has the name. With A and then B
        // both named "shop", A stops here at once, while B meets A first and stands aside.
        if (other.get() == this) break;
        if (other->persisterName == persisterName) {
            first = other.get();
            break;
        }
    }
    // duplicate_ still holds the previous answer here, so the warning comes when the persister
    // becomes a duplicate and not again at each save.
    if (first && !duplicate_)
        Log::Warning("two persisters are named '" + persisterName + "' (on " + first->gameObject().name + " and " +
                     gameObject().name + "); the one on " + gameObject().name +
                     " neither loads nor saves, so they cannot write over each other's files");
    duplicate_ = first != nullptr;
    return duplicate_;
}

void PersistableSO::OnDestroy() {
    if (!registered_) return;
    auto& live = livePersisters();
    live.erase(std::remove_if(live.begin(), live.end(), [this](const Ref<PersistableSO>& r) { return r.get() == this; }),
               live.end());
    registered_ = false;
}

void PersistableSO::OnDisable() {
    // The save as the scene closes after a quit: the quit save already holds these bytes.
    if (savedAtQuit_) {
        std::vector<std::string> paths, bytes;
        // Compared byte by byte, so an asset changed since the quit is still saved. A Snapshot
        // that fails falls through to SaveData as well.
        if (Snapshot(paths, bytes) && bytes == quitBytes_) return;
    }
    SaveData();
}
void PersistableSO::OnApplicationPause(bool) { SaveData(); }
void PersistableSO::OnApplicationFocus(bool focused) {
    if (!focused) SaveData();
}
void PersistableSO::OnApplicationQuit() {
    SaveData();
    std::vector<std::string> paths;
    // Taken after SaveData, which has just refreshed duplicate_, the flag Snapshot relies on.
    savedAtQuit_ = Snapshot(paths, quitBytes_);
}

std::string PersistableSO::FilePathFor(std::size_t index) const {
    // The index is the asset's place in objectsToPersist: for a persister named "shop" the third
    // asset lives in shop_2.pso. Reordering the authored list would make assets read each other's
    // files.
    const auto path = DataFolder::Current().FilePath(persisterName + "_" + std::to_string(index) + ".pso");
    return path ? *path : std::string();
}

PersistableSO::LoadResult PersistableSO::LoadAsset(DataAsset& asset, const std::string& path, std::string& detail) {
    std::string bytes;
    // A save that is staged but not yet written is newer than the file. Reading the disk here
    // would bring back older values when a scene is loaded again soon after a save.
    if (std::optional<std::string> pending = SaveWriter::Current().Newest(path)) {
        bytes = std::move(*pending);
    } else {
        FileReadResult file = AtomicFile::Read(path);
        // The normal case of a fresh game: the asset keeps its authored values and nothing is
        // logged.
        if (file.status == FileStatus::NotFound) return LoadResult::Missing;
        if (!file.ok()) {
            detail = Reason(file);
            // The two results part ways in LoadData: an unreadable file may be intact and stays in
            // place, while the other is moved aside.
            return file.status == FileStatus::ReadError ? LoadResult::Unreadable : LoadResult::NotAFile;
        }
        bytes = std::move(file.bytes);
    }
    std::string json;
    if (const AssetFileStatus s = DecodeAssetFile(bytes, json); s != AssetFileStatus::Ok) {
        detail = AssetFileStatusText(s);
        return LoadResult::BadLayout;
    }
    // Parsed first so that a text that is not an object never touches the asset.
    Json parsed;
    std::string error;
    if (!ParseJson(json, parsed, &error) || !parsed.is_object()) {
        detail = error.empty() ? "not a JSON object" : error;
        return LoadResult::BadJson;
    }
    if (!ReadJsonText(asset, json, &error)) {
        detail = error;
        return LoadResult::PartlyRead;
    }
    return LoadResult::Loaded;
}

void PersistableSO::LoadData() {
    const DataFolder& folder = DataFolder::Current();
    Log::Info(folder.root());
    if (CheckDuplicate() || !folder.valid() || !UsableName(persisterName)) return;
    for (std::size_t i = 0; i < objectsToPersist.size(); ++i) {
        DataAsset* asset = objectsToPersist[i].get();
        const std::string path = FilePathFor(i);
        // An empty slot is skipped but still uses up its index, so the assets after it keep their
        // own files.
        if (!asset || path.empty()) continue;
        std::string detail;
        switch (LoadAsset(*asset, path, detail)) {
            case LoadResult::Missing: continue;
            case LoadResult::Unreadable:
                // Perhaps intact: never written over in this run.
                SaveWriter::Current().Protect(path, "could not be read at start (" + detail + ")");
                Log::Warning("asset file " + path + " not loaded (" + detail + "); " + asset->name +
                             " keeps its values, and the file is left as it is: nothing is saved over it this run");
                continue;
            case LoadResult::NotAFile:
            case LoadResult::BadLayout:
            case LoadResult::BadJson: {
                int error = 0;
                // The next save would write to this same path, so the bad file is renamed to keep
                // its contents. If that fails, protecting the path serves the same end.
                const std::string aside = AtomicFile::MoveAside(path, &error);
                if (aside.empty()) {
                    SaveWriter::Current().Protect(path, "could not be loaded nor moved aside");
                    Log::Warning("asset file " + path + " not loaded (" + detail + ") and could not be moved aside (" +
                                 std::strerror(error) + "); " + asset->name +
                                 " keeps its values and nothing is saved over the file this run");
                } else {
                    Log::Warning("asset file " + path + " not loaded (" + detail + "); moved to " + aside + ", " +
                                 asset->name + " keeps its values");
                }
                continue;
            }
            case LoadResult::PartlyRead:
                Log::Warning("asset file " + path + ": " + detail + "; those fields of " + asset->name +
                             " keep their values");
                // Leaves the switch instead of moving to the next asset, because the fields that
                // were read still need the range check below.
                break;
            case LoadResult::Loaded: break;
        }
        std::vector<std::string> problems;
        // Runs only after values came from a save, so each asset can bring them back into range
        // before play uses them.
        asset->CheckLoadedValues(problems);
        for (const std::string& p : problems) Log::Warning("asset file " + path + ": " + p);
        Log::Info("loaded " + asset->name);
        Log::Info("Onenable Calisti");
    }
}

bool PersistableSO::Snapshot(std::vector<std::string>& paths, std::vector<std::string>& bytes) const {
    paths.clear();
    bytes.clear();
    // Tests the name without UsableName's warning and reads duplicate_ as CheckDuplicate last left
    // it, so taking a snapshot logs nothing about either.
    if (duplicate_ || !DataFolder::Current().valid() || !DataFolder::IsPlainFileName(persisterName + "_0.pso"))
        return false;
    for (std::size_t i = 0; i < objectsToPersist.size(); ++i) {
        const DataAsset* asset = objectsToPersist[i].get();
        const std::string path = FilePathFor(i);
        if (!asset || path.empty()) continue;
        // Both lists grow together, so entry i of one belongs to entry i of the other even when
        // assets were skipped.
        paths.push_back(path);
        bytes.push_back(EncodeAssetFile(ToJsonText(*asset)));
    }
    return true;
}

void PersistableSO::SaveData() {
    if (CheckDuplicate() || !DataFolder::Current().valid() || !UsableName(persisterName)) return;
    std::vector<std::string> paths, bytes;
    // The result can be ignored: the checks that would make it false have just passed above.
    Snapshot(paths, bytes);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        StageFile(paths[i], std::move(bytes[i]));
        Log::Info("CloseAll Calisti");
    }
}

void PersistableSO::StageFile(const std::string& path, std::string bytes) {
    SaveWriter::Current().Stage(path, std::move(bytes));
    // Everything staged in this frame goes as one set; an engine that is gone before its
    // next frame leaves the set staged for the next flush or frame of any engine.
    if (Engine* e = Engine::Current()) e->CallDeferred([] { SaveWriter::Current().Submit(); });
}

// Needs no engine frame, so it also covers files whose deferred submit never ran, as when the
// engine is destroyed first.
void PersistableSO::FlushSaves() { SaveWriter::Current().Flush(); }

}  // namespace easel::game
