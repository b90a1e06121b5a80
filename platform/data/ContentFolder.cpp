/*
 * Loads scenes, templates and data assets from JSON files under one folder. Scenes are built
 * afresh into the Scene given, while templates and assets are loaded on first use, cached by name
 * and owned here. Reading a file may load further templates and assets through ContentReader,
 * which is handed this object, so the loaders are re-entrant. Each load notes how long the order
 * lists are before it adds anything, and a failure rolls back to that mark. LoadBuildList must
 * succeed before InstallBuildList or BuildScene has any scenes to offer.
 */
#include "platform/data/ContentFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/data/JsonText.h"
#include "platform/core/Scene.h"

namespace easel {

namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreachable path count as false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // Copying an empty file sets the fail bit on ss, not on in, so an empty file reads as empty
    // text and is left to the parser to judge.
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

// Reads and parses a content file; on failure `error` is the whole message.
bool LoadJsonFile(const std::string& path, Json& doc, std::string& error) {
    std::string text;
    // The file test comes first because opening a folder as a stream can succeed on some systems.
    if (!IsFile(path) || !ReadFile(path, text)) {
        error = path + ": cannot read the file";
        return false;
    }
    std::string why;
    if (!ParseJson(text, doc, &why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

// Names become file names, so they stay inside their folder.
bool ValidName(const std::string& name) {
    // With separators refused, the leading-dot test is enough to keep out "." and "..", along with
    // hidden files.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name[0] != '.';
}

// Compares whole path parts: "scenes/a..b.json" passes, while "scenes/../a.json" and "/a.json" do
// not.
bool ValidRelativePath(const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(rel))
        if (part == "..") return false;
    return true;
}

// Directory order is unspecified, so the names are sorted to make CheckAll visit files, and report
// the first failure, in a stable order. A missing folder sets ec and gives an empty list.
// "menu.json" is listed as "menu".
std::vector<std::string> JsonStems(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Trailing slashes are dropped because FilePath adds its own: "content//" becomes "content", and
// "/" alone stays.
ContentFolder::ContentFolder(Engine& engine, std::string directory)
    : engine_(engine), directory_(std::move(directory)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

ContentFolder::~ContentFolder() {
    // Assets and template trees go without callbacks: nothing of them ever woke.
    templates_.clear();
    assets_.clear();
}

std::string ContentFolder::FilePath(const std::string& relative) const { return directory_ + "/" + relative; }

// ---- build list ----------------------------------------------------------------------------

bool ContentFolder::LoadBuildList(std::string* error) {
    const std::string path = FilePath("build.json");
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    Json doc;
    std::string why;
    if (!LoadJsonFile(path, doc, why)) return fail(why);
    if (!doc.is_object() || !doc.contains("scenes"))
        return fail(path + ": /: expected {\"scenes\": [scene files]}, got " + DescribeJson(doc));
    // Unknown keys are errors, so a misspelt key is reported instead of being silently ignored.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") return fail(path + ": /" + it.key() + ": unknown key '" + it.key() + "' (the build list has scenes)");
    const Json& scenes = doc["scenes"];
    if (!scenes.is_array() || scenes.empty())
        return fail(path + ": /scenes: expected a non-empty array of scene files, got " + DescribeJson(scenes));
    // Filled separately and moved into place at the end, so a failed load leaves the previous
    // build list untouched.
    std::vector<std::string> list;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // Prefix that points at the entry by index, counted from 0: the second scene is reported
        // under "/scenes/1".
        const std::string at = path + ": /scenes/" + std::to_string(i) + ": ";
        if (!scenes[i].is_string()) return fail(at + "expected a scene file name, got " + DescribeJson(scenes[i]));
        const std::string rel = scenes[i].get<std::string>();
        if (!ValidRelativePath(rel)) return fail(at + "'" + rel + "' is not a path inside the content folder");
        if (!IsFile(FilePath(rel))) return fail(at + "no scene file " + FilePath(rel));
        list.push_back(rel);
    }
    buildList_ = std::move(list);
    return true;
}

void ContentFolder::InstallBuildList() {
    // The count is fixed at this call, so install again after loading a different list. The
    // callback captures this object, which must therefore outlive the engine's use of it.
    engine_.SetBuildList(static_cast<int>(buildList_.size()),
                         [this](int index, Scene& into, std::string& error) { return BuildScene(index, into, error); });
}

// ---- scenes --------------------------------------------------------------------------------

bool ContentFolder::BuildScene(int buildIndex, Scene& into, std::string& error) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // value.
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        error = "build index " + std::to_string(buildIndex) + " is outside the build list of " +
                std::to_string(buildList_.size()) + " scenes";
        return false;
    }
    return BuildSceneFile(buildList_[static_cast<std::size_t>(buildIndex)], into, error);
}

bool ContentFolder::BuildSceneFile(const std::string& relativePath, Scene& into, std::string& error) {
    // An absolute path (a scene file given on the command line) is read where it is; its
    // templates and assets still come from this folder.
    const std::string path =
        std::filesystem::path(relativePath).is_absolute() ? relativePath : FilePath(relativePath);
    Json doc;
    if (!LoadJsonFile(path, doc, error)) return false;
    // Lives until the function returns, so objects made by the reader do not wake while the file
    // is only half read.
    Scene::ActivationBatch batch(into);
    into.SetName(std::filesystem::path(relativePath).stem().string());  // unless the file names it
    ContentReader reader(*this, &into, path);
    return reader.ReadScene(doc, error);
}

// ---- templates -------------------------------------------------------------------------------

TemplateRef ContentFolder::GetTemplate(const std::string& name, std::string* error) {
    // A finished tree is not demanded here: a template that is still being built is returned as
    // soon as its root exists.
    TemplateResult r = LoadTemplate(name, false);
    if (r.status != LoadStatus::Ok && error) *error = r.error;
    return r.ref;
}

// A copy needs the complete tree, so asking for a template that is still being built is refused as
// a cycle.
ContentFolder::TemplateResult ContentFolder::TemplateForCopy(const std::string& name) { return LoadTemplate(name, true); }

// A reference needs only the root object, so two templates may refer to each other.
ContentFolder::TemplateResult ContentFolder::TemplateForReference(const std::string& name) {
    return LoadTemplate(name, false);
}

// Shared path of both kinds of request: check the name, try the cache, then read the file. A bad
// name or an absent file leaves the result's initial status, while a file that exists but cannot
// be loaded gives Refused.
ContentFolder::TemplateResult ContentFolder::LoadTemplate(const std::string& name, bool forCopy) {
    TemplateResult r;
    if (!ValidName(name)) {
        r.error = "'" + name + "' is not a template name";
        return r;
    }
    if (auto it = templates_.find(name); it != templates_.end()) {
        TemplateEntry& e = it->second;
        if (e.building && forCopy) {
            std::string cycle;
            // building_ holds the templates under construction, outermost first. With a, b, c in
            // progress and c copying b, the walk starts at b and the message ends in "b -> c ->
            // b".
            for (auto b = std::find(building_.begin(), building_.end(), name); b != building_.end(); ++b)
                cycle += *b + " -> ";
            r.error = "template cycle: " + cycle + name;
            return r;
        }
        // Reached when a reference comes back to a template before the reader has reported its
        // root.
        if (!e.root) {
            r.error = "template '" + name + "' is named before its root object exists";
            return r;
        }
        r.status = LoadStatus::Ok;
        r.ref = TemplateRef(e.root.get(), name);
        return r;
    }
    const std::string path = FilePath("templates/" + name + ".json");
    if (!IsFile(path)) {
        r.error = "no template named '" + name + "' (no file " + path + ")";
        return r;
    }
    Json doc;
    if (!LoadJsonFile(path, doc, r.error)) {
        r.status = LoadStatus::Refused;
        return r;
    }

    // Taken before this template is listed, so a rollback removes it together with everything
    // loaded on its behalf.
    const Journal mark = Mark();
    // This reference is held while nested loads add more templates, so the container must not move
    // its elements when it grows.
    TemplateEntry& entry = templates_[name];
    entry.name = name;
    entry.store = std::make_unique<Scene>(engine_, "template " + name, -1);
    entry.building = true;
    templateOrder_.push_back(name);
    building_.push_back(name);
    GameObject* root = nullptr;
    {
        // The inner scope ends the batch before a rollback can destroy the store scene that the
        // batch was opened on.
        Scene::ActivationBatch batch(*entry.store);
        // The holder is hidden before anything is made under it, so no part of a template wakes.
        GameObject* holder = entry.store->CreateObject("templates");
        holder->SetActive(false);
        ContentReader reader(*this, entry.store.get(), path);
        // The callback records the root as soon as it is made, not when reading ends; that is what
        // lets references back to this template resolve in the meantime.
        root = reader.ReadTemplate(doc, holder->transform(), name, [&entry](GameObject* made) { entry.root = made; },
                                   r.error);
    }
    // Popped on success and failure alike, so that building_ lists only loads still in progress.
    building_.pop_back();
    if (!root) {
        // Destroys the entry, so the entry reference must not be used after this.
        Rollback(mark);
        r.status = LoadStatus::Refused;
        return r;
    }
    entry.building = false;
    r.status = LoadStatus::Ok;
    r.ref = TemplateRef(root, name);
    return r;
}

// ---- assets ------------------------------------------------------------------------------------

DataAsset* ContentFolder::GetAsset(const std::string& name, std::string* error) {
    AssetResult r = AssetByName(name);
    if (r.status != LoadStatus::Ok && error) *error = r.error;
    return r.asset;
}

ContentFolder::AssetResult ContentFolder::AssetByName(const std::string& name) {
    AssetResult r;
    if (!ValidName(name)) {
        r.error = "'" + name + "' is not a data asset name";
        return r;
    }
    // Unlike a template, an asset still being read is returned as Ok. Assets can thus name each
    // other in a circle, but a caller inside such a load may get one whose fields are not filled
    // yet.
    if (auto it = assets_.find(name); it != assets_.end()) {
        r.status = LoadStatus::Ok;
        r.asset = it->second.get();
        return r;
    }
    const std::string path = FilePath("assets/" + name + ".json");
    if (!IsFile(path)) {
        r.error = "no data asset named '" + name + "' (no file " + path + ")";
        return r;
    }
    // From here on the file exists, so each early return reports Refused until the load has
    // succeeded.
    r.status = LoadStatus::Refused;
    Json doc;
    if (!LoadJsonFile(path, doc, r.error)) return r;
    // Sets the message and returns a copy of r, so a check can fail in one statement. Messages
    // read path, place in the document, reason, as in "/type: expected a string".
    auto fail = [&](const std::string& pointer, const std::string& why) {
        r.error = path + ": " + pointer + ": " + why;
        return r;
    };
    if (!doc.is_object()) return fail("/", "expected {\"type\": name, \"fields\": {...}}, got " + DescribeJson(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            return fail("/" + it.key(), "unknown key '" + it.key() + "' (a data asset has type, fields)");
    if (!doc.contains("type")) return fail("/", "a data asset needs \"type\", its type name");
    const Json& type = doc["type"];
    if (!type.is_string()) return fail("/type", "expected a string, got " + DescribeJson(type));
    const std::string tname = type.get<std::string>();
    // The lookup runs pending type registrations first. The checks after it separate an unknown
    // name, a type that is not an asset, and an asset type with no factory.
    const TypeInfo* info = TypeRegistry::Find(tname);
    if (!info) return fail("/type", "unknown data asset type '" + tname + "'");
    if (!IsDataAssetType(*info)) return fail("/type", "'" + tname + "' is not a data asset type");
    if (!info->createAsset) return fail("/type", "'" + tname + "' is abstract");

    const Journal mark = Mark();
    std::unique_ptr<DataAsset> made = info->createAsset();
    // Stays valid after the move below, because only ownership of the object passes to the map.
    DataAsset* raw = made.get();
    raw->name = name;
    // Listed before its fields are read, so that assets naming each other find it.
    assets_[name] = std::move(made);
    assetOrder_.push_back(name);
    // Fields are optional; without them the asset keeps the values its factory gave it.
    if (doc.contains("fields")) {
        ContentReader reader(*this, nullptr, path);
        if (!reader.ReadAsset(doc["fields"], *raw, *info, r.error)) {
            Rollback(mark);
            return r;
        }
    }
    r.status = LoadStatus::Ok;
    r.asset = raw;
    r.error.clear();
    return r;
}

// Removes entries newest first until both lists are back at the marked lengths: with
// mark.templates at 2 and a, b, c, d listed, d goes and then c. This relies on each insertion into
// a map being paired with a push to its order list. Dropping nested loads as well matters because
// they may refer to the entry that failed.
void ContentFolder::Rollback(const Journal& mark) {
    while (templateOrder_.size() > mark.templates) {
        templates_.erase(templateOrder_.back());
        templateOrder_.pop_back();
    }
    while (assetOrder_.size() > mark.assets) {
        assets_.erase(assetOrder_.back());
        assetOrder_.pop_back();
    }
}

// ---- checks ---------------------------------------------------------------------------------------

bool ContentFolder::CheckAll(std::string* error) {
    // Stops at the first failure. Assets and templates that load stay cached, and scenes are
    // covered only if a build list has been loaded.
    std::string why;
    for (const std::string& name : JsonStems(FilePath("assets")))
        if (!GetAsset(name, &why)) {
            if (error) *error = why;
            return false;
        }
    for (const std::string& name : JsonStems(FilePath("templates")))
        if (!GetTemplate(name, &why)) {
            if (error) *error = why;
            return false;
        }
    for (const std::string& rel : buildList_) {
        // A fresh scene for each entry, destroyed at the end of the iteration, so checked scenes
        // do not mix or pile up.
        Scene scratch(engine_, "check", -1);
        bool ok;
        {
            // BuildSceneFile opens and ends a batch of its own on this scene; this outer one stays
            // open past that, leaving time to hide the roots.
            Scene::ActivationBatch batch(scratch);
            ok = BuildSceneFile(rel, scratch, why);
            // Hidden before the batch ends, so nothing of the check wakes.
            for (GameObject* root : std::vector<GameObject*>(scratch.rootObjects())) root->SetActive(false);
        }
        if (!ok) {
            if (error) *error = why;
            return false;
        }
    }
    return true;
}

}  // namespace easel
