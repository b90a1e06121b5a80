// A clip animation finds its targets by path when it starts and again only when the hierarchy
// under it changes: a target moved away or removed is left alone (and nothing dangles), a new
// object put under the path is animated.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/render/ClipAnimation.h"

namespace easel::test {
namespace {

struct ClipTargets : ::testing::Test {
    Engine engine;
    GameObject* sign = engine.activeScene().CreateObject("sign");
    GameObject* look = engine.activeScene().CreateObject("look", &sign->transform());
    GameObject* badge = nullptr;
    ClipAnimation* anim = nullptr;

    ClipTargets() {
        engine.activeScene().CreateObject("badge", &engine.activeScene().CreateObject("other")->transform());
        badge = engine.activeScene().CreateObject("badge", &look->transform());
        anim = sign->AddComponent<ClipAnimation>();
        AnimationClip clip;
        clip.name = "hold";
        clip.loop = true;
        ClipTrack track;
        track.path = "look/badge";
        track.relative = false;
        track.keys = {{0, Vec3(2)}, {1, Vec3(2)}};
        clip.tracks.push_back(track);
        anim->clips.push_back(clip);
        anim->Play();
    }
    void Frame() { engine.Step(0.05f); }
};

TEST_F(ClipTargets, FollowsTheHierarchyWhenItChanges) {
    Frame();
    EXPECT_EQ(badge->transform().localScale(), Vec3(2));

    // Moved out from under the path: the clip no longer reaches it.
    badge->transform().SetParent(nullptr, false);
    badge->transform().SetLocalScale(Vec3(1));
    Frame();
    EXPECT_EQ(badge->transform().localScale(), Vec3(1));

    // A new object at the path is found and animated.
    GameObject* fresh = engine.activeScene().CreateObject("badge", &look->transform());
    Frame();
    EXPECT_EQ(fresh->transform().localScale(), Vec3(2));
    EXPECT_EQ(badge->transform().localScale(), Vec3(1));

    // Put back in front of the newer one (the first of a name is the one a path names).
    badge->transform().SetParent(&look->transform(), false);
    badge->transform().SetAsFirstSibling();
    fresh->transform().SetLocalScale(Vec3(1));
    Frame();
    EXPECT_EQ(badge->transform().localScale(), Vec3(2));
    EXPECT_EQ(fresh->transform().localScale(), Vec3(1));
}

TEST_F(ClipTargets, RemovedTargetReadsNoneUntilAnotherTakesItsPlace) {
    Frame();
    Destroy(badge);
    Frame();  // removed at the end of this frame
    Frame();  // the clip plays on with nothing to move (the sanitizer build sees any dangling use)
    EXPECT_TRUE(anim->isPlaying());

    // Removing a parent of the path works the same way.
    Destroy(look);
    Frame();
    Frame();
    GameObject* again = engine.activeScene().CreateObject("look", &sign->transform());
    GameObject* fresh = engine.activeScene().CreateObject("badge", &again->transform());
    Frame();
    EXPECT_EQ(fresh->transform().localScale(), Vec3(2));
}

TEST(TransformHierarchyVersion, GrowsOnStructureBelowAndNotOnMoves) {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", &root->transform());
    GameObject* other = scene.CreateObject("other");
    auto version = [&] { return root->transform().hierarchyVersion(); };

    std::uint64_t before = version();
    mid->transform().SetLocalPosition({1, 2, 3});
    root->transform().SetLocalScale(Vec3(2));
    EXPECT_EQ(version(), before) << "moves are not structure";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    GameObject* leaf = nullptr;
    const Change changes[] = {
        {"child made two levels down", [&] { leaf = scene.CreateObject("leaf", &mid->transform()); }},
        {"sibling order changed below", [&] { scene.CreateObject("leaf2", &mid->transform())->transform().SetAsFirstSibling(); }},
        {"grandchild moved out", [&] { leaf->transform().SetParent(&other->transform()); }},
        {"object moved in from elsewhere", [&] { other->transform().SetParent(&mid->transform()); }},
        {"child removed", [&] {
             Destroy(mid);
             engine.Step(0.02f);
         }},
    };
    for (const Change& c : changes) {
        before = version();
        c.apply();
        EXPECT_GT(version(), before) << c.what;
    }
}

}  // namespace
}  // namespace easel::test
