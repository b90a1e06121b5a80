// The build list: its file, its refusals, and loading scenes by build index through the engine.
#include <gtest/gtest.h>

#include "tests/data/ContentFixture.h"

namespace easel::test {
namespace {

// Writes small JSON files into the fixture's content folder, has `content` or `engine` read them,
// and checks the exact error text or the scene that results. The refusal cases stop at
// `LoadBuildList`; the index test goes on through `UseBuildList` and the engine, where a scene's
// position in the list is its build index. `Probe` components carry labels and count their own
// destruction, which shows what survives a load. The check of the whole folder uses the awake log
// to show that no component woke.
class BuildListTest : public ContentFixture {};

// The search resumes after the inserted text, so a `to` that contains `from` cannot be matched
// again and loop for ever. `from` must not be empty: an empty string matches at each position and
// the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

TEST_F(BuildListTest, RefusedBuildListsNameTheProblem) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no build.json at all
        // The expected start of the error. `{dir}` stands for the content folder, whose path is
        // known only at run time.
        const char* message;
    };
    // Paths in the messages are JSON pointers with array indices from 0, so `/scenes/1` is the
    // second entry. The malformed text is 12 characters long, hence an error at column 13, just
    // past its end.
    const Case cases[] = {
        {"Missing", nullptr, "{dir}/build.json: cannot read the file"},
        {"Malformed", R"({"scenes": [)", "{dir}/build.json: malformed JSON: parse error at line 1, column 13"},
        {"NotAnObject", R"(["scenes/a.json"])", "{dir}/build.json: /: expected {\"scenes\": [scene files]}, got an array"},
        {"UnknownKey", R"({"scenes": ["scenes/a.json"], "boot": 0})",
         "{dir}/build.json: /boot: unknown key 'boot' (the build list has scenes)"},
        {"Empty", R"({"scenes": []})", "{dir}/build.json: /scenes: expected a non-empty array of scene files, got an array"},
        {"NotAName", R"({"scenes": ["scenes/a.json", 3]})",
         "{dir}/build.json: /scenes/1: expected a scene file name, got an integer"},
        {"OutsideTheFolder", R"({"scenes": ["../a.json"]})",
         "{dir}/build.json: /scenes/0: '../a.json' is not a path inside the content folder"},
        {"Absolute", R"({"scenes": ["/etc/passwd"]})",
         "{dir}/build.json: /scenes/0: '/etc/passwd' is not a path inside the content folder"},
        {"NoSuchScene", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})",
         "{dir}/build.json: /scenes/1: no scene file {dir}/scenes/b.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.name);
        // The first scene exists in every case, so a row fails for its own reason. NoSuchScene,
        // for example, has to get past entry 0 to complain about entry 1.
        Write("scenes/a.json", R"({"objects": []})");
        if (c.text) Write("build.json", c.text);
        std::string error;
        EXPECT_FALSE(content->LoadBuildList(&error));
        const std::string want = Replace(c.message, "{dir}", dir);
        // `rfind` with position 0 can match only at the start, which makes this a starts-with
        // test; whatever the parser adds after the expected text is left open.
        EXPECT_EQ(error.rfind(want, 0), 0u) << error;
        // A refusal is total: NotAName and NoSuchScene have a good first entry, and even that one
        // is not kept.
        EXPECT_TRUE(content->buildList().empty());
    }
}

TEST_F(BuildListTest, ScenesLoadByBuildIndexAndUnloadTheirPredecessor) {
    // The scene files are written before the list, because a listed file that does not exist is
    // refused.
    Write("scenes/boot.json", R"({"objects": [
        {"name": "Boot", "components": [{"type": "TestProbe", "fields": {"label": "boot"}}]},
        {"name": "Keeper", "components": [{"type": "TestProbe", "fields": {"label": "keeper"}}]}]})");
    Write("scenes/level1.json", R"({"objects": [{"name": "Level1", "components": [{"type": "TestProbe", "fields": {"label": "one"}}]}]})");
    Write("scenes/level2.json", R"({"name": "Second level", "objects": [{"name": "Level2"}]})");
    ASSERT_TRUE(UseBuildList({"scenes/boot.json", "scenes/level1.json", "scenes/level2.json"}));
    EXPECT_EQ(content->buildList(), (std::vector<std::string>{"scenes/boot.json", "scenes/level1.json", "scenes/level2.json"}));
    EXPECT_EQ(engine->sceneCountInBuildList(), 3);

    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(0, &error)) << error;
    EXPECT_EQ(engine->activeScene().buildIndex(), 0);
    EXPECT_EQ(engine->activeScene().name(), "boot");  // the file's name, as the file names no other
    Probe* boot = Get<Probe>("Boot");
    Probe* keeper = Get<Probe>("Keeper");
    engine->DontDestroyOnLoad(keeper->gameObject());
    // A `Ref` can be asked later whether its object still exists; the raw `boot` pointer must not
    // be used once the scene is gone.
    Ref<Probe> bootRef(boot);

    engine->LoadScene(1);  // at the end of the frame
    engine->Step(0.02f);
    EXPECT_EQ(engine->activeScene().buildIndex(), 1);
    EXPECT_NE(Find("Level1"), nullptr);
    EXPECT_FALSE(bootRef);  // the boot scene's objects are gone
    // Two probes are alive at this point, the keeper's and Level1's, and the search has to return
    // the one in the loaded scene.
    EXPECT_EQ(engine->FindObjectOfType<Probe>(), Get<Probe>("Level1"));
    EXPECT_EQ(keeper->destroyCalls, 0);  // kept across the load
    EXPECT_EQ(keeper->label, "keeper");

    // Loading the same index again builds a fresh copy.
    Ref<Probe> one(Get<Probe>("Level1"));
    ASSERT_TRUE(engine->LoadSceneNow(1, &error)) << error;
    EXPECT_FALSE(one);
    EXPECT_NE(Get<Probe>("Level1"), nullptr);

    ASSERT_TRUE(engine->LoadSceneNow(2, &error)) << error;
    EXPECT_EQ(engine->activeScene().name(), "Second level");
    // With three scenes the valid indices are 0 to 2. A refused index leaves the active scene in
    // place, as the next check shows.
    EXPECT_FALSE(engine->LoadSceneNow(3, &error));
    EXPECT_EQ(engine->activeScene().buildIndex(), 2);
}

TEST_F(BuildListTest, EveryFileOfAFolderCanBeCheckedWithoutWakingAnything) {
    Write("assets/Wallet.json", R"({"type": "TestAsset", "fields": {"coins": 3}})");
    Write("templates/T.json", R"({"root": {"components": [{"type": "TestProbe"}]}})");
    // The scene reaches the template through T and the asset through Wallet, so the check has to
    // resolve names across all three folders to pass.
    Write("scenes/a.json", R"({"objects": [{"template": "T"}, {"name": "B", "components": [{"type": "TestProbe", "fields": {"data": "Wallet"}}]}]})");
    ASSERT_TRUE(UseBuildList({"scenes/a.json"}));
    std::string error;
    EXPECT_TRUE(content->CheckAll(&error)) << error;
    EXPECT_TRUE(AwakeLog().empty());
    EXPECT_FALSE(content->GetTemplate("Ghost", &error));
    EXPECT_EQ(error, "no template named 'Ghost' (no file " + File("templates/Ghost.json") + ")");
    EXPECT_EQ(content->GetAsset("Ghost", &error), nullptr);
    EXPECT_EQ(error, "no data asset named 'Ghost' (no file " + File("assets/Ghost.json") + ")");
    // A name that leaves the folder is turned down as a name: unlike Ghost's, the message mentions
    // no file.
    EXPECT_EQ(content->GetAsset("../x", &error), nullptr);
    EXPECT_EQ(error, "'../x' is not a data asset name");
    // No scene uses this template, so finding its bad type shows that the check covers the folder
    // and not just what the build list reaches.
    Write("templates/Broken.json", R"({"root": {"components": [{"type": "Nope"}]}})");
    EXPECT_FALSE(content->CheckAll(&error));
    EXPECT_EQ(error, File("templates/Broken.json") + ": /root/components/0/type: unknown component type 'Nope'");
    EXPECT_TRUE(AwakeLog().empty());
}

}  // namespace
}  // namespace easel::test
