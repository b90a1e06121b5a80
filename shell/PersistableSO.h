#pragma once
// Keeps the level's data assets across application runs. When its level scene is created it
// overwrites each listed asset with the values stored in that asset's file; it writes every
// listed asset back whenever the application pauses or resumes, loses focus or quits, and
// when it is disabled (its scene unloads).
//
// Files: "<persisterName>_<index>.pso" directly in the data folder (DataFolder::Current()),
// index = the asset's position in objectsToPersist, counting from 0. Content: the framed
// JSON text of AssetFileFormat.h, members in the asset's field order.
//
// Saving is one commit and off the frame. SaveData takes every asset's bytes at once on the
// main thread (the state of that moment) and stages them with SaveWriter; everything staged
// until the start of the next frame (every persister answering the same pause, focus loss or
// quit, the preference keys changed in that frame) is committed as one set by the writer
// thread (SaveCommit.h): after a crash at any moment a restart finds all of those files old
// or all of them new. Quitting waits for the last set (GameRuntime, the runner). The save on
// disable that follows a quit writes nothing when the assets have not changed since the quit
// save, so a quit writes each file once.
//
// Loading reads the newest bytes of this run first (a save still on its way to the disk),
// then the file. A missing file is skipped silently. A file that exists but cannot be loaded
// (not a regular file, shorter than its layout, a bad length, text that is not a JSON
// object) is moved aside as "<file>.corrupt-N", with a warning naming the file and the
// reason, and the asset keeps its values. A file that cannot be read (no permission, an I/O
// error) is left where it is and protected for the run: no save set holding it is written,
// so nothing intact is destroyed. Loaded numbers are checked (DataAsset::CheckLoadedValues)
// and each clamped value is a warning. A failed write is a warning naming the files and the
// reason (SaveWriter).
//
// Two live persisters with one name would write each other's files: the later one (by
// creation) warns once and neither loads nor saves while the earlier one lives.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/data/DataAsset.h"
#include "platform/core/Object.h"

namespace easel::game {

class PersistableSO : public Behaviour {
public:
    std::string persisterName;                  // prefix of the file names; authored
    std::vector<Ref<DataAsset>> objectsToPersist;  // in file-index order; authored

    void Awake() override;  // load
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Reads every listed asset from its file (see above).
    void LoadData();
    // Takes every listed asset's bytes and stages them as part of this moment's save set.
    void SaveData();

    // The file name of asset `index`, or empty when persisterName cannot name a file in the
    // data folder (a name with a path separator is refused, never written outside it).
    std::string FilePathFor(std::size_t index) const;

    // True when this persister stands aside because another live one has its name.
    bool duplicate() const { return duplicate_; }

    // Outcome of reading one asset from one file, for the log lines and for tests.
    enum class LoadResult { Loaded, Missing, Unreadable, NotAFile, BadLayout, BadJson, PartlyRead };
    static LoadResult LoadAsset(DataAsset& asset, const std::string& path, std::string& detail);

    // Stages one file of the current save set and makes sure the set is handed to the
    // writer at the start of the next frame (or at the next flush).
    static void StageFile(const std::string& path, std::string bytes);
    // Hands everything staged to the writer and waits until it is on the disk (quitting).
    static void FlushSaves();

private:
    bool Snapshot(std::vector<std::string>& paths, std::vector<std::string>& bytes) const;
    bool CheckDuplicate();

    bool duplicate_ = false;
    bool registered_ = false;
    bool savedAtQuit_ = false;
    std::vector<std::string> quitBytes_;
};

}  // namespace easel::game
