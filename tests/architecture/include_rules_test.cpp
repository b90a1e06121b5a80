// The layer order holds in the source tree, and the check itself catches what it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/architecture/IncludeRules.h"

namespace easel::test {
namespace {

namespace fs = std::filesystem;

// Gives one line per violation, in file:line form, so that a failed count shows which includes
// were found.
std::string Describe(const std::vector<IncludeViolation>& v) {
    std::string s;
    for (const IncludeViolation& x : v)
        s += x.file + ":" + std::to_string(x.line) + " includes \"" + x.included + "\": " + x.message + "\n";
    return s;
}

TEST(LayerOrder, SourceTreeFollowsIt) {
    const auto violations = CheckIncludes(EASEL_SOURCE_DIR, LayerRules());
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// A small tree with one file per case: the check must name exactly the bad lines.
class IncludeCheck : public ::testing::Test {
protected:
    // One folder per test: ctest runs the tests of this file side by side.
    fs::path root;
    // The tree is cleared before the test as well as after it, because a run that was cut short
    // leaves its files behind and they would be scanned too.
    void SetUp() override {
        root = fs::path(EASEL_BINARY_DIR) / "include_check_fixture" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of its statement, so the text is on disk before
    // CheckIncludes reads it.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

TEST_F(IncludeCheck, NamesEveryIncludeAgainstTheOrder) {
    Write("platform/core/Thing.h", "#pragma once\n#include <vector>\n#include \"platform/core/Other.h\"\n");
    Write("platform/core/Back.cpp", "#include \"platform/core/Thing.h\"\n\n  #  include \"platform/render/Camera.h\"\n");
    Write("platform/physics/Query.cpp", "#include \"platform/data/Fields.h\"\n#include \"platform/render/Camera.h\"\n");
    Write("platform/ui/Button.h", "#include \"platform/render/BoundArgument.h\"\n");
    Write("services/Ads.cpp", "#include \"platform/clients/Services.h\"\n#include \"shell/Keys.h\"\n");
    Write("unlocks/Stand.cpp", "#include \"player/Player.h\"\n#include \"products/Assistant.h\"\n");
    Write("player/Wallet.cpp", "#include \"frontend/Window.h\"\n#include \"stb_image.h\"\n");
    Write("tests/any/x_test.cpp", "#include \"frontend/Window.h\"\n");
    const auto v = CheckIncludes(root, LayerRules());

    struct Expected {
        const char* file;
        int line;
        const char* included;
    };
    // Listed in sorted path order, as CheckIncludes returns them, not in the order the files were
    // written.
    const Expected expected[] = {
        {"platform/core/Back.cpp", 3, "platform/render/Camera.h"},
        {"platform/physics/Query.cpp", 2, "platform/render/Camera.h"},
        {"player/Wallet.cpp", 1, "frontend/Window.h"},
        {"services/Ads.cpp", 2, "shell/Keys.h"},
        {"unlocks/Stand.cpp", 2, "products/Assistant.h"},
    };
    // Must stop the test on a wrong count, since the loop indexes both lists with the same i.
    ASSERT_EQ(v.size(), std::size(expected)) << Describe(v);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].file, expected[i].file);
        EXPECT_EQ(v[i].line, expected[i].line) << v[i].file;
        EXPECT_EQ(v[i].included, expected[i].included) << v[i].file;
    }
    // The rule of platform/core lists no folders, and an empty list is worded as "nothing else".
    EXPECT_NE(v[0].message.find("platform/core may use only nothing else"), std::string::npos) << v[0].message;
}

// Pile.cpp may include the open header but not Looks.h, which lies in the same folder. Hint.cpp is
// refused the open header because it is in a platform room. ShelfParent.h is refused to
// TutorialManager.h by that header's own rule, yet allowed to TutorialManager.cpp, which follows
// the tutorial row.
TEST_F(IncludeCheck, GuideSingletonIsOpenToTheGameButMustNotReachUp) {
    Write("products/Pile.cpp", "#include \"tutorial/TutorialManager.h\"\n#include \"tutorial/Looks.h\"\n");
    Write("platform/render/Hint.cpp", "#include \"tutorial/TutorialManager.h\"\n");
    Write("tutorial/TutorialManager.h", "#include \"shell/TutorialDataSO.h\"\n#include \"products/ShelfParent.h\"\n");
    Write("tutorial/TutorialManager.cpp", "#include \"products/ShelfParent.h\"\n");
    const auto v = CheckIncludes(root, LayerRules());
    ASSERT_EQ(v.size(), 3u) << Describe(v);
    EXPECT_EQ(v[0].file, "platform/render/Hint.cpp");
    EXPECT_EQ(v[1].file, "products/Pile.cpp");
    EXPECT_EQ(v[1].included, "tutorial/Looks.h");
    EXPECT_EQ(v[2].file, "tutorial/TutorialManager.h");
    EXPECT_EQ(v[2].included, "products/ShelfParent.h");
}

TEST_F(IncludeCheck, KnownBackEdgeIsToleratedOnlyWhereListed) {
    Write("products/StackBox.cpp", "#include \"drawing/DrawLine.h\"\n");
    Write("products/Shelf.cpp", "#include \"drawing/DrawLine.h\"\n");
    // A copy, so that the added edge does not reach the shared table. The edge names a file and a
    // target together, which is why the same include in Shelf.cpp is still reported.
    LayerOrder rules = LayerRules();
    rules.knownBackEdges.push_back({"products/StackBox.cpp", "drawing/DrawLine.h"});
    const auto v = CheckIncludes(root, rules);
    ASSERT_EQ(v.size(), 1u) << Describe(v);
    EXPECT_EQ(v[0].file, "products/Shelf.cpp");
}

// The included header would be allowed anywhere in the game; the one report is for the room
// itself, which has no row.
TEST_F(IncludeCheck, PlatformRoomOutsideTheOrderIsReported) {
    Write("platform/sound/Mixer.cpp", "#include \"platform/core/Log.h\"\n");
    const auto v = CheckIncludes(root, LayerRules());
    ASSERT_EQ(v.size(), 1u) << Describe(v);
    EXPECT_EQ(v[0].file, "platform/sound/Mixer.cpp");
}

}  // namespace
}  // namespace easel::test
