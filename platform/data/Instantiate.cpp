#include "platform/data/Instantiate.h"

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

namespace {

struct ComponentCopy {
    const Component* from;
    Component* to;
    const TypeInfo* type;
    const FieldPlan* plan;
};

struct Scratch {
    // The original's objects, parents before children, each with the index of its parent.
    std::vector<std::pair<const GameObject*, int>> nodes;
    std::vector<GameObject*> copies;
    std::vector<ComponentCopy> components;
    ObjectRemap remap;
    void Clear() {
        nodes.clear();
        copies.clear();
        components.clear();
        remap.Clear();
    }
};

void WarnUncopyable(const Component& c) {
    // Once per type: a pool of thousands would otherwise repeat the line thousands of times.
    static std::unordered_set<std::type_index> warned;
    if (warned.insert(std::type_index(typeid(c))).second)
        Log::Warning(std::string("a component of the unregistered type ") + typeid(c).name() +
                     " is not copied by Instantiate; register it with TypeRegistry");
}

// The registered type of a component. A copy asks for every component it makes, so a small
// direct-mapped table keyed by the type's identity stands in front of the registry (whose
// entries never move or change type once registered).
const TypeInfo* TypeOf(const Component& c) {
    struct Slot {
        const std::type_info* key = nullptr;
        const TypeInfo* info = nullptr;
    };
    static Slot slots[64];
    const std::type_info* key = &typeid(c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(key) >> 4) & 63];
    if (slot.key == key) return slot.info;
    const TypeInfo* info = TypeRegistry::Of(c);
    if (info) slot = {key, info};
    return info;
}

void CopyPose(const Transform& from, Transform& to) {
    // Setters mark the subtree dirty; new objects already have the default pose.
    if (from.localPosition() != Vec3(0, 0, 0)) to.SetLocalPosition(from.localPosition());
    if (from.localRotation() != Quat(1, 0, 0, 0)) to.SetLocalRotation(from.localRotation());
    if (from.localScale() != Vec3(1, 1, 1)) to.SetLocalScale(from.localScale());
}

GameObject* CopyObject(const GameObject& from, Scene& scene, Transform* parent, Scratch& s) {
    GameObject* to = scene.CreateObject(from.name, parent);
    to->tag = from.tag;
    if (from.layer() != 0) to->SetLayer(from.layer());
    if (!from.activeSelf()) to->SetActive(false);
    CopyPose(from.transform(), to->transform());
    s.remap.Add(&from, to);
    s.remap.Add(&from.transform(), &to->transform());
    for (const auto& c : from.components()) {
        if (c.get() == &from.transform()) continue;
        const TypeInfo* type = TypeOf(*c);
        if (!type || !type->create) {
            WarnUncopyable(*c);
            continue;
        }
        std::unique_ptr<Component> made = type->create();
        made->SetEnabled(c->enabled());
        Component* raw = to->AttachComponent(std::move(made));
        s.remap.Add(c.get(), raw);
        s.components.push_back({c.get(), raw, type, &PlanOf(*type)});
    }
    return to;
}

int g_depth = 0;  // a component constructor may itself instantiate

GameObject* CopyTree(const GameObject& original, Scene& scene, Transform* parent) {
    static Scratch shared;
    Scratch local;
    Scratch& s = g_depth == 0 ? shared : local;
    ++g_depth;
    s.Clear();
    Scene::ActivationBatch batch(scene);

    // The original's tree is listed before anything is made: the copy may be going under
    // the original itself (a copy parented to its own original), which must not copy the copy.
    s.nodes.emplace_back(&original, -1);
    for (std::size_t i = 0; i < s.nodes.size(); ++i)
        for (Transform* c : s.nodes[i].first->transform().children())
            if (!c->gameObject().destroyPending()) s.nodes.emplace_back(&c->gameObject(), static_cast<int>(i));
    // Parents come first and siblings keep their order, so each child is appended after its
    // elder siblings and the copy's scene order matches the original's.
    for (const auto& [from, up] : s.nodes)
        s.copies.push_back(CopyObject(*from, scene, up < 0 ? parent : &s.copies[static_cast<std::size_t>(up)]->transform(), s));
    GameObject* root = s.copies.front();

    bool rewire = false;
    for (const ComponentCopy& c : s.components) rewire = rewire || c.plan->hasReferences;
    if (rewire) s.remap.Seal();
    for (const ComponentCopy& c : s.components)
        CopyFields(*c.type, FieldOwner(*c.from), FieldOwner(*c.to), c.plan->hasReferences ? &s.remap : nullptr);
    s.Clear();
    --g_depth;
    return root;
}

Scene* TargetScene(Transform* parent) {
    if (parent) return parent->gameObject().scene();
    Engine* engine = Engine::Current();
    return engine ? &engine->activeScene() : nullptr;
}

}  // namespace

GameObject* InstantiateInto(const GameObject& original, Scene& scene, Transform* parent) {
    return CopyTree(original, scene, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    Scene* scene = TargetScene(parent);
    if (!scene) {
        Log::Error("Instantiate needs a running engine or a parent in a scene");
        return nullptr;
    }
    const Vec3 worldPosition = original.transform().position();
    const Quat worldRotation = original.transform().rotation();
    GameObject* copy = CopyTree(original, *scene, parent);
    Transform& t = copy->transform();
    if (!parent && (t.localPosition() != worldPosition || t.localRotation() != worldRotation))
        t.SetPositionAndRotation(worldPosition, worldRotation);
    return copy;
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    Scene* scene = TargetScene(parent);
    if (!scene) {
        Log::Error("Instantiate needs a running engine or a parent in a scene");
        return nullptr;
    }
    GameObject* copy = CopyTree(original, *scene, parent);
    copy->transform().SetPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace easel
