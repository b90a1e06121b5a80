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
// Fault safety. A file is replaced through AtomicFile (temporary file, flush, rename), so a
// crash or power loss at any moment leaves the old file or the new one, never a torn one.
// A file that cannot be read, is shorter than its layout, has a bad length or holds text
// that is not a JSON object keeps the asset's current values and writes one debug line
// naming the file; loading goes on with the next index. A failed write also writes one line
// naming the file and goes on with the next asset. A missing file is skipped silently.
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
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Reads every listed asset from its file (see above).
    void LoadData();
    // Writes every listed asset to its file, changed or not.
    void SaveData();

    // The file name of asset `index`, or empty when persisterName cannot name a file in the
    // data folder (a name with a path separator is refused, never written outside it).
    std::string FilePathFor(std::size_t index) const;

    // Outcome of reading one asset from one file, for the debug lines and for tests.
    enum class LoadResult { Loaded, Missing, Unreadable, BadLayout, BadJson, PartlyRead };
    static LoadResult LoadAsset(DataAsset& asset, const std::string& path, std::string& detail);
};

}  // namespace easel::game
