// The content folder of the game: every file loads, and the sample scene runs.
#include <gtest/gtest.h>

#include "platform/data/ContentFolder.h"
#include "platform/core/Engine.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "player/CameraFollow.h"
#include "tests/support/TestPaths.h"

namespace easel::test {
namespace {

// Runs the content folder of the source tree through ContentFolder and Engine, with no fixture in
// between. The first test loads the build list, checks the whole folder and fetches one template
// by name. The second builds the sample scene through a build-list callback, compares three
// instances of a crate with their overrides, then steps the engine to see their animations move.
// Each test makes its own Engine and ContentFolder, so neither depends on what the other loaded.
// The expected names, colours and texts are written in the content files, so a change there has to
// be matched here.
const std::string kContent = easel::test::SourcePath("content");

TEST(SampleContent, EveryFileOfTheContentFolderLoads) {
    Engine engine;
    ContentFolder content(engine, kContent);
    std::string error;
    ASSERT_TRUE(content.LoadBuildList(&error)) << error;
    EXPECT_TRUE(content.CheckAll(&error)) << error;
    ASSERT_TRUE(content.GetTemplate("SampleCrate", &error)) << error;
}

TEST(SampleContent, TheSampleSceneLoadsAndRunsAFewFrames) {
    Engine engine;
    ContentFolder content(engine, kContent);
    // The list holds one scene, so the callback can ignore the index it is given. It captures
    // content by reference, so content has to be alive whenever a scene is loaded.
    engine.SetBuildList(1, [&](int, Scene& into, std::string& error) {
        return content.BuildSceneFile("scenes/sample.json", into, error);
    });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;

    GameObject* cratesObject = engine.activeScene().Find("Crates");
    ASSERT_NE(cratesObject, nullptr);
    Transform* crates = &cratesObject->transform();
    ASSERT_EQ(crates->childCount(), 3);
    GameObject& left = crates->GetChild(0)->gameObject();
    GameObject& middle = crates->GetChild(1)->gameObject();
    GameObject& right = crates->GetChild(2)->gameObject();
    EXPECT_EQ(left.name, "Left");
    EXPECT_EQ(middle.name, "Middle");
    EXPECT_EQ(right.name, "Right");

    // Overrides reached the instances; the untouched one keeps the template's values.
    auto lidColour = [](GameObject& crate) {
        return crate.transform().Find("Lid")->gameObject().GetComponent<MeshRenderer>()->materials().at(0).color;
    };
    EXPECT_EQ(lidColour(middle), (Color{60 / 255.0f, 120 / 255.0f, 216 / 255.0f, 1}));
    EXPECT_EQ(lidColour(left), (Color{140 / 255.0f, 90 / 255.0f, 50 / 255.0f, 1}));
    EXPECT_FALSE(right.transform().Find("Lid")->gameObject().activeSelf());
    EXPECT_EQ(middle.transform().Find("Label")->gameObject().GetComponent<WorldText>()->text, "blue lid");
    EXPECT_EQ(left.transform().Find("Label")->gameObject().GetComponent<WorldText>()->text, "crate");
    EXPECT_EQ(right.GetComponent<ClipAnimation>()->preset, "bounce");

    // The camera follows the middle crate, a reference into a template instance.
    GameObject* camera = engine.activeScene().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    auto* follow = camera->GetComponent<game::CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->Target.get(), &middle.transform());

    // Both values are read before the first step; the 30 steps of 1/60 s then cover half a second.
    // Only a difference is asked for, so a clip that is back at its starting value at exactly that
    // moment would fail here although it plays.
    const float leftTurnBefore = left.transform().localEulerAngles().y;
    const float rightHeightBefore = right.transform().localPosition().y;
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(left.GetComponent<ClipAnimation>()->isPlaying());
    EXPECT_NE(left.transform().localEulerAngles().y, leftTurnBefore);  // spinning
    EXPECT_NE(right.transform().localPosition().y, rightHeightBefore);   // bouncing
    EXPECT_EQ(engine.time().frameCount, 30);
}

}  // namespace
}  // namespace easel::test
