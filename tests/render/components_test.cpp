/*
 * Drives the render components through a real Engine: objects are built in its active scene,
 * changed directly or by stepping the clock, and read back through their public state. The camera
 * fixture puts one tagged camera above the floor of a 540 x 1170 screen, and many expected numbers
 * follow from that pose. The clock fixture only steps the engine, so its expected values come from
 * adding up the step lengths since a Play call. The mesh and gradient cases need no engine,
 * because they compare returned data with tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/Gradient.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/WorldText.h"

namespace easel::test {
namespace {

// Compares each component with an absolute tolerance, so the vectors as a whole may lie up to eps
// times the square root of 3 apart. The checks are non-fatal: a loop goes on to its next case, and
// `what` tells which one differed.
void ExpectVec(Vec3 a, Vec3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The engine is declared first because the constructor body builds the camera in its scene. `cam`
// is only borrowed from that scene, so it must not be used once a test has destroyed its object
// and stepped.
struct CameraTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    CameraTest() {
        // The tests write this size out as plain numbers: 270 and 585 are the centre, 1170 the top
        // edge and the divisor for shares of the height. Change it here and those must follow.
        engine.input().screenSize = {540, 1170};
        GameObject* g = engine.activeScene().CreateObject("Main Camera");
        g->tag = "MainCamera";
        g->transform().SetPosition({0, 10, -8});
        g->transform().SetEulerAngles({50, 0, 0});  // looking down at the floor ahead
        cam = g->AddComponent<Camera>();
        cam->fieldOfView = 71;
    }
};

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    GameObject* other = engine.activeScene().CreateObject("Other");
    // A second enabled camera is present from the start, so a null result below shows that the
    // lookup does not fall back to just any camera.
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << untagged << " is not tagged";
    cam->SetEnabled(true);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), cam);
    other->tag = "MainCamera";  // the tag is read at the lookup
    EXPECT_EQ(Camera::main(), cam) << "two qualify: the one made first";
    // Destroying only takes effect during a step, so the lookup is repeated after one. The
    // object's address is taken through `cam` beforehand, while it is still valid.
    engine.Destroy(&cam->gameObject());
    engine.Step(1.0f / 60);
    EXPECT_EQ(Camera::main(), untagged) << "a destroyed camera is not found";
}

TEST(MainLookupTest, ActiveSceneBeforeThePersistentOneAndAcrossLoads) {
    Engine engine;
    // Both cameras carry the tag, so the scene they live in is the one thing left to decide
    // between them.
    auto makeCamera = [](Scene& s, const char* name) {
        GameObject* g = s.CreateObject(name);
        g->tag = "MainCamera";
        return g->AddComponent<Camera>();
    };
    // The persistent camera is made first on purpose. A lookup that went by age alone would keep
    // returning it after the level's camera appears.
    Camera* kept = makeCamera(engine.activeScene(), "Kept");
    Light* keptSun = kept->gameObject().AddComponent<Light>();
    engine.DontDestroyOnLoad(kept->gameObject());
    EXPECT_EQ(Camera::main(), kept);
    EXPECT_EQ(Light::main(), keptSun);
    Camera* level = makeCamera(engine.activeScene(), "Level");
    // The sun's object has no tag: unlike a camera, a light is found without one.
    Light* sun = engine.activeScene().CreateObject("Sun")->AddComponent<Light>();
    EXPECT_EQ(Camera::main(), level) << "the active scene's camera first, though made later";
    EXPECT_EQ(Light::main(), sun);
    // The loader leaves the new scene empty and reports success, so only what was moved out of the
    // active scene can still be found. The check is fatal because the lookups after it mean
    // nothing if the old scene is still there.
    ASSERT_TRUE(engine.ReplaceScene(-1, [](Scene&, std::string&) { return true; }));
    EXPECT_EQ(Camera::main(), kept) << "the level's camera went with its scene";
    EXPECT_EQ(Light::main(), keptSun);
    // No other light is left at this point, so turning this one off must give null and not some
    // remembered light.
    keptSun->SetEnabled(false);
    EXPECT_EQ(Light::main(), nullptr);
}

TEST_F(CameraTest, ScreenAndWorldConversionsAgree) {
    // The centre, two opposite corners and an inner point, each at another depth: a conversion
    // that is right only on the axis or only at one distance does not get through.
    const Vec3 screens[] = {{270, 585, 5}, {0, 0, 12}, {540, 1170, 3}, {100, 900, 20}};
    for (Vec3 s : screens) {
        const Vec3 w = cam->ScreenToWorldPoint(s);
        // x and y are pixels of up to 1170, where float rounding is coarser than for unit vectors,
        // hence the wider tolerance than for the directions below.
        ExpectVec(cam->WorldToScreenPoint(w), s, 2e-3f, "round trip");
        const Ray r = cam->ScreenPointToRay({s.x, s.y});
        // Measured from the ray's own origin, so the check holds wherever along the line of sight
        // the ray is made to start.
        const Vec3 along = glm::normalize(w - r.origin);
        ExpectVec(along, r.direction, 1e-4f, "ray through the point");
    }
    // The screen centre looks along forward; the top edge is half the field of view above it.
    ExpectVec(cam->ScreenPointToRay({270, 585}).direction, cam->transform().forward(), 1e-5f, "centre");
    // Screen y grows upwards, so 1170 is the top edge and 270 keeps the ray in the middle column.
    const Vec3 top = cam->ScreenPointToRay({270, 1170}).direction;
    // The field of view is the full vertical angle: the dot product of two unit vectors gives the
    // cosine, and the angle has to come out at 71 / 2 = 35.5 degrees.
    EXPECT_NEAR(std::acos(glm::dot(top, cam->transform().forward())) * math::kRad2Deg, 71 / 2.0f, 1e-2f);
    // A point of the floor in front of the camera lies in the lower or upper half as expected.
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 4}).y, cam->WorldToScreenPoint({0, 0, 0}).y);
    // The camera stands at x = 0 and is only pitched, not yawed, so a negative world x must fall
    // left of the middle column.
    EXPECT_LT(cam->WorldToScreenPoint({-2, 0, 2}).x, 270);
}

TEST_F(CameraTest, WiderWindowShowsMoreSideways) {
    const Vec3 p{3, 0, 2};
    // Dividing by the width gives a share in which 0.5 is the centre. The point is about 14.1 in
    // front of the camera and lands some 175 pixels right of the centre: 0.5 + 175 / 540 is about
    // 0.82. With the height unchanged the same 175 pixels give 0.5 + 175 / 1170, about 0.65.
    const float narrow = cam->WorldToScreenPoint(p).x / 540;
    engine.input().screenSize = {1170, 1170};
    const float wide = cam->WorldToScreenPoint(p).x / 1170;
    EXPECT_GT(narrow, wide) << "the same point sits nearer the centre of a wider window";
}

// A label that asks for a least height on the screen grows only while it would be drawn
// smaller, exactly to that height, and never past its cap: near the camera, behind it, or
// without the rule it keeps its authored size.
TEST_F(CameraTest, WorldTextGrowsToItsLeastScreenHeightWithinItsCap) {
    GameObject* g = engine.activeScene().CreateObject("Price");
    WorldText* text = g->AddComponent<WorldText>();
    text->fontSize = 0.5f;
    text->faceCamera = true;
    text->minScreenHeight = 0.02f;
    text->maxGrowth = 2.5f;
    const Vec3 fwd = cam->transform().forward(), up = cam->transform().up();
    // One line's height on the screen, as a share of the screen's height, measured the way a
    // player sees it: through the camera's own conversion to pixels.
    const auto shareOnScreen = [&](float size) {
        const Vec3 p = g->transform().position();
        // The ends are moved along the camera's up, not the world's, because the label faces the
        // camera. Both ends then have the same depth, and the length shrinks simply with distance.
        const Vec3 a = cam->WorldToScreenPoint(p - up * (0.5f * size)), b = cam->WorldToScreenPoint(p + up * (0.5f * size));
        return glm::length(Vec2(b) - Vec2(a)) / 1170;
    };
    struct Case {
        float depth;
        const char* what;
    };
    // At 71 degrees a 0.5 m line spans 2 % of the screen at about 17.5 m.
    for (const Case c : {Case{5, "near: authored"}, Case{17, "just nearer than the threshold"}, Case{25, "far: grown to 2 %"},
                         Case{60, "very far: capped"}}) {
        SCOPED_TRACE(c.what);
        g->transform().SetPosition(cam->transform().position() + fwd * c.depth);
        const float authoredShare = shareOnScreen(0.5f);
        const float drawn = text->DrawnSize(*cam);
        // The needed growth is the wanted share divided by the authored one, held between 1 and
        // the cap. At 25 m the line covers about 1.4 %, so it grows about 1.43 times to 0.71; at
        // 60 m it covers about 0.58 % and would need 3.4 times, so it stops at 2.5 times, 1.25.
        EXPECT_NEAR(drawn, 0.5f * std::clamp(0.02f / authoredShare, 1.0f, 2.5f), 1e-3f);
        EXPECT_GE(drawn, 0.5f);
        EXPECT_LE(drawn, 0.5f * 2.5f + 1e-4f);
        // Holds only where growth is needed and the cap is not reached, which among these depths
        // is 25 m. At 60 m even the capped size covers just about 1.5 %, so an exact 2 % cannot be
        // asked for there.
        if (authoredShare < 0.02f && authoredShare * 2.5f > 0.02f) {
            EXPECT_NEAR(shareOnScreen(drawn), 0.02f, 2e-4f) << "grown to exactly the least height";
        }
    }
    g->transform().SetPosition(cam->transform().position() - fwd * 30.0f);
    EXPECT_FLOAT_EQ(text->DrawnSize(*cam), 0.5f) << "behind the camera";
    g->transform().SetPosition(cam->transform().position() + fwd * 60.0f);
    g->transform().SetLocalScale(Vec3(2));
    EXPECT_NEAR(text->DrawnSize(*cam), 1.0f * std::clamp(0.02f / shareOnScreen(1.0f), 1.0f, 2.5f), 1e-3f) << "the object's scale counts";
    text->maxGrowth = 100;
    EXPECT_LE(text->DrawnSize(*cam), 1.0f * 4 + 1e-4f) << "a cap beyond 4 is held at 4";
    text->minScreenHeight = 0;
    EXPECT_FLOAT_EQ(text->DrawnSize(*cam), 1.0f) << "without the rule";
    text->minScreenHeight = 0.02f;
    text->maxGrowth = 0.5f;
    EXPECT_FLOAT_EQ(text->DrawnSize(*cam), 1.0f) << "a cap below 1 never shrinks the text";
}

// A grown label by the screen's edge moves in just far enough to be whole on the screen; one
// already whole, one whose middle is off the screen, and one wider than the screen stay put.
TEST(WorldTextTest, InwardShiftKeepsALabelWholeOnTheScreen) {
    // The two edges are given with the screen running from -1 to 1, and the 0.01 passed below is a
    // margin kept free at the edge. An edge at 1.2 must come back to 0.99, a shift of -0.21; one
    // at -1.1 must go to -0.99, a shift of 0.11. The edges may come in either order. From 0.9 to
    // 1.5 the middle is 1.2, already outside, and 3 is wider than the whole range of 2, so neither
    // is moved.
    struct Case {
        float lo, hi, shift;
        const char* what;
    };
    const Case cases[] = {
        {-0.5f, 0.5f, 0, "whole"},
        {0.7f, 1.2f, -0.21f, "over the right edge"},
        {-1.1f, -0.7f, 0.11f, "over the left edge"},
        {1.2f, 0.7f, -0.21f, "read from the other side"},
        {0.9f, 1.5f, 0, "middle off the screen"},
        {-1.5f, 1.5f, 0, "wider than the screen"},
    };
    for (const Case& c : cases) EXPECT_NEAR(InwardShift(c.lo, c.hi, 0.01f), c.shift, 1e-5f) << c.what;
}

TEST(PrimitiveMeshTest, ShapesHaveTheDocumentedSizeAndOutwardNormals) {
    // Bounds are for an unscaled shape centred on the origin. `convex` also means that the origin
    // lies inside, which the outward check relies on; the flat plane and quad have no inside and
    // are left out of it.
    struct Case {
        PrimitiveMesh kind;
        Vec3 min, max;
        int submeshes;
        bool convex;
    } cases[] = {
        {PrimitiveMesh::Box, Vec3(-0.5f), Vec3(0.5f), 2, true},
        {PrimitiveMesh::RoundedBox, Vec3(-0.5f), Vec3(0.5f), 2, true},
        {PrimitiveMesh::Cylinder, Vec3(-0.5f), Vec3(0.5f), 2, true},
        {PrimitiveMesh::Sphere, Vec3(-0.5f), Vec3(0.5f), 1, true},
        {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 1, true},
        {PrimitiveMesh::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, 1, false},
        {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 1, false},
        {PrimitiveMesh::Cone, Vec3(-0.5f), Vec3(0.5f), 2, true},
    };
    for (const Case& c : cases) {
        const std::string name(PrimitiveMeshName(c.kind));
        const MeshData& m = GetPrimitiveMesh(c.kind);
        ExpectVec(m.boundsMin, c.min, 1e-4f, name + " min");
        ExpectVec(m.boundsMax, c.max, 1e-4f, name + " max");
        EXPECT_EQ(SubmeshCount(c.kind), c.submeshes) << name;
        for (auto& sub : m.submeshes) {
            ASSERT_FALSE(sub.empty()) << name;
            // Fatal, because the loop below reads three indices at a time and would run past the
            // end of a list that is not made of whole triangles.
            ASSERT_EQ(sub.size() % 3, 0u) << name;
            for (std::size_t i = 0; i < sub.size(); i += 3) {
                const Vec3 a = m.vertices[sub[i]].position, b = m.vertices[sub[i + 1]].position,
                           d = m.vertices[sub[i + 2]].position;
                // The cross product of two edges points to the side from which the corners run
                // counter-clockwise. Its length is twice the triangle's area, so a near-zero
                // length marks a triangle without a usable direction.
                const Vec3 n = glm::cross(b - a, d - a);
                if (glm::length(n) < 1e-6f) continue;  // slivers at the poles
                const Vec3 centre = (a + b + d) / 3.0f;
                // The sum is not normalised, since only the sign of its dot products is used.
                const Vec3 avgNormal = m.vertices[sub[i]].normal + m.vertices[sub[i + 1]].normal + m.vertices[sub[i + 2]].normal;
                // Counter-clockwise winding agrees with the normals; convex shapes face outwards.
                ASSERT_GT(glm::dot(n, avgNormal), 0) << name << " triangle " << i / 3;
                if (c.convex) {
                    // With the origin inside a convex shape, the vector from it to a triangle's
                    // centre points outwards, so the normal must not point against it. The small
                    // negative limit allows for rounding.
                    ASSERT_GE(glm::dot(avgNormal, centre), -1e-4f) << name << " triangle " << i / 3;
                }
            }
        }
        // For the other shapes the starting value differs from the expected one, so a parse that
        // reports success without writing its result is noticed.
        PrimitiveMesh parsed = PrimitiveMesh::Box;
        EXPECT_TRUE(ParsePrimitiveMesh(name, parsed));
        EXPECT_EQ(parsed, c.kind);
    }
}

TEST(PrimitiveMeshTest, DetailFollowsTheSizeOfWhatIsRounded) {
    struct Case {
        const char* what;
        PrimitiveMesh kind;
        Vec3 scale;  // the object's axes; unrotated, so the world half extent follows from them
        float pixelsPerUnit;
        MeshDetail want;
    };
    // The pixel figures are half extent times pixels per unit: a ball scaled by 0.4 has a half
    // extent of 0.2, and 0.2 * 100 = 20. For the arm the radius counts, 0.075 * 100 = 7.5, not its
    // length. The thin arm's radius is only 0.025 * 60 = 1.5 pixels, yet it keeps Low where a ball
    // of 1.5 goes down to Tiny.
    const Case cases[] = {
        {"ball, 20 px across half", PrimitiveMesh::Sphere, Vec3(0.4f), 100, MeshDetail::Medium},
        {"ball, 1.5 px", PrimitiveMesh::Sphere, Vec3(0.06f), 50, MeshDetail::Tiny},
        {"ball, 3 px", PrimitiveMesh::Sphere, Vec3(0.12f), 50, MeshDetail::Minimal},
        {"arm: long but thin, cut by its radius", PrimitiveMesh::Capsule, {0.15f, 0.32f, 0.15f}, 100, MeshDetail::Low},
        {"arm seen large", PrimitiveMesh::Capsule, {0.15f, 0.32f, 0.15f}, 1200, MeshDetail::Full},
        {"thin arm keeps round caps", PrimitiveMesh::Capsule, {0.05f, 0.4f, 0.05f}, 60, MeshDetail::Low},
        {"arm of 3 px in all", PrimitiveMesh::Capsule, {0.15f, 0.32f, 0.15f}, 9, MeshDetail::Minimal},
        {"flat wide rug", PrimitiveMesh::Cylinder, {4, 0.02f, 4}, 30, MeshDetail::Full},
        {"thin pole: flat caps, no round ends to keep", PrimitiveMesh::Cylinder, {0.05f, 3, 0.05f}, 100, MeshDetail::Minimal},
        {"rounded box by its size", PrimitiveMesh::RoundedBox, {0.56f, 0.62f, 0.36f}, 40, MeshDetail::Medium},
        {"box has one detail", PrimitiveMesh::Box, Vec3(0.01f), 10, MeshDetail::Full},
    };
    for (const Case& c : cases) {
        const MeshData& full = GetPrimitiveMesh(c.kind);
        // Half extents come from the mesh's own bounds, because the shapes differ: an unscaled
        // capsule reaches 1 up and down where a ball reaches 0.5.
        const Vec3 half = (full.boundsMax - full.boundsMin) * 0.5f * c.scale;
        EXPECT_EQ(DetailFor(c.kind, half, c.scale, c.pixelsPerUnit), c.want) << c.what;
    }
}

TEST(GradientTest, BlendsKeysAndHoldsTheEnds) {
    Gradient g;
    // The colour keys are handed over latest first, so they have to be put in order of time. Alpha
    // comes from the second list and not from the colours' own fourth value: at time 1 the blue
    // key says 1, but the result must be 0.
    g.SetKeys({{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}}, {{1, 0}, {0, 1}});
    struct Case {
        float t;
        Color c;
    } cases[] = {{-1, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}}, {0.25f, {0.75f, 0, 0.25f, 0.75f}}, {1, {0, 0, 1, 0}}, {2, {0, 0, 1, 0}}};
    // At 0.25 the blend is a quarter of the way from red to blue, giving 0.75 red and 0.25 blue,
    // while alpha has fallen from 1 to 0.75. Times of -1 and 2 lie outside the keys and take the
    // nearest end.
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.c.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.c.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.c.a, 1e-5f) << c.t;
    }
    EXPECT_EQ(Gradient().Evaluate(0.5f), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Gradient(Color{0.2f, 0.4f, 0.6f, 0.5f}).Evaluate(0.9f), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
}

TEST(LineRendererTest, LocalPointsFollowTheObject) {
    Engine engine;
    GameObject* g = engine.activeScene().CreateObject("line");
    auto* line = g->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    line->SetPositionCount(3);  // grows with a copy of the last point
    EXPECT_EQ(line->GetPosition(2), Vec3(1, 0, 0));
    g->transform().SetLocalPosition({0, 0, -0.03f});
    g->transform().SetLocalScale({2.1f, 2.1f, 2});
    const auto w = line->WorldPositions();
    ASSERT_EQ(w.size(), 3u);
    // Scale is applied before the move, and the move itself is not scaled: x is 1 * 2.1 and z is 0
    // * 2 - 0.03.
    ExpectVec(w[1], {2.1f, 0, -0.03f}, 1e-5f, "scaled point");
    line->useWorldSpace = true;
    // With world space on, the stored points are returned as they are, though the object is still
    // moved and scaled.
    EXPECT_EQ(line->WorldPositions()[1], Vec3(1, 0, 0));
    line->SetPosition(7, Vec3(5));  // outside the list: ignored
    EXPECT_EQ(line->positionCount(), 3);
}

struct ClockTest : ::testing::Test {
    Engine engine;
    // Steps the engine n times by dt, so n * dt seconds pass. Events and endings are noticed a
    // whole frame at a time, so a count is chosen to land clearly before or after the moment under
    // test.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// Writes down the calls it gets in order, so one comparison covers which events fired, how often
// and in what sequence.
struct EventSink : Behaviour {
    std::vector<std::string> calls;
    // The frame number is added so that a test can also tell in which frame the event arrived.
    void Done() { calls.push_back("Done@" + std::to_string(Time::frameCount())); }
    void Mark(int v) { calls.push_back("Mark" + std::to_string(v)); }
};
// Clip events name their operation as text, so the type and both operations must be in the
// registry before a clip plays. A namespace-level constant sees to that once for all the tests
// here.
const TypeRegistrar kRegisterSink([] {
    TypeRegistry::Register<EventSink>("EventSink");
    TypeRegistry::Operation<EventSink>("Done", &EventSink::Done);
    TypeRegistry::Operation<EventSink>("Mark", &EventSink::Mark);
});

TEST_F(ClockTest, ClipSamplesKeysRelativeToTheRestPoseAndEnds) {
    GameObject* g = engine.activeScene().CreateObject("marking");
    g->transform().SetLocalScale({2, 2, 2});
    auto* anim = g->AddComponent<ClipAnimation>();
    anim->preset = "pulse";  // 0.3 s: 1 -> 1.18 at 0.12 s -> 1
    // Awake already ran; a preset set afterwards is built on the next Play through Awake's rule.
    anim->clips.push_back(AnimationClip::Preset("pulse"));
    anim->Play();
    EXPECT_TRUE(anim->isPlaying());
    Frames(1, 0.06f);
    // Halfway to the peak the factor is halfway from 1 to 1.18, so 1.09, multiplied by the rest
    // scale of 2.
    EXPECT_NEAR(g->transform().localScale().x, 2 * 1.09f, 1e-4f);
    Frames(1, 0.06f);
    EXPECT_NEAR(g->transform().localScale().x, 2 * 1.18f, 1e-4f);
    anim->Play();  // restarted mid-swell: the rest pose stays the original one
    // Six frames of 0.06 s make 0.36 s, longer than the clip's 0.3 s, so it ends by itself and
    // must leave the rest scale behind.
    Frames(6, 0.06f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(g->transform().localScale().x, 2, 1e-4f);
}

TEST_F(ClockTest, ClipStoppedMidSwellAndPlayedAgainKeepsItsRestPose) {
    GameObject* g = engine.activeScene().CreateObject("marking");
    g->transform().SetLocalScale({3, 1, 3});
    auto* anim = g->AddComponent<ClipAnimation>();
    anim->clips.push_back(AnimationClip::Preset("pulse"));
    // The way a pay-down restarts it: Stop, then Play, many times mid-swell.
    float widest = 0;
    // Each round runs 0.08 s, short of the peak at 0.12 s, so the next Play always begins on a
    // swollen object. If that size were taken as the new rest, the rounds would multiply and pass
    // 3 * 1.18 = 3.54 after a few of them.
    for (int i = 0; i < 40; ++i) {
        if (anim->isPlaying()) anim->Stop();
        anim->Play();
        Frames(2, 0.04f);
        widest = std::max(widest, g->transform().localScale().x);
    }
    EXPECT_LE(widest, 3 * 1.18f + 1e-4f) << "the swell never compounds";
    Frames(10, 0.04f);
    EXPECT_NEAR(g->transform().localScale().x, 3, 1e-4f);
    EXPECT_NEAR(g->transform().localScale().y, 1, 1e-4f);

    // Something else resizes the object between runs: that size is the new rest.
    g->transform().SetLocalScale({5, 1, 5});
    anim->Play();
    // 0.4 s is longer than the clip, so the object is back at rest. A rest pose remembered from
    // the earlier runs would show up here as 3 instead of 5.
    Frames(10, 0.04f);
    EXPECT_NEAR(g->transform().localScale().x, 5, 1e-4f);
}

TEST_F(ClockTest, ClipEventsFireOncePerPassOnTheObjectsBehaviours) {
    GameObject* g = engine.activeScene().CreateObject("timerPanel");
    auto* sink = g->AddComponent<EventSink>();
    auto* anim = g->AddComponent<ClipAnimation>();
    AnimationClip once;
    once.name = "intro";
    once.length = 0.5f;
    // One event sits at the very start and one at the very end, the two places where a check for
    // times passed since the last frame can easily miss or repeat one.
    once.events = {{0.0f, "Mark", BoundArgument::Of(0)}, {0.25f, "Done", {}}, {0.5f, "Mark", BoundArgument::Of(5)}};
    AnimationClip looping = once;
    looping.name = "loop";
    looping.loop = true;
    looping.events = {{0.2f, "Mark", BoundArgument::Of(2)}};
    anim->clips = {once, looping};

    engine.Step(0.1f);  // frame 1
    anim->Play();
    Frames(8);  // frames 2..9
    // The clip's time is 0.1 s after frame 2 and 0.3 s after frame 4, which is the first to pass
    // 0.25, hence Done@4. The event at 0.5 still fires although the clip ends there.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Mark0", "Done@4", "Mark5"}));
    EXPECT_FALSE(anim->isPlaying());

    sink->calls.clear();
    ASSERT_TRUE(anim->Play("loop"));
    Frames(10);  // 1 s: passes 0.2, 0.7 (0.2 of the second loop) ...
    // In one second the event comes at 0.2 and 0.7; the third pass would be at 1.2, so two calls
    // are right.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Mark2", "Mark2"}));
    EXPECT_TRUE(anim->IsPlaying("loop"));
    EXPECT_FALSE(anim->Play("missing"));

    // Made before the clip plays, so that it is listening when the event finds no receiver.
    LogCapture log;
    anim->clips[0].events = {{0.1f, "Nobody", {}}};
    anim->Play("intro");
    Frames(2);
    EXPECT_TRUE(log.Contains("animation event 'Nobody' has no receiver on timerPanel"));

    anim->Play("loop");
    g->SetActive(false);  // hiding stops it
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(ClockTest, RigSwingsWhileMovingAndReachesForwardWhileCarrying) {
    GameObject* g = engine.activeScene().CreateObject("player");
    auto* animator = g->AddComponent<Animator>();
    const char* parts[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    // The parts are in place, under the names the rig works with, before the rig is added. Each
    // rests at a height of 1, the value subtracted below to measure the bob.
    for (const char* n : parts) engine.activeScene().CreateObject(n, &g->transform())->transform().SetLocalPosition({0, 1, 0});
    g->AddComponent<CharacterRig>();
    Transform* armL = g->transform().Find("ArmL");
    Transform* body = g->transform().Find("Body");
    // The arm hangs along -y; where its tip points tells the pose.
    auto tip = [&] { return armL->localRotation() * Vec3(0, -1, 0); };

    Frames(3);
    ExpectVec(tip(), {0, -1, 0}, 1e-4f, "standing");
    animator->SetFloat("MoveSpeed", 1);
    float minZ = 1, maxZ = -1, maxBob = 0;
    for (int i = 0; i < 30; ++i) {
        // One second of walking in fine steps. The extremes are collected over the whole second,
        // so the test does not depend on the phase in which the swing starts.
        engine.Step(1.0f / 30);
        minZ = std::min(minZ, tip().z);
        maxZ = std::max(maxZ, tip().z);
        maxBob = std::max(maxBob, body->localPosition().y - 1);
    }
    EXPECT_LT(minZ, -0.3f) << "arm swings back";
    EXPECT_GT(maxZ, 0.3f) << "arm swings forward";
    EXPECT_GT(maxBob, 0.03f) << "body bobs";

    animator->SetFloat("MoveSpeed", 0);
    animator->SetBool("IsCarrying", true);
    Frames(20);
    // The tip is a unit vector, so a z above 0.95 puts the arm within about 18 degrees of straight
    // ahead. Two seconds have passed, which leaves time to blend into the pose.
    EXPECT_GT(tip().z, 0.95f) << "arms forward under the load";
    EXPECT_NEAR(body->localPosition().y, 1, 1e-3f);
    animator->SetBool("IsCarrying", false);
    Frames(20);
    ExpectVec(tip(), {0, -1, 0}, 1e-3f, "back at rest");
}

TEST_F(ClockTest, RigLeavesItsPartsAtRestWhenNoFrameIsDrawn) {
    engine.settings().drawsFrames = false;
    GameObject* g = engine.activeScene().CreateObject("player");
    auto* animator = g->AddComponent<Animator>();
    for (const char* n : {"Body", "ArmL", "LegR"})
        engine.activeScene().CreateObject(n, &g->transform())->transform().SetLocalPosition({0, 1, 0});
    g->AddComponent<CharacterRig>();
    // Lets the new components run once, so that whatever they do at the start is already part of
    // the versions noted below.
    Frames(1);
    const Transform* parts[] = {g->transform().Find("Body"), g->transform().Find("ArmL"), g->transform().Find("LegR")};
    std::uint64_t versions[3];
    for (int i = 0; i < 3; ++i) versions[i] = parts[i]->version();
    animator->SetFloat("MoveSpeed", 1);
    animator->SetBool("IsCarrying", true);
    g->transform().SetPosition({3, 0, 0});  // the character itself still moves its parts along
    Frames(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i]->localPosition(), Vec3(0, 1, 0)) << parts[i]->gameObject().name;
        EXPECT_EQ(parts[i]->localRotation(), Quat(1, 0, 0, 0)) << parts[i]->gameObject().name;
        // Moving the parent raises each part's version by exactly one. A rig that wrote its pose,
        // even the rest pose, would raise it further, which comparing positions alone would not
        // reveal.
        EXPECT_EQ(parts[i]->version(), versions[i] + 1) << "moved once, with the character";
    }
}

// The window's gather redoes a renderer whose stamp changed; an engine that draws no frames
// keeps its renderers listed but does not renew their stamps as their objects move.
TEST(MeshRendererTest, PoseChangesRenewTheStampOnlyWhereFramesAreDrawn) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        Engine e;
        e.settings().drawsFrames = drawn;
        GameObject* parent = e.activeScene().CreateObject("parent");
        auto* r = e.activeScene().CreateObject("limb", &parent->transform())->AddComponent<MeshRenderer>();
        auto list = e.Listed<MeshRenderer>();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], r);
        // A copy of the number, not a reference, since the same list is read again after the
        // changes.
        const std::uint64_t stamp = list.stamps()[0];
        parent->transform().SetPosition({1, 0, 0});
        // The parent is moved, not the limb, so the change has to pass down the hierarchy.
        // Comparing with `drawn` asks for a new stamp in the first round and for the old one in
        // the second.
        EXPECT_EQ(list.stamps()[0] != stamp, drawn);
        r->SetColor({1, 0, 0, 1});
        EXPECT_NE(list.stamps()[0], stamp) << "a new look is told either way";
    }
}

TEST_F(ClockTest, ParticleEffectsPlayStopAndFinish) {
    GameObject* g = engine.activeScene().CreateObject("fx");
    auto* fx = g->AddComponent<ParticleEffect>();
    fx->kind = ParticleKind::Confetti;
    fx->loop = false;
    fx->duration = 0.5f;
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->liveParticleCount(), 0);
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    Frames(3);  // 0.3 s
    const int early = fx->liveParticleCount();
    EXPECT_GT(early, 80) << "burst plus stream";
    // Starts far below any real height, so the check also fails if no particle is visited at all.
    float highest = -1e9f;
    fx->ForEachParticle([&](const Particle& p) { highest = std::max(highest, p.position.y); });
    EXPECT_GT(highest, 0.5f) << "thrown up";
    Frames(20);  // 2.3 s: emission ended at 0.5 s, lifetime 2.2 s
    float lowest = 1e9f;
    fx->ForEachParticle([&](const Particle& p) { lowest = std::min(lowest, p.position.y); });
    EXPECT_LT(lowest, 0.0f) << "and falls";
    // This brings the time to 2.8 s. A particle born at the last moment, 0.5 s, lives until 2.7 s,
    // so by now none may be left.
    Frames(5);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->liveParticleCount(), 0);

    fx->loop = true;
    fx->Play();
    Frames(30);
    EXPECT_TRUE(fx->isPlaying());
    // Stop ends only the emission: the effect no longer counts as playing while particles already
    // out live on. Hiding the object, below, removes those too.
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_GT(fx->liveParticleCount(), 0) << "particles in flight fade out after Stop";
    g->SetActive(false);
    EXPECT_EQ(fx->liveParticleCount(), 0) << "hiding clears";
    // Set only now, so it takes effect when the object is shown again, not when the component was
    // added.
    fx->playOnAwake = true;
    g->SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ClockTest, SoundsPlayForTheirLength) {
    GameObject* g = engine.activeScene().CreateObject("sfx");
    auto* a = g->AddComponent<AudioSource>();
    a->clip = "purchase";  // 0.4 s
    a->Play();
    EXPECT_EQ(a->playSerial(), 1u);
    // 0.3 s is within the clip's 0.4 s, and the two frames after it bring the time to 0.5 s, past
    // its end.
    Frames(3);
    EXPECT_TRUE(a->isPlaying());
    Frames(2);
    EXPECT_FALSE(a->isPlaying());
    a->loop = true;
    a->Play();
    // Five seconds, many times the clip's length: a looping sound ends only when stopped.
    Frames(50);
    EXPECT_TRUE(a->isPlaying());
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    a->clip = "unknown";
    a->loop = false;
    a->Play();
    EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace easel::test
