// Bad content is refused with one message naming the file and the JSON pointer inside it;
// the current scene stays and nothing of the refused one wakes.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/data/ContentFixture.h"

namespace easel::test {
namespace {

// The suite name becomes part of the folder path that ContentFixture builds for each test.
class BadContentTest : public ContentFixture {};

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, since an empty one matches at
// every position.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// One root object with one Probe: the counts of one root and one Probe after a refusal rest on
// this.
const char* const kGood = R"({"objects": [{"name": "Good", "components": [{"type": "TestProbe", "fields": {"label": "good"}}]}]})";
// The root carries a Probe and the child Sign has no components, which is what the case of an
// override for a missing component needs.
const char* const kTemplateT = R"({"root": {"components": [{"type": "TestProbe"}], "children": [{"name": "Sign"}]}})";
// A valid asset of the wrong type for Probe's data field, which takes a TestAsset.
const char* const kOther = R"({"type": "OtherAsset", "fields": {"flag": true}})";

// Each case brings its own scenes/bad.json, the second scene in the build list. With prefixOnly
// set, only the start of the message is compared, because the rest of a malformed JSON message is
// the parser's own wording.
struct BadCase {
    const char* name;
    FileMap files;        // besides scenes/good.json, templates/T.json and assets/Other.json
    const char* message;  // {dir} stands for the case's content folder
    bool prefixOnly = false;
};

// Names double as folder names, so they must be unique and fit for a path. A message starts with
// the file that holds the mistake and then lists, from the inside out, the places that led there:
// in TemplateCycle, B.json names A again, B was named in A.json, and A was named in bad.json.
// Pointer indices start at 0, parser columns at 1: in MalformedJson, column 27 is the brace after
// the trailing comma.
const BadCase kCases[] = {
    {"MalformedJson",
     {{"scenes/bad.json", R"({"objects": [{"name": "A",}]})"}},
     "{dir}/scenes/bad.json: malformed JSON: parse error at line 1, column 27", true},
    {"NotAnArrayOfObjects",
     {{"scenes/bad.json", R"({"objects": {"name": "A"}})"}},
     "{dir}/scenes/bad.json: /objects: expected an array of objects, got an object"},
    {"UnknownKeyInAnObject",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "colour": 1}]})"}},
     "{dir}/scenes/bad.json: /objects/0/colour: unknown key 'colour' (an object has name, tag, layer, active, "
     "transform, components, children, template, overrides)"},
    {"UnknownComponentType",
     {{"scenes/bad.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})"}},
     "{dir}/scenes/bad.json: /objects/1/components/0/type: unknown component type 'Nope'"},
    {"DataAssetTypeAsAComponent",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestAsset"}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/type: 'TestAsset' is a data asset type, not a component"},
    {"TransformAsAComponent",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/type: every object has a transform; give its pose with "
     "\"transform\""},
    {"UnknownField",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"sped": 1}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/sped: unknown field 'sped' of TestProbe"},
    {"WrongValueType",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"speed": "fast"}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/speed: expected a number, got a string"},
    {"WrongTypeInsideAVector",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"offset": [1, "x", 3]}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/offset/1: expected a number, got a string"},
    {"LayerOutOfRange",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "layer": 40}]})"}},
     "{dir}/scenes/bad.json: /objects/0/layer: integer 40 is out of range (0..31)"},
    {"BadRotation",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "transform": {"rotation": [1, 2]}}]})"}},
     "{dir}/scenes/bad.json: /objects/0/transform/rotation: expected Euler degrees [x, y, z] or a quaternion "
     "[x, y, z, w], got an array of 2"},
    {"ReferenceToNothing",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"target": "A/Nope"}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/target: no object at 'A/Nope'"},
    {"AmbiguousReference",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"target": "A"}}]}, {"name": "A"}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/target: 'A' names 2 objects; give them different names"},
    {"ComponentReferenceToAnObjectWithoutIt",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"buddy": "B"}}]}, {"name": "B"}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/buddy: 'B' has no TestProbe component"},
    {"MissingTemplate",
     {{"scenes/bad.json", R"({"objects": [{"template": "Ghost"}]})"}},
     "{dir}/scenes/bad.json: /objects/0/template: no template named 'Ghost' (no file {dir}/templates/Ghost.json)"},
    {"TemplateCycle",
     {{"templates/A.json", R"({"root": {"children": [{"template": "B"}]}})"},
      {"templates/B.json", R"({"root": {"children": [{"name": "x"}, {"template": "A"}]}})"},
      {"scenes/bad.json", R"({"objects": [{"template": "A"}]})"}},
     "{dir}/templates/B.json: /root/children/1/template: template cycle: A -> B -> A "
     "(named at {dir}/templates/A.json: /root/children/0/template) (named at {dir}/scenes/bad.json: /objects/0/template)"},
    {"TemplateContainingItself",
     {{"templates/Self.json", R"({"root": {"children": [{"template": "Self"}]}})"},
      {"scenes/bad.json", R"({"objects": [{"name": "A"}, {"template": "Self"}]})"}},
     "{dir}/templates/Self.json: /root/children/0/template: template cycle: Self -> Self "
     "(named at {dir}/scenes/bad.json: /objects/1/template)"},
    {"BadFieldInsideATemplate",
     {{"templates/U.json", R"({"root": {"components": [{"type": "TestProbe", "fields": {"nope": 1}}]}})"},
      {"scenes/bad.json", R"({"objects": [{"template": "U"}]})"}},
     "{dir}/templates/U.json: /root/components/0/fields/nope: unknown field 'nope' of TestProbe "
     "(named at {dir}/scenes/bad.json: /objects/0/template)"},
    {"MalformedTemplate",
     {{"templates/U.json", R"({"root": )"},
      {"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"spawn": "U"}}]}]})"}},
     "{dir}/templates/U.json: malformed JSON: parse error at line 1, column 10", true},
    {"OverridePathToNothing",
     {{"scenes/bad.json", R"({"objects": [{"template": "T", "overrides": [{"path": "Nope", "active": false}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/overrides/0/path: no object at 'Nope' in template 'T'"},
    {"OverrideOfAMissingComponent",
     {{"scenes/bad.json", R"({"objects": [{"template": "T", "overrides": [{"path": "Sign", "component": "TestMarker", "fields": {"id": 1}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/overrides/0/component: 'Sign' has no TestMarker component"},
    {"OverrideFieldsWithoutAComponent",
     {{"scenes/bad.json", R"({"objects": [{"template": "T", "overrides": [{"path": ".", "fields": {"speed": 1}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/overrides/0/fields: \"fields\" needs \"component\", the type of the "
     "component to change"},
    {"OverridesOnAPlainObject",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "overrides": []}]})"}},
     "{dir}/scenes/bad.json: /objects/0/overrides: \"overrides\" belong to template instances (objects with "
     "\"template\")"},
    {"MissingAsset",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"data": "Ghost"}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/data: no data asset named 'Ghost' (no file "
     "{dir}/assets/Ghost.json)"},
    {"AssetOfAnotherType",
     {{"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"data": "Other"}}]}]})"}},
     "{dir}/scenes/bad.json: /objects/0/components/0/fields/data: data asset 'Other' is a OtherAsset, not a TestAsset"},
    {"BadValueInAnAssetFile",
     {{"assets/Bad.json", R"({"type": "TestAsset", "fields": {"coins": "lots"}})"},
      {"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"data": "Bad"}}]}]})"}},
     "{dir}/assets/Bad.json: /fields/coins: expected an integer, got a string "
     "(named at {dir}/scenes/bad.json: /objects/0/components/0/fields/data)"},
    {"UnknownAssetType",
     {{"assets/Bad.json", R"({"type": "NoSuchAsset", "fields": {}})"},
      {"scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"data": "Bad"}}]}]})"}},
     "{dir}/assets/Bad.json: /type: unknown data asset type 'NoSuchAsset' "
     "(named at {dir}/scenes/bad.json: /objects/0/components/0/fields/data)"},
};

// Every case first gets a good scene running and then tries to load the bad one over it, so a
// refusal is checked both for its text and for what it leaves behind. A failed ASSERT ends the
// whole table, while a failed EXPECT lets the other cases run.
TEST_F(BadContentTest, EachKindOfBadContentIsRefusedWithItsMessageAndNothingWakes) {
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new engine and folder for each case keep loaded templates, assets and files from
        // reaching the next one.
        Reset(c.name);
        Write("scenes/good.json", kGood);
        Write("templates/T.json", kTemplateT);
        Write("assets/Other.json", kOther);
        // Written after the common files, so a case could also replace one of them.
        Write(c.files);
        // The list has to load even though it names a bad scene; the mistake may only show when
        // that scene is loaded.
        ASSERT_TRUE(UseBuildList({"scenes/good.json", "scenes/bad.json"}));
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(0, &error)) << error;
        // The good scene's Probe has logged its own waking by now. With the log emptied, an entry
        // found later can only come from the refused scene.
        AwakeLog().clear();
        GameObject* good = Find("Good");
        ASSERT_NE(good, nullptr);

        EXPECT_FALSE(engine->LoadSceneNow(1, &error));
        // The expected text can be completed only here, as the folder differs from case to case.
        const std::string want = Replace(c.message, "{dir}", dir);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (c.prefixOnly) EXPECT_EQ(error.rfind(want, 0), 0u) << error;
        else EXPECT_EQ(error, want);
        // This matters most for the prefix cases, where the rest of the message is not compared.
        EXPECT_EQ(error.find('\n'), std::string::npos);

        // The current scene stays, whole; nothing of the refused one woke or is searchable.
        EXPECT_EQ(engine->activeScene().buildIndex(), 0);
        ASSERT_EQ(engine->activeScene().rootObjects().size(), 1u);
        // Comparing the pointer shows that this is the same object and not a copy from loading the
        // good scene again.
        EXPECT_EQ(engine->activeScene().rootObjects()[0], good);
        EXPECT_TRUE(AwakeLog().empty());
        // The one Probe left is the good scene's; a half-built object from the bad scene would
        // raise the count.
        EXPECT_EQ(engine->FindObjectsOfType<Probe>(true).size(), 1u);
        // One step gives any destruction that was put off the chance to run before the counter is
        // read.
        engine->Step(0.02f);
        EXPECT_EQ(good->GetComponent<Probe>()->destroyCalls, 0);
    }
}

// The bad scene places the sound template T before the cyclic A, so T is already in use when the
// load fails. The second scene then needs T twice, which shows that the failure did not spoil it.
TEST_F(BadContentTest, ARefusalLeavesTheFolderUsable) {
    // After a refused cycle, the templates that are sound still load and copy.
    Write("templates/A.json", R"({"root": {"children": [{"template": "B"}]}})");
    // Closes the cycle: A contains B and B contains A.
    Write("templates/B.json", R"({"root": {"children": [{"template": "A"}]}})");
    Write("templates/T.json", kTemplateT);
    Write("scenes/bad.json", R"({"objects": [{"template": "T"}, {"template": "A"}]})");
    Write("scenes/good.json", R"({"objects": [{"template": "T", "name": "T1"}, {"template": "T", "name": "T2"}]})");
    ASSERT_TRUE(UseBuildList({"scenes/bad.json", "scenes/good.json"}));
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow(0, &error));
    // Asking for either half of the cycle directly must give nothing as well, so no partly built
    // template is handed out.
    EXPECT_FALSE(content->GetTemplate("A"));
    EXPECT_FALSE(content->GetTemplate("B"));
    ASSERT_TRUE(engine->LoadSceneNow(1, &error)) << error;
    EXPECT_NE(Get<Probe>("T1"), nullptr);
    EXPECT_NE(Get<Probe>("T2"), nullptr);
    // One entry each for T1 and T2. A third would mean that the copy of T in the refused scene had
    // woken.
    EXPECT_EQ(AwakeLog().size(), 2u);
}

// A deferred load has no caller waiting for an error string, so the log is where the message has
// to appear.
TEST_F(BadContentTest, ADeferredLoadThatIsRefusedLogsTheMessageAndKeepsPlaying) {
    Write("scenes/good.json", kGood);
    Write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(UseBuildList({"scenes/good.json", "scenes/bad.json"}));
    ASSERT_TRUE(engine->LoadSceneNow(0));
    // The capture must exist before the step that carries out the load, or the message would be
    // missed.
    LogCapture log;
    // The error is expected, so it is kept out of the test output; the echo is switched back on
    // before the checks, so a failing check cannot leave it off.
    Log::SetEchoToStderr(false);
    // This only requests the load; the refusal comes in the next Step.
    engine->LoadScene(1);
    engine->Step(0.02f);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains("scene 1 not loaded: " + File("scenes/bad.json") +
                             ": /objects/0/components/0/type: unknown component type 'Nope'"));
    EXPECT_NE(Find("Good"), nullptr);
    // A further step after the refusal shows that the old scene still runs: its Probe has been
    // started.
    engine->Step(0.02f);
    EXPECT_TRUE(Get<Probe>("Good")->started());
}

}  // namespace
}  // namespace easel::test

namespace easel::test {
namespace {

// Two separate limits are tested, one on the depth of the object tree and one on the depth of the
// JSON itself. Each file is built to run into just one of them.
TEST_F(BadContentTest, TreesNestedTooDeepAreRefusedNotOverflowed) {
    // 200 levels of children: the object tree is refused at its 129th level.
    std::string deep = R"({"objects": [)";
    // Each level opens an object and its children array, two JSON levels. With the outer object
    // and the objects array that makes 2 + 2 * 200 = 402, under the parser's 512, so the parser
    // accepts the file and the object limit has to catch it.
    for (int i = 0; i < 200; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 200; ++i) deep += "]}";
    deep += "]}";
    Write("scenes/deep.json", deep);
    // 10,000 nested arrays: refused by the parser.
    Write("scenes/deeper.json", R"({"objects": )" + std::string(10000, '[') + std::string(10000, ']') + "}");
    ASSERT_TRUE(UseBuildList({"scenes/deep.json", "scenes/deeper.json"}));
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow(0, &error));
    std::string at = "/objects/0";
    // /objects/0 is the first level, so 128 further steps down lead to the 129th, the first one
    // over the limit.
    for (int i = 0; i < 128; ++i) at += "/children/0";
    EXPECT_EQ(error, File("scenes/deep.json") + ": " + at + ": objects are nested more than 128 deep");
    EXPECT_FALSE(engine->LoadSceneNow(1, &error));
    // This message has no JSON pointer, as the parser gives up before there are any objects to
    // point into.
    EXPECT_EQ(error, File("scenes/deeper.json") + ": malformed JSON: nested deeper than 512 levels");
    EXPECT_TRUE(AwakeLog().empty());
}

}  // namespace
}  // namespace easel::test
