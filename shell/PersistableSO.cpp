#include "shell/PersistableSO.h"

#include "platform/data/AtomicFile.h"
#include "platform/data/DataFolder.h"
#include "platform/data/Fields.h"
#include "platform/data/JsonText.h"
#include "platform/core/Log.h"
#include "shell/AssetFileFormat.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<PersistableSO, Behaviour>("PersistableSO");
    Fields<PersistableSO>()
        .Field("persisterName", &PersistableSO::persisterName)
        .Field("objectsToPersist", &PersistableSO::objectsToPersist);
    TypeRegistry::Operation<PersistableSO>("SaveData", &PersistableSO::SaveData);
});

void PersistableSO::Awake() { LoadData(); }
void PersistableSO::OnDisable() { SaveData(); }
void PersistableSO::OnApplicationPause(bool) { SaveData(); }
void PersistableSO::OnApplicationFocus(bool focused) {
    if (!focused) SaveData();
}
void PersistableSO::OnApplicationQuit() { SaveData(); }

std::string PersistableSO::FilePathFor(std::size_t index) const {
    const auto path = DataFolder::Current().FilePath(persisterName + "_" + std::to_string(index) + ".pso");
    return path ? *path : std::string();
}

PersistableSO::LoadResult PersistableSO::LoadAsset(DataAsset& asset, const std::string& path, std::string& detail) {
    const FileReadResult file = AtomicFile::Read(path);
    if (file.status == FileStatus::NotFound) return LoadResult::Missing;
    if (!file.ok()) {
        detail = FileStatusName(file.status);
        return LoadResult::Unreadable;
    }
    std::string json;
    if (const AssetFileStatus s = DecodeAssetFile(file.bytes, json); s != AssetFileStatus::Ok) {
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

namespace {
// A name that would put files outside the data folder (or none at all) stops the persister.
bool UsableName(const std::string& persisterName) {
    if (DataFolder::IsPlainFileName(persisterName + "_0.pso")) return true;
    Log::Warning("persister name '" + persisterName + "' cannot name a file in the data folder; nothing is kept");
    return false;
}
}  // namespace

void PersistableSO::LoadData() {
    const DataFolder& folder = DataFolder::Current();
    Log::Info(folder.root());
    if (!folder.valid() || !UsableName(persisterName)) return;
    for (std::size_t i = 0; i < objectsToPersist.size(); ++i) {
        DataAsset* asset = objectsToPersist[i].get();
        const std::string path = FilePathFor(i);
        if (!asset || path.empty()) continue;
        std::string detail;
        switch (LoadAsset(*asset, path, detail)) {
            case LoadResult::Missing: continue;
            case LoadResult::Unreadable:
            case LoadResult::BadLayout:
            case LoadResult::BadJson:
                Log::Info("asset file " + path + " not loaded (" + detail + "); " + asset->name +
                          " keeps its values");
                continue;
            case LoadResult::PartlyRead:
                Log::Info("asset file " + path + ": " + detail + "; those fields of " + asset->name +
                          " keep their values");
                break;
            case LoadResult::Loaded: break;
        }
        Log::Info("loaded " + asset->name);
        Log::Info("Onenable Calisti");
    }
}

void PersistableSO::SaveData() {
    if (!DataFolder::Current().valid() || !UsableName(persisterName)) return;
    for (std::size_t i = 0; i < objectsToPersist.size(); ++i) {
        const DataAsset* asset = objectsToPersist[i].get();
        const std::string path = FilePathFor(i);
        if (!asset || path.empty()) continue;
        const FileWriteResult w = AtomicFile::Write(path, EncodeAssetFile(ToJsonText(*asset)));
        if (!w.ok()) {
            Log::Info("asset file " + path + " not written (" + FileStatusName(w.status) + ")");
            continue;
        }
        Log::Info("CloseAll Calisti");
    }
}

}  // namespace easel::game
