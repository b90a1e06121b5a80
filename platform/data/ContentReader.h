#pragma once
// Builds the object tree of one content file (a scene's "objects" or a template's "root")
// into a scene, in two passes: first every object and component (template instances are
// copied from their template), then every field value and override, so that references may
// name objects that come later in the file. Object paths in a file are names joined by '/'
// from the file's roots; in a template "." is its root and other paths start below it.
//
// The reader runs inside an ActivationBatch of the scene (the caller's), so nothing wakes
// before the whole file is read. On failure the objects it made are hidden, so they never
// wake either.
#include <functional>
#include <string>
#include <vector>

#include "platform/data/Fields.h"

namespace easel {

class ContentFolder;
class Scene;

class ContentReader final : private ReferenceResolver {
public:
    // `file` is the file's path as messages show it. `scene` receives the objects (none for
    // an asset file).
    ContentReader(ContentFolder& folder, Scene* scene, std::string file);

    // {"objects": [...]}: each node becomes a root object of the scene.
    bool ReadScene(const Json& doc, std::string& error);
    // {"root": {...}}: the template's root is made under `holder` (named `name` unless the
    // file names it); `rootMade` is called with it as soon as it exists, before the rest of
    // the tree, so that references to the template from inside its own tree find it.
    GameObject* ReadTemplate(const Json& doc, Transform& holder, const std::string& name,
                             const std::function<void(GameObject*)>& rootMade, std::string& error);
    // The "fields" object of a data-asset file; such a file may refer to templates and assets
    // but not to scene objects.
    bool ReadAsset(const Json& fields, DataAsset& asset, const TypeInfo& type, std::string& error);

private:
    struct PendingFields {
        Component* component;
        const TypeInfo* type;
        const Json* fields;
        std::string path;  // JSON pointer of the "fields" member
    };
    struct PendingOverrides {
        GameObject* instance;
        std::string templateName;
        const Json* overrides;
        std::string path;
    };

    GameObject* BuildNode(const Json& node, Transform* parent, bool fileRoot, const std::string& defaultName);
    bool ApplyObjectValues(const Json& node, GameObject& object);
    bool ApplyTransform(const Json& value, Transform& t);
    bool AddComponent(const Json& entry, GameObject& object);
    bool ReadValues();
    bool ApplyOverride(const PendingOverrides& p, const Json& entry);
    // `base` null: from the file's roots; else below `base` ("." is `base` itself).
    GameObject* FindPath(const std::string& path, GameObject* base, const std::string& where);
    bool Finish(bool ok, std::string& error);

    // ReferenceResolver
    GameObject* ResolveObject(const Json& value, FieldContext& ctx) override;
    TemplateRef ResolveTemplate(const std::string& name, FieldContext& ctx) override;
    DataAsset* ResolveAsset(const std::string& name, FieldContext& ctx) override;
    // Records the message of another file (a template or asset that was refused) met here.
    bool FailNested(const std::string& message);

    ContentFolder& folder_;
    Scene* scene_;
    std::string file_;
    FieldContext ctx_;
    bool assetFile_ = false;
    int depth_ = 0;  // of the object being built, below the file's roots
    const std::function<void(GameObject*)>* rootMade_ = nullptr;
    GameObject* templateRoot_ = nullptr;  // set when reading a template
    std::vector<GameObject*> roots_;      // the file's roots, in order
    std::vector<PendingFields> fields_;
    std::vector<PendingOverrides> overrides_;
    std::string nested_;    // a refused file's message, when that caused the failure
    std::string nestedAt_;  // where in this file it was named
};

}  // namespace easel
