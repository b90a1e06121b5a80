// Scenes, templates and data assets from content files: values, references, template
// instances with overrides, and Awake only after everything is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/epsilon.hpp>

#include "platform/data/Instantiate.h"
#include "tests/data/ContentFixture.h"

namespace easel::test {
namespace {

// The tests write small trees of JSON files, load a scene or a template from them and look the
// objects up by path. References are compared as pointers: a field has to hold the very object its
// path names, inside the right copy of a template. The probes write to a log when they wake, which
// shows the order of Awake and what was already set by then. Near compares vectors component by
// component and lets each differ by up to 1e-4, so float rounding in transforms does not fail a
// test.
bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class SceneLoadTest : public ContentFixture {};

// Shop's probe names Street/Lamp, which stands later in the file, so its reference can be resolved
// only once the later object exists. Lamp's probe is disabled while its object is active, which
// separates Awake from being enabled. The scale is a single number here and is expected on all
// three axes. The list holds a null in the middle to show that empty entries keep their place.
const FileMap kBasicFiles = {
    {"assets/Wallet.json", R"({"type": "TestAsset", "fields": {"coins": 100, "prices": [1, 2, 3]}})"},
    {"templates/Coin.json", R"({"root": {"components": [{"type": "TestMarker", "fields": {"id": 7}}]}})"},
    {"scenes/main.json", R"({"objects": [
      {"name": "Shop", "tag": "Shop", "layer": 6,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
       "components": [{"type": "TestProbe", "fields": {
         "baseValue": 4, "speed": 2.5, "count": 3, "flag": true, "label": "shop", "offset": [0.5, 0, -1],
         "tint": "#FF8000", "mode": 1, "target": "Shop/Desk", "buddy": "Street/Lamp", "anchor": "Shop/Desk/Anchor",
         "list": ["Street", null, "Shop/Desk"], "spawn": "Coin", "data": "Wallet", "prefabRoot": {"template": "Coin"}}}],
       "children": [
         {"name": "Desk", "active": false, "children": [{"name": "Anchor", "transform": {"position": [0, 1, 0]}}]}
       ]},
      {"name": "Street", "children": [
        {"name": "Lamp", "components": [{"type": "TestProbe", "enabled": false, "fields": {"label": "lamp", "target": "Shop"}}]}
      ]}
    ]})"},
};

// A scene file named by an absolute path (the runner's --scene-file) is read where it is, not
// joined onto the content folder; its templates still come from the content folder.
TEST_F(SceneLoadTest, AnAbsoluteSceneFileIsReadWhereItIs) {
    Write(kBasicFiles);
    // Adding a suffix to the folder's own path puts the file beside the folder, not in it, so
    // joining the name onto the content folder could not find it.
    const std::string outside = dir + "-outside.json";
    ASSERT_TRUE(std::filesystem::path(outside).is_absolute()) << outside;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildSceneFile reads it.
    std::ofstream(outside) << R"({"objects": [{"name": "Kiosk", "children": [{"template": "Coin"}]}]})";
    Scene scene(*engine, "scratch");
    std::string error;
    EXPECT_TRUE(content->BuildSceneFile(outside, scene, error)) << error;
    ASSERT_EQ(scene.rootObjects().size(), 1u);
    EXPECT_EQ(scene.rootObjects()[0]->name, "Kiosk");
    EXPECT_NE(scene.rootObjects()[0]->GetComponentInChildren<Marker>(true), nullptr) << "the template from the content folder";
    // Removing the file cleans up and also sets up the next check, where the same path has to fail
    // as a missing file.
    std::filesystem::remove(outside);

    Scene missing(*engine, "missing");
    EXPECT_FALSE(content->BuildSceneFile(outside, missing, error));
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // message starts with the path.
    EXPECT_EQ(error.rfind(outside, 0), 0u) << "names the file as given: " << error;
}

TEST_F(SceneLoadTest, ObjectsComponentsValuesAndReferences) {
    Write(kBasicFiles);
    ASSERT_EQ(LoadScene("scenes/main.json"), "");
    const auto& roots = engine->activeScene().rootObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "Shop");
    EXPECT_EQ(roots[1]->name, "Street");

    GameObject* shop = Find("Shop");
    EXPECT_EQ(shop->tag, "Shop");
    EXPECT_EQ(shop->layer(), 6);
    EXPECT_TRUE(Near(shop->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(shop->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(shop->transform().localScale(), {2, 2, 2}));
    EXPECT_FALSE(Find("Shop/Desk")->activeSelf());
    EXPECT_TRUE(Near(Find("Shop/Desk/Anchor")->transform().localPosition(), {0, 1, 0}));

    auto* p = Get<Probe>("Shop");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->baseValue, 4);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "shop");
    EXPECT_TRUE(Near(p->offset, {0.5f, 0, -1}));
    // The hex pairs of #FF8000 are 255, 128 and 0, which over 255 give 1, 128/255 and 0. No alpha
    // is written, and it comes out as 1.
    EXPECT_EQ(p->tint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(p->mode, ProbeMode::Fast);
    EXPECT_EQ(p->target.get(), Find("Shop/Desk"));
    EXPECT_EQ(p->buddy.get(), Get<Probe>("Street/Lamp"));  // a component on an object that comes later
    EXPECT_EQ(p->anchor.get(), &Find("Shop/Desk/Anchor")->transform());
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), Find("Street"));
    EXPECT_EQ(p->list[1].get(), nullptr);
    EXPECT_EQ(p->list[2].get(), Find("Shop/Desk"));
    EXPECT_EQ(p->spawn.name(), "Coin");
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->GetComponent<Marker>()->id, 7);
    // The file writes the same template in two ways, as a plain name for spawn and as an object
    // with a template key for prefabRoot. Both have to lead to one loaded tree, not to two copies
    // of it.
    EXPECT_EQ(p->prefabRoot.get(), p->spawn.get());
    ASSERT_TRUE(p->data);
    EXPECT_EQ(p->data->coins, 100);
    EXPECT_EQ(p->data->prices, (std::vector<int>{1, 2, 3}));
    // Equal values would not be enough here: the field must hold the same object that GetAsset
    // hands out, which is what lets scenes share it.
    EXPECT_EQ(p->data.get(), content->GetAsset<TestAsset>("Wallet"));
    EXPECT_FALSE(Get<Probe>("Street/Lamp")->enabled());

    // Awake ran once per probe, after every reference was set; the template's probe-less
    // tree and the asset never woke anything.
    const auto& log = AwakeLog();
    // Lamp's probe is counted although it is disabled, since Awake depends on the object being
    // active and not on the component being enabled. The logged targets are those seen during
    // Awake, so a reference filled in later would show up here as a mismatch.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].object, "Shop");
    EXPECT_EQ(log[0].target, Find("Shop/Desk"));
    EXPECT_EQ(log[1].object, "Lamp");
    EXPECT_EQ(log[1].target, Find("Shop"));
    // The template's tree is not part of any searched scene.
    EXPECT_EQ(engine->FindObjectsOfType<Marker>(true).size(), 0u);
}

TEST_F(SceneLoadTest, DataAssetsAreSharedAcrossScenesAndKeepTheirValues) {
    Write(kBasicFiles);
    Write("scenes/second.json", R"({"objects": [{"name": "B", "components": [{"type": "TestProbe", "fields": {"data": "Wallet"}}]}]})");
    ASSERT_TRUE(UseBuildList({"scenes/main.json", "scenes/second.json"}));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(0, &error)) << error;
    // The plain pointer is kept across the scene change below, which works only because the asset
    // outlives the scene whose probe led to it.
    TestAsset* wallet = Get<Probe>("Shop")->data.get();
    wallet->coins = 55;  // progress made during play
    ASSERT_TRUE(engine->LoadSceneNow(1, &error)) << error;
    EXPECT_EQ(Get<Probe>("B")->data.get(), wallet);
    // The file says 100, so 55 shows that the second scene did not read the asset afresh.
    EXPECT_EQ(wallet->coins, 55);
}

// Paths inside a template start at its root, with "." for the root itself, while paths in the
// scene start at the scene's top objects, as in Hall/ShelfB/Sign. One override entry can change
// several things at once: the one for Sign both hides it and sets its id to 9. ShelfB also gains a
// child and a component that the template lacks, and Watcher refers to that added child.
const FileMap kShelfFiles = {
    {"templates/Shelf.json", R"({"root": {
      "components": [{"type": "TestProbe", "fields": {"label": "shelf", "target": "Sign", "anchor": "Slots/Slot1", "buddy": ".", "list": [".", "Sign"]}}],
      "children": [
        {"name": "Sign", "components": [{"type": "TestMarker", "fields": {"id": 1}}]},
        {"name": "Slots", "children": [{"name": "Slot1"}, {"name": "Slot2"}]}
      ]}})"},
    {"scenes/level.json", R"({"objects": [
      {"name": "Hall", "children": [
        {"template": "Shelf", "name": "ShelfA", "transform": {"position": [1, 0, 0]}},
        {"template": "Shelf", "name": "ShelfB", "transform": {"position": [2, 0, 0]}, "overrides": [
          {"path": ".", "component": "TestProbe", "fields": {"label": "b", "count": 5}},
          {"path": "Sign", "active": false, "component": "TestMarker", "fields": {"id": 9}},
          {"path": "Slots/Slot2", "name": "Extra", "transform": {"position": [0, 3, 0]}}
        ], "children": [{"name": "Added"}], "components": [{"type": "TestMarker", "fields": {"id": 42}}]},
        {"template": "Shelf", "name": "ShelfC", "active": false}
      ]},
      {"name": "Watcher", "components": [{"type": "TestProbe", "fields": {
        "target": "Hall/ShelfB/Sign", "anchor": "Hall/ShelfC/Slots/Slot1", "list": ["Hall/ShelfA", "Hall/ShelfB/Added"]}}]}
    ]})"},
};

TEST_F(SceneLoadTest, TemplateInstancesWithOverridesAndReferencesIntoThem) {
    Write(kShelfFiles);
    ASSERT_EQ(LoadScene("scenes/level.json"), "");
    for (const char* name : {"Hall/ShelfA", "Hall/ShelfB", "Hall/ShelfC"}) {
        SCOPED_TRACE(name);
        const std::string at = name;
        auto* p = Get<Probe>(at);
        ASSERT_NE(p, nullptr);
        // References inside the template point into this instance, not the template or a sibling.
        EXPECT_EQ(p->target.get(), Find(at + "/Sign"));
        // Slot1 is two levels down, so this covers a path of several steps. The buddy check below
        // covers ".", where a component has to find itself in its own copy.
        EXPECT_EQ(p->anchor.get(), &Find(at + "/Slots/Slot1")->transform());
        EXPECT_EQ(p->buddy.get(), p);
        ASSERT_EQ(p->list.size(), 2u);
        EXPECT_EQ(p->list[0].get(), Find(at));
        EXPECT_EQ(p->list[1].get(), Find(at + "/Sign"));
    }
    EXPECT_TRUE(Near(Find("Hall/ShelfA")->transform().localPosition(), {1, 0, 0}));
    EXPECT_EQ(Get<Probe>("Hall/ShelfA")->label, "shelf");
    // Neither the template nor ShelfA sets count, so a 5 here would mean that ShelfB's override
    // had leaked into its sibling.
    EXPECT_EQ(Get<Probe>("Hall/ShelfA")->count, 0);
    EXPECT_EQ(Get<Marker>("Hall/ShelfA/Sign")->id, 1);

    EXPECT_EQ(Get<Probe>("Hall/ShelfB")->label, "b");
    EXPECT_EQ(Get<Probe>("Hall/ShelfB")->count, 5);
    EXPECT_FALSE(Find("Hall/ShelfB/Sign")->activeSelf());
    EXPECT_EQ(Get<Marker>("Hall/ShelfB/Sign")->id, 9);
    // The override finds the object by the name it has in the template and then renames it. The
    // old path therefore finds nothing, and the new position has to be looked up under Extra.
    EXPECT_EQ(Find("Hall/ShelfB/Slots/Slot2"), nullptr);
    EXPECT_TRUE(Near(Find("Hall/ShelfB/Slots/Extra")->transform().localPosition(), {0, 3, 0}));
    EXPECT_NE(Find("Hall/ShelfB/Added"), nullptr);
    // The root had no marker in the template, so this one comes from the instance's own component
    // list and is separate from Sign's marker with id 9.
    EXPECT_EQ(Get<Marker>("Hall/ShelfB")->id, 42);
    EXPECT_FALSE(Find("Hall/ShelfC")->activeSelf());

    auto* w = Get<Probe>("Watcher");
    EXPECT_EQ(w->target.get(), Find("Hall/ShelfB/Sign"));
    // ShelfC is inactive, and a reference into it still has to resolve.
    EXPECT_EQ(w->anchor.get(), &Find("Hall/ShelfC/Slots/Slot1")->transform());
    EXPECT_EQ(w->list[0].get(), Find("Hall/ShelfA"));
    EXPECT_EQ(w->list[1].get(), Find("Hall/ShelfB/Added"));

    // The template itself is untouched by the overrides.
    TemplateRef shelf = content->GetTemplate("Shelf");
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->GetComponent<Probe>()->label, "shelf");
    EXPECT_EQ(shelf->transform().Find("Sign")->gameObject().GetComponent<Marker>()->id, 1);
    EXPECT_TRUE(shelf->transform().Find("Sign")->gameObject().activeSelf());

    // The hidden instance's probe has not woken; the others have, each once.
    int awoken = 0;
    // Each match adds 1: ShelfA wakes with the label "shelf" and ShelfB with "b", which makes 2.
    // ShelfC also carries "shelf", so it would raise the sum to 3 if it woke while hidden.
    // Watcher's entry sets no label and is not counted.
    for (const auto& r : AwakeLog()) awoken += r.label == "shelf" || r.label == "b";
    EXPECT_EQ(awoken, 2);
    EXPECT_EQ(Get<Probe>("Hall/ShelfC")->awakeCalls, 0);
}

TEST_F(SceneLoadTest, NestedTemplatesCarryTheirOverridesAndRewireIntoEachCopy) {
    Write(kShelfFiles);
    // Row holds two copies of Shelf, and the scene holds two copies of Row, so a reference such as
    // Sign has to be rewired at both levels. Sensor's target crosses from Row's own tree into a
    // nested copy, while its spawn names the template itself.
    Write("templates/Row.json", R"({"root": {"name": "Row", "children": [
        {"template": "Shelf", "name": "Left", "overrides": [{"path": ".", "component": "TestProbe", "fields": {"label": "left"}}]},
        {"template": "Shelf", "name": "Right"},
        {"name": "Sensor", "components": [{"type": "TestProbe", "fields": {"target": "Left/Sign", "spawn": "Shelf"}}]}
      ]}})");
    // Row2's override reaches through Row into the nested Shelf named Right; Row1 has none and
    // serves as the comparison.
    Write("scenes/rows.json", R"({"objects": [
        {"template": "Row", "name": "Row1"},
        {"template": "Row", "name": "Row2", "overrides": [{"path": "Right", "component": "TestProbe", "fields": {"label": "right2"}}]}
      ]})");
    ASSERT_EQ(LoadScene("scenes/rows.json"), "");
    for (const std::string row : {"Row1", "Row2"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Get<Probe>(row + "/Left")->label, "left");
        EXPECT_EQ(Get<Probe>(row + "/Left")->target.get(), Find(row + "/Left/Sign"));
        EXPECT_EQ(Get<Probe>(row + "/Right")->target.get(), Find(row + "/Right/Sign"));
        EXPECT_EQ(Get<Probe>(row + "/Sensor")->target.get(), Find(row + "/Left/Sign"));
        // Unlike target, which differs from row to row, spawn has to be the same object in both
        // rows, since a template reference is not moved into the copy.
        EXPECT_EQ(Get<Probe>(row + "/Sensor")->spawn.get(), content->GetTemplate("Shelf").get());
    }
    EXPECT_EQ(Get<Probe>("Row1/Right")->label, "shelf");
    EXPECT_EQ(Get<Probe>("Row2/Right")->label, "right2");
}

TEST_F(SceneLoadTest, TemplatesAndAssetsMayReferToEachOtherWithoutCopying) {
    // A template that names itself (a pooled object that knows its own template) and assets
    // that name each other are references, not cycles.
    Write("templates/Pooled.json", R"({"root": {"components": [{"type": "TestProbe", "fields": {"spawn": "Pooled", "data": "A"}}]}})");
    Write("assets/A.json", R"({"type": "TestAsset", "fields": {"coins": 1}})");
    Write("assets/B.json", R"({"type": "OtherAsset", "fields": {"partner": "A", "spawn": "Pooled"}})");
    Write("scenes/s.json", R"({"objects": [{"template": "Pooled"}]})");
    ASSERT_EQ(LoadScene("scenes/s.json"), "");
    // Neither the scene entry nor the template's root gives a name, so the copy is found under the
    // template's own name.
    auto* copy = Get<Probe>("Pooled");
    ASSERT_NE(copy, nullptr);
    TemplateRef pooled = content->GetTemplate("Pooled");
    EXPECT_EQ(copy->spawn.get(), pooled.get());  // still the template, not the copy
    std::string error;
    auto* b = content->GetAsset<OtherAsset>("B", &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(b->partner.get(), content->GetAsset<TestAsset>("A"));
    EXPECT_EQ(b->spawn.get(), pooled.get());
    // Asking for an existing asset under the wrong type gives null and a message that names both
    // types, instead of a pointer of the wrong type.
    EXPECT_EQ(content->GetAsset<TestAsset>("B", &error), nullptr);
    EXPECT_EQ(error, "data asset 'B' is a OtherAsset, not a TestAsset");
}

TEST_F(SceneLoadTest, CopiesOfALoadedTemplateRunTheirLifecycle) {
    Write(kShelfFiles);
    Write("scenes/empty.json", R"({"objects": []})");
    ASSERT_EQ(LoadScene("scenes/empty.json"), "");
    TemplateRef shelf = content->GetTemplate("Shelf");
    ASSERT_TRUE(shelf);
    GameObject* a = Instantiate(*shelf);
    GameObject* b = Instantiate(*shelf, Vec3(4, 0, 0), math::EulerToQuat({0, 180, 0}));
    // No frame has been stepped since the copy was made, so Awake has to run inside Instantiate
    // itself, with the references already set.
    EXPECT_EQ(a->GetComponent<Probe>()->awakeCalls, 1);
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), &a->transform().Find("Sign")->gameObject());
    EXPECT_EQ(b->GetComponent<Probe>()->target.get(), &b->transform().Find("Sign")->gameObject());
    EXPECT_TRUE(Near(b->transform().position(), {4, 0, 0}));
    // The scene was loaded empty, so its roots are just the two copies; the template is not
    // counted among them.
    EXPECT_EQ(engine->activeScene().rootObjects().size(), 2u);
    engine->Step(0.02f);
    Destroy(a);
    // The copy is given a step to leave the scene after Destroy, and the roots are counted only
    // after that.
    engine->Step(0.02f);
    EXPECT_EQ(engine->activeScene().rootObjects().size(), 1u);
    // The template is unaffected by the copies' lives.
    EXPECT_EQ(shelf->GetComponent<Probe>()->awakeCalls, 0);
}

}  // namespace
}  // namespace easel::test
