/*
 * Turns parsed JSON into objects in a scene, or into the values of one data asset. BuildNode walks
 * the object tree, creates what it finds and queues field and override values as pointers into the
 * document, so the Json must stay alive until the read returns. ReadValues then works through
 * these queues, and reference fields call back into the Resolve methods, which search the built
 * tree or ask the content folder. The steps share ctx_, whose path follows the position in the
 * document. A failing step returns without restoring that path, because the read ends there and
 * Finish picks the message.
 */
#include "platform/data/ContentReader.h"

#include <algorithm>
#include <initializer_list>

#include "platform/data/ContentFolder.h"
#include "platform/data/Instantiate.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace easel {

namespace {

// Building recurses per level of children; authored trees are a few levels deep.
constexpr int kMaxObjectDepth = 128;

// These keys also hold for a template instance: object values are applied to the copy, and
// components and children are added to it.
const std::initializer_list<std::string_view> kNodeKeys = {
    "name", "tag", "layer", "active", "transform", "components", "children", "template", "overrides"};
const std::initializer_list<std::string_view> kComponentKeys = {"type", "enabled", "fields"};
const std::initializer_list<std::string_view> kTransformKeys = {"position", "rotation", "scale"};
const std::initializer_list<std::string_view> kOverrideKeys = {
    "path", "name", "tag", "layer", "active", "transform", "component", "index", "enabled", "fields"};

std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (auto k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// The offending key is pushed before the failure so that the message points at the key itself.
// Callers check first that `obj` is an object. Refusing unknown keys makes a misspelt key an error
// instead of a value that silently has no effect.
bool CheckKeys(const Json& obj, std::initializer_list<std::string_view> allowed, const char* what, FieldContext& ctx) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        ctx.Push(it.key());
        ctx.Fail("unknown key '" + it.key() + "' (" + what + " has " + KeyList(allowed) + ")");
        ctx.Pop();
        return false;
    }
    return true;
}

// Null means that the key is absent. A key whose value is JSON null is still returned, so it goes
// through the caller's type check.
const Json* Member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool IsA(const TypeInfo* type, const TypeInfo& wanted) {
    // The limit of 64 steps ends the walk even if the registered bases form a loop. Types are
    // compared by address, so both sides must come from the registry.
    for (int depth = 0; type && depth < 64; type = type->base, ++depth)
        if (type == &wanted) return true;
    return false;
}

}  // namespace

// The context gets this reader as its resolver, which is how references met inside ReadFields
// arrive at ResolveObject, ResolveTemplate and ResolveAsset.
ContentReader::ContentReader(ContentFolder& folder, Scene* scene, std::string file)
    : folder_(folder), scene_(scene), file_(std::move(file)), ctx_(true, this) {}

// ---- whole files -------------------------------------------------------------------------------

bool ContentReader::ReadScene(const Json& doc, std::string& error) {
    ctx_.SetPath("");
    // From here on each step runs only while `ok` holds, so the first failure skips the rest and
    // still passes through Finish.
    bool ok = doc.is_object() || ctx_.Fail("expected a scene object {\"objects\": [...]}, got " + DescribeJson(doc));
    ok = ok && CheckKeys(doc, {"name", "objects"}, "a scene", ctx_);
    if (const Json* name = ok ? Member(doc, "name") : nullptr) {
        ctx_.Push("name");
        std::string s;
        ok = fields_detail::ReadString(*name, s, ctx_);
        if (ok) scene_->SetName(std::move(s));
        ctx_.Pop();
    }
    const Json* objects = ok ? Member(doc, "objects") : nullptr;
    if (ok && !objects) ok = ctx_.Fail("a scene needs \"objects\", an array of objects");
    if (ok) {
        ctx_.Push("objects");
        ok = objects->is_array() || ctx_.Fail("expected an array of objects, got " + DescribeJson(*objects));
        for (std::size_t i = 0; ok && i < objects->size(); ++i) {
            ctx_.Push(i);
            ok = BuildNode((*objects)[i], nullptr, true, "GameObject") != nullptr;
            ctx_.Pop();
        }
        ctx_.Pop();
    }
    // Must follow the whole loop: paths are looked up among the built objects, and an object not
    // yet made would be reported as missing.
    ok = ok && ReadValues();
    return Finish(ok, error);
}

GameObject* ContentReader::ReadTemplate(const Json& doc, Transform& holder, const std::string& name,
                                        const std::function<void(GameObject*)>& rootMade, std::string& error) {
    ctx_.SetPath("");
    // Points at the caller's function, so it is valid only during this call and is cleared below.
    // While set, it also tells BuildNode that a template is being read.
    rootMade_ = &rootMade;
    bool ok = doc.is_object() || ctx_.Fail("expected a template object {\"root\": {...}}, got " + DescribeJson(doc));
    ok = ok && CheckKeys(doc, {"root"}, "a template", ctx_);
    const Json* root = ok ? Member(doc, "root") : nullptr;
    if (ok && !root) ok = ctx_.Fail("a template needs \"root\", its root object");
    GameObject* made = nullptr;
    if (ok) {
        ctx_.Push("root");
        // Passing true for `fileRoot` puts the object in roots_, where Finish finds it if the rest
        // of the file is refused.
        made = BuildNode(*root, &holder, true, name);
        ok = made != nullptr;
        ctx_.Pop();
    }
    ok = ok && ReadValues();
    rootMade_ = nullptr;
    return Finish(ok, error) ? made : nullptr;
}

bool ContentReader::ReadAsset(const Json& fields, DataAsset& asset, const TypeInfo& type, std::string& error) {
    // Makes ResolveObject refuse object paths. No object is built in this mode, so scene_ is not
    // used.
    assetFile_ = true;
    // `fields` is already the inner object, so the path has to start at its place in the file for
    // messages to point correctly.
    ctx_.SetPath("/fields");
    const bool ok = ReadFields(type, FieldOwner(asset), fields, ctx_);
    return Finish(ok, error);
}

bool ContentReader::Finish(bool ok, std::string& error) {
    if (ok) return true;
    // The cause lies in the other file, so its message comes first and this file is added as the
    // place that named it, in the form "<message> (named at content/scenes/level1.json:
    // /objects/2/template)".
    if (!nested_.empty()) error = nested_ + " (named at " + file_ + ": " + nestedAt_ + ")";
    else error = file_ + ": " + ctx_.error();
    // Nothing of a refused file may wake: hidden objects get no Awake when the batch ends.
    for (GameObject* r : roots_) r->SetActive(false);
    return false;
}

// ---- pass 1: objects and components -------------------------------------------------------------

GameObject* ContentReader::BuildNode(const Json& node, Transform* parent, bool fileRoot, const std::string& defaultName) {
    if (!node.is_object()) {
        ctx_.Fail("expected an object, got " + DescribeJson(node));
        return nullptr;
    }
    if (!CheckKeys(node, kNodeKeys, "an object", ctx_)) return nullptr;
    // File roots are at depth 0, so depths 0 to 127 are built and a child at depth 128 is refused.
    // Objects inside a copied template do not count here.
    if (depth_ >= kMaxObjectDepth) {
        ctx_.Fail("objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    const Json* tmpl = Member(node, "template");
    const Json* name = Member(node, "name");
    // Checked ahead of ApplyObjectValues because a new object already takes its name when it is
    // created.
    if (name && !name->is_string()) {
        ctx_.Push("name");
        ctx_.Fail("expected a string, got " + DescribeJson(*name));
        return nullptr;
    }

    GameObject* object = nullptr;
    if (tmpl) {
        ctx_.Push("template");
        if (!tmpl->is_string()) {
            ctx_.Fail("expected a template name, got " + DescribeJson(*tmpl));
            return nullptr;
        }
        const std::string tname = tmpl->get<std::string>();
        ContentFolder::TemplateResult r = folder_.TemplateForCopy(tname);
        if (r.status != ContentFolder::LoadStatus::Ok) {
            // A refused template's message already names its own file and is kept as it is. For a
            // missing one, the text is reported as a failure at this position.
            if (r.status == ContentFolder::LoadStatus::Refused) FailNested(r.error);
            else ctx_.Fail(r.error);
            return nullptr;
        }
        // Steps back out of "template" so that the path stored for the overrides belongs to the
        // node, such as /objects/2/overrides.
        ctx_.Pop();
        object = InstantiateInto(*r.ref.get(), *scene_, parent);
        // Overrides wait for the second pass, so their paths can also reach children that this
        // node adds to the copy further down.
        if (const Json* ov = Member(node, "overrides")) overrides_.push_back({object, tname, ov, ctx_.path() + "/overrides"});
    } else {
        if (Member(node, "overrides")) {
            ctx_.Push("overrides");
            ctx_.Fail("\"overrides\" belong to template instances (objects with \"template\")");
            return nullptr;
        }
        object = scene_->CreateObject(name ? name->get<std::string>() : defaultName, parent);
    }
    // Recorded before anything else can fail, so that a root whose components or children are
    // refused is still hidden by Finish.
    if (fileRoot) {
        roots_.push_back(object);
        if (rootMade_) {
            // From now on FindPath searches below this object instead of among the file's roots.
            templateRoot_ = object;
            (*rootMade_)(object);
        }
    }
    // On a template instance this replaces only the values that the node gives; the others stay as
    // copied.
    if (!ApplyObjectValues(node, *object)) return nullptr;

    if (const Json* comps = Member(node, "components")) {
        ctx_.Push("components");
        if (!comps->is_array()) {
            ctx_.Fail("expected an array of components, got " + DescribeJson(*comps));
            return nullptr;
        }
        for (std::size_t i = 0; i < comps->size(); ++i) {
            ctx_.Push(i);
            if (!AddComponent((*comps)[i], *object)) return nullptr;
            ctx_.Pop();
        }
        ctx_.Pop();
    }
    if (const Json* children = Member(node, "children")) {
        ctx_.Push("children");
        if (!children->is_array()) {
            ctx_.Fail("expected an array of objects, got " + DescribeJson(*children));
            return nullptr;
        }
        // Counts levels, not siblings. The matching decrement is skipped on failure, which is
        // harmless because the read stops there.
        ++depth_;
        for (std::size_t i = 0; i < children->size(); ++i) {
            ctx_.Push(i);
            if (!BuildNode((*children)[i], &object->transform(), false, "GameObject")) return nullptr;
            ctx_.Pop();
        }
        --depth_;
        ctx_.Pop();
    }
    return object;
}

// Used for nodes and for overrides alike. A missing key leaves the object's present value alone,
// which lets an override change one property and keep the rest of the template.
bool ContentReader::ApplyObjectValues(const Json& node, GameObject& object) {
    if (const Json* v = Member(node, "name")) {
        ctx_.Push("name");
        std::string s;
        if (!fields_detail::ReadString(*v, s, ctx_)) return false;
        object.name = std::move(s);
        ctx_.Pop();
    }
    if (const Json* v = Member(node, "tag")) {
        ctx_.Push("tag");
        std::string s;
        if (!fields_detail::ReadString(*v, s, ctx_)) return false;
        object.tag = std::move(s);
        ctx_.Pop();
    }
    if (const Json* v = Member(node, "layer")) {
        ctx_.Push("layer");
        long long layer = 0;
        // The bounds keep the number small enough for the cast to int below.
        if (!fields_detail::ReadInteger(*v, 0, 31, layer, ctx_)) return false;
        object.SetLayer(static_cast<int>(layer));
        ctx_.Pop();
    }
    if (const Json* v = Member(node, "active")) {
        ctx_.Push("active");
        bool on = true;
        if (!fields_detail::ReadBool(*v, on, ctx_)) return false;
        object.SetActive(on);
        ctx_.Pop();
    }
    if (const Json* v = Member(node, "transform")) {
        ctx_.Push("transform");
        if (!ApplyTransform(*v, object.transform())) return false;
        ctx_.Pop();
    }
    return true;
}

// All three members are optional and are set as local values, relative to the parent.
bool ContentReader::ApplyTransform(const Json& value, Transform& t) {
    if (!value.is_object()) return ctx_.Fail("expected {\"position\", \"rotation\", \"scale\"}, got " + DescribeJson(value));
    if (!CheckKeys(value, kTransformKeys, "a transform", ctx_)) return false;
    if (const Json* v = Member(value, "position")) {
        ctx_.Push("position");
        Vec3 p;
        if (!FieldValue<Vec3>::Read(*v, p, ctx_)) return false;
        t.SetLocalPosition(p);
        ctx_.Pop();
    }
    if (const Json* v = Member(value, "rotation")) {
        ctx_.Push("rotation");
        Quat q;
        if (!FieldValue<Quat>::Read(*v, q, ctx_)) return false;
        t.SetLocalRotation(q);
        ctx_.Pop();
    }
    if (const Json* v = Member(value, "scale")) {
        ctx_.Push("scale");
        Vec3 s;
        // A single number means a uniform scale: 2 becomes (2, 2, 2).
        if (v->is_number()) {
            float u = 1;
            if (!fields_detail::ReadFloat(*v, u, ctx_)) return false;
            s = Vec3(u, u, u);
        } else if (!FieldValue<Vec3>::Read(*v, s, ctx_)) {
            return false;
        }
        t.SetLocalScale(s);
        ctx_.Pop();
    }
    return true;
}

bool ContentReader::AddComponent(const Json& entry, GameObject& object) {
    if (!entry.is_object())
        return ctx_.Fail("expected a component {\"type\": name, \"fields\": {...}}, got " + DescribeJson(entry));
    if (!CheckKeys(entry, kComponentKeys, "a component", ctx_)) return false;
    const Json* type = Member(entry, "type");
    if (!type) return ctx_.Fail("a component needs \"type\", its type name");
    ctx_.Push("type");
    std::string tname;
    if (!fields_detail::ReadString(*type, tname, ctx_)) return false;
    const TypeInfo* info = TypeRegistry::Find(tname);
    // Tested before the unknown-type check, so the name "Transform" gets this message even if the
    // registry does not know it. The type comparison catches a Transform registered under another
    // name.
    if (tname == "Transform" || (info && info->type == std::type_index(typeid(Transform))))
        return ctx_.Fail("every object has a transform; give its pose with \"transform\"");
    if (!info) return ctx_.Fail("unknown component type '" + tname + "'");
    if (IsDataAssetType(*info)) return ctx_.Fail("'" + tname + "' is a data asset type, not a component");
    // `create` is called further down, so a type without one has to be turned away here.
    if (!info->create) return ctx_.Fail("'" + tname + "' cannot be added: it is abstract or not a component type");
    ctx_.Pop();
    bool enabled = true;
    if (const Json* v = Member(entry, "enabled")) {
        ctx_.Push("enabled");
        if (!fields_detail::ReadBool(*v, enabled, ctx_)) return false;
        ctx_.Pop();
    }
    std::unique_ptr<Component> made = info->create();
    // Set before attaching, so the object receives the component already in its authored state.
    made->SetEnabled(enabled);
    // Ownership moves to the object; the queue below keeps a plain pointer to the component.
    Component* raw = object.AttachComponent(std::move(made));
    if (const Json* f = Member(entry, "fields")) fields_.push_back({raw, info, f, ctx_.path() + "/fields"});
    return true;
}

// ---- pass 2: field values and overrides --------------------------------------------------------

bool ContentReader::ReadValues() {
    // Fields come before overrides, so when both give the same value the override wins. Paths in
    // these fields are also resolved before an override can rename an object. Among overrides the
    // later entry wins, and those of an outer instance are queued before those of instances among
    // its children.
    for (const PendingFields& p : fields_) {
        // The path has moved on since the entry was queued, so the recorded one is put back for
        // messages.
        ctx_.SetPath(p.path);
        if (!ReadFields(*p.type, FieldOwner(*p.component), *p.fields, ctx_)) return false;
    }
    for (const PendingOverrides& p : overrides_) {
        ctx_.SetPath(p.path);
        if (!p.overrides->is_array())
            return ctx_.Fail("expected an array of overrides, got " + DescribeJson(*p.overrides));
        for (std::size_t i = 0; i < p.overrides->size(); ++i) {
            ctx_.Push(i);
            if (!ApplyOverride(p, (*p.overrides)[i])) return false;
            ctx_.Pop();
        }
    }
    return true;
}

bool ContentReader::ApplyOverride(const PendingOverrides& p, const Json& entry) {
    if (!entry.is_object()) return ctx_.Fail("expected an override {\"path\": ..., ...}, got " + DescribeJson(entry));
    if (!CheckKeys(entry, kOverrideKeys, "an override", ctx_)) return false;
    const Json* path = Member(entry, "path");
    if (!path) return ctx_.Fail("an override needs \"path\", the object inside the template (\".\" for its root)");
    ctx_.Push("path");
    std::string where;
    if (!fields_detail::ReadString(*path, where, ctx_)) return false;
    // The search starts below this instance, so an override cannot reach objects elsewhere in the
    // file.
    GameObject* target = FindPath(where, p.instance, " in template '" + p.templateName + "'");
    if (!target) return false;
    ctx_.Pop();
    // A new name counts at once: later overrides of this instance have to use it in their paths.
    if (!ApplyObjectValues(entry, *target)) return false;

    const Json* comp = Member(entry, "component");
    if (!comp) {
        // Without a component these keys would have no target, so they are refused instead of
        // being ignored.
        for (const char* k : {"index", "enabled", "fields"})
            if (Member(entry, k)) {
                ctx_.Push(k);
                return ctx_.Fail(std::string("\"") + k + "\" needs \"component\", the type of the component to change");
            }
        return true;
    }
    ctx_.Push("component");
    std::string tname;
    if (!fields_detail::ReadString(*comp, tname, ctx_)) return false;
    const TypeInfo* info = TypeRegistry::Find(tname);
    if (!info) return ctx_.Fail("unknown component type '" + tname + "'");
    ctx_.Pop();
    // Counts only components of the named type or of types derived from it, in the order the
    // object holds them. With components Base, Other, Derived and the type Base, index 0 is the
    // first and index 1 is Derived.
    long long index = 0;
    if (const Json* v = Member(entry, "index")) {
        ctx_.Push("index");
        if (!fields_detail::ReadInteger(*v, 0, 1 << 20, index, ctx_)) return false;
        ctx_.Pop();
    }
    Component* found = nullptr;
    long long seen = 0;
    for (const auto& c : target->components())
        if (IsA(TypeRegistry::Of(*c), *info) && seen++ == index) {
            found = c.get();
            break;
        }
    if (!found) {
        ctx_.Push("component");
        if (seen == 0) return ctx_.Fail("'" + where + "' has no " + tname + " component");
        return ctx_.Fail("'" + where + "' has " + std::to_string(seen) + " " + tname + " component" +
                         (seen == 1 ? "" : "s") + ", no index " + std::to_string(index));
    }
    if (const Json* v = Member(entry, "enabled")) {
        ctx_.Push("enabled");
        bool on = true;
        if (!fields_detail::ReadBool(*v, on, ctx_)) return false;
        found->SetEnabled(on);
        ctx_.Pop();
    }
    if (const Json* f = Member(entry, "fields")) {
        ctx_.Push("fields");
        // Reads with the component's own type, not the named one, so an entry that names a base
        // type can still set fields of the derived type. The type cannot be null here, since IsA
        // accepted it.
        if (!ReadFields(*TypeRegistry::Of(*found), FieldOwner(*found), *f, ctx_)) return false;
        ctx_.Pop();
    }
    return true;
}

// ---- references ------------------------------------------------------------------------------------

GameObject* ContentReader::FindPath(const std::string& path, GameObject* base, const std::string& where) {
    // "." is accepted only as the whole path and only with a base; in a scene file it falls
    // through to the refusal below.
    if (base && path == ".") return base;
    std::vector<GameObject*> candidates;
    if (base) {
        for (Transform* c : base->transform().children()) candidates.push_back(&c->gameObject());
    } else {
        // Only roots made from this file are searched, not other objects the scene may hold.
        candidates = roots_;
    }
    GameObject* at = nullptr;
    std::size_t start = 0;
    while (true) {
        // Takes one name per round. For "Level/Coin" the first round has part "Level" and the next
        // start is 6; the second finds no slash, so part is "Coin" and `sofar` is the whole path.
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const std::string sofar = path.substr(0, slash);
        // Empty parts come from an empty path or from a leading, trailing or doubled slash.
        if (part.empty() || part == ".") {
            ctx_.Fail("'" + path + "' is not an object path (names joined by '/'" +
                      std::string(base ? ", or \".\" for the template's root)" : ")"));
            return nullptr;
        }
        GameObject* match = nullptr;
        // Counts all matches instead of stopping at the first, because siblings with the same name
        // make the path ambiguous and it is then refused.
        int count = 0;
        for (GameObject* g : candidates)
            if (g->name == part) {
                match = g;
                ++count;
            }
        if (count == 0) {
            ctx_.Fail("no object at '" + sofar + "'" + where);
            return nullptr;
        }
        if (count > 1) {
            ctx_.Fail("'" + sofar + "' names " + std::to_string(count) + " objects" + where +
                      "; give them different names");
            return nullptr;
        }
        at = match;
        if (slash == std::string::npos) return at;
        start = slash + 1;
        candidates.clear();
        for (Transform* c : at->transform().children()) candidates.push_back(&c->gameObject());
    }
}

// Relies on the value being either an object with a "template" member or a string path. Null means
// failure, with the message already recorded.
GameObject* ContentReader::ResolveObject(const Json& value, FieldContext& ctx) {
    if (value.is_object()) {
        const Json& n = value["template"];
        if (!n.is_string()) {
            ctx.Fail("expected {\"template\": name}, got a template of " + DescribeJson(n));
            return nullptr;
        }
        TemplateRef t = ResolveTemplate(n.get<std::string>(), ctx);
        return t.get();
    }
    if (assetFile_) {
        ctx.Fail("a data asset cannot refer to scene objects (only to templates, {\"template\": name})");
        return nullptr;
    }
    // In a scene templateRoot_ is null and the path starts at the file's roots; in a template it
    // starts below the template's root.
    return FindPath(value.get<std::string>(), templateRoot_, templateRoot_ ? " in this template" : "");
}

TemplateRef ContentReader::ResolveTemplate(const std::string& name, FieldContext& ctx) {
    // The handle may belong to a template whose tree is still being built, so it should be stored
    // here and not copied from.
    ContentFolder::TemplateResult r = folder_.TemplateForReference(name);
    if (r.status == ContentFolder::LoadStatus::Ok) return r.ref;
    if (r.status == ContentFolder::LoadStatus::Refused) FailNested(r.error);
    else ctx.Fail(r.error);
    return {};
}

DataAsset* ContentReader::ResolveAsset(const std::string& name, FieldContext& ctx) {
    ContentFolder::AssetResult r = folder_.AssetByName(name);
    // The folder keeps ownership of the asset; the field only receives a pointer.
    if (r.status == ContentFolder::LoadStatus::Ok) return r.asset;
    if (r.status == ContentFolder::LoadStatus::Refused) FailNested(r.error);
    else ctx.Fail(r.error);
    return nullptr;
}

bool ContentReader::FailNested(const std::string& message) {
    // The first message is kept, with the place that led to it; "/" stands for an empty path. The
    // Fail below makes the callers stop as for an ordinary error, while Finish prefers the text
    // saved here.
    if (nested_.empty()) {
        nested_ = message;
        nestedAt_ = ctx_.path().empty() ? "/" : ctx_.path();
    }
    return ctx_.Fail("refused: " + message);
}

}  // namespace easel
