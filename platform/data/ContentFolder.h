#pragma once
// The content folder: level scenes, object templates and data assets authored as JSON files,
// editable without recompiling (content/README.md describes the formats).
//
//   content/build.json           {"scenes": ["scenes/boot.json", "scenes/level1.json"]}
//                                the build list; index 0 is the boot scene
//   content/scenes/*.json        {"objects": [object, ...]}          a tree of objects
//   content/templates/<T>.json   {"root": object}                    template T
//   content/assets/<A>.json      {"type": "PlayerDataSO", "fields": {...}}   data asset A
//
// Templates and assets are loaded on first use and then kept for the whole run: a template
// as a prepared object tree outside every scene (copied by Instantiate), an asset as one
// object whose values stay in memory across scene loads.
//
// Bad content (malformed JSON, an unknown component type or field, a value of the wrong type,
// a reference to nothing, a cycle of templates) is refused with one message naming the file
// and the JSON pointer of the bad value inside it, e.g.
//   content/scenes/level1.json: /objects/3/components/0/fields/speed: expected a number, got a string
// A refused scene is never half-loaded: Engine::LoadSceneNow keeps the current scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ContentTemplateRef.h"
#include "platform/data/DataAsset.h"
#include "platform/data/Fields.h"

namespace easel {

class Engine;
class Scene;

class ContentFolder {
public:
    // `directory` is the folder's path as messages show it ("content", or an absolute path).
    ContentFolder(Engine& engine, std::string directory);
    ~ContentFolder();
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::string& directory() const { return directory_; }
    // "<directory>/<relative>", the form every message uses.
    std::string FilePath(const std::string& relative) const;

    // Reads build.json. Every listed scene file must exist.
    bool LoadBuildList(std::string* error = nullptr);
    // Scene files relative to the folder, in build order.
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Gives the engine the build list with this folder as its scene builder, so that
    // Engine::LoadScene(i) builds buildList()[i]. The folder must outlive that use.
    void InstallBuildList();

    // Builds the scene of a build index into a fresh scene; the engine calls this inside an
    // ActivationBatch, so Awake runs only once every field and reference is set. On failure
    // returns false with the message; what was built is left inactive (it never wakes) and
    // the caller discards the scene.
    bool BuildScene(int buildIndex, Scene& into, std::string& error);
    // A scene file by its path in this folder, or by an absolute path anywhere.
    bool BuildSceneFile(const std::string& relativePath, Scene& into, std::string& error);

    // The template templates/<name>.json, loaded on first use; none (with the message) when
    // the file is missing or refused. The message of a missing file names the file it looked for.
    TemplateRef GetTemplate(const std::string& name, std::string* error = nullptr);
    // The data asset assets/<name>.json, loaded on first use; nullptr (with the message)
    // when the file is missing or refused.
    DataAsset* GetAsset(const std::string& name, std::string* error = nullptr);
    template <class T>
    T* GetAsset(const std::string& name, std::string* error = nullptr) {
        DataAsset* a = GetAsset(name, error);
        T* t = dynamic_cast<T*>(a);
        if (a && !t && error) *error = "data asset '" + name + "' is a " + a->typeName() + ", not a " + TypeDisplayName(typeid(T));
        return t;
    }

    // Loads every asset and template file and builds every scene of the build list into a
    // scratch scene (nothing wakes), stopping at the first refusal. For checks and tools.
    bool CheckAll(std::string* error = nullptr);

    // --- for the content reader -------------------------------------------------------------
    enum class LoadStatus { Ok, Missing, Refused };
    struct TemplateResult {
        LoadStatus status = LoadStatus::Missing;
        TemplateRef ref;
        std::string error;  // the whole message; for Missing a phrase for the referring site
    };
    // A template to copy: one that is still being built is a cycle.
    TemplateResult TemplateForCopy(const std::string& name);
    // A template to refer to: one still being built is returned as it is (it will be complete
    // before anything copies it).
    TemplateResult TemplateForReference(const std::string& name);
    struct AssetResult {
        LoadStatus status = LoadStatus::Missing;
        DataAsset* asset = nullptr;
        std::string error;
    };
    AssetResult AssetByName(const std::string& name);

private:
    struct TemplateEntry {
        std::string name;
        std::unique_ptr<Scene> store;  // holds an inactive holder object with the template below it
        Ref<GameObject> root;
        bool building = false;
    };
    struct Journal {
        std::size_t templates, assets;
    };
    TemplateResult LoadTemplate(const std::string& name, bool forCopy);
    Journal Mark() const { return {templateOrder_.size(), assetOrder_.size()}; }
    // Drops every template and asset loaded since the mark (their load was refused, or a
    // load that began before them was).
    void Rollback(const Journal& mark);

    Engine& engine_;
    std::string directory_;
    std::vector<std::string> buildList_;
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::vector<std::string> templateOrder_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
    std::vector<std::string> assetOrder_;
    std::vector<std::string> building_;  // templates being built, outermost first
};

}  // namespace easel
