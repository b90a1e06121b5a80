/*
 * Fills a scene with a small shop, three characters and a touch interface, then lets the player
 * walk in it. Small helpers create one object with its main component, and the scene builder calls
 * them with literal positions, sizes and colours. At run time the walker reads the joystick in
 * Update, moves and turns the player, and sets the camera's position from the player's in
 * LateUpdate. The upgrade button reaches the walker through registered names, and the walker finds
 * the coin text and the locked area by object name, so these strings must stay in step.
 */
#include "frontend/SampleScene.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIShadow.h"
#include "platform/ui/UIText.h"

namespace easel {
namespace {

// Takes 0xRRGGBB; bits above the lowest 24 are masked away. Dividing by 255.0f keeps the
// fractions: 0xF6CBA5 gives 246, 203 and 165, so about 0.96, 0.80 and 0.65.
Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Position, scale and angles are local to the parent, or to the scene when there is none. The
// renderer is returned so that a caller can still change it, as the paintings do with their
// materials.
MeshRenderer* Prim(Scene& s, const char* name, PrimitiveMesh mesh, Vec3 pos, Vec3 scale, Color color,
                   Transform* parent = nullptr, Vec3 euler = Vec3(0)) {
    GameObject* g = s.CreateObject(name, parent);
    g->transform().SetLocalPosition(pos);
    g->transform().SetLocalScale(scale);
    g->transform().SetLocalEulerAngles(euler);
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    r->SetMaterials({Material{color}});
    return r;
}

// Anchor and pivot are fractions of the parent and of the rect itself, with (0, 0) at the bottom
// left. The coin panel has {0, 1} for both and position {40, -60}, so its top left corner lies 40
// right of and 60 below its parent's.
UIRect* UiObject(Scene& s, const char* name, Transform* parent, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    GameObject* g = s.CreateObject(name, parent);
    auto* r = g->AddComponent<UIRect>();
    r->Anchor(anchor, pivot, pos, size);
    return r;
}

// The text gets a rect stretched over its parent, so the alignment works within the parent's whole
// area and needs no position of its own.
UIText* Label(Scene& s, const char* name, Transform* parent, const char* text, float size, Color c,
              TextAlignment align = TextAlignment::MiddleCenter) {
    GameObject* g = s.CreateObject(name, parent);
    g->AddComponent<UIRect>()->StretchToParent();
    auto* t = g->AddComponent<UIText>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}

}  // namespace

// Builds the parts as children of a root that stands at floor height, so placing or turning the
// root moves the whole figure. The joints are objects without a scale and the meshes below them
// carry the sizes; a scale on a joint would also stretch what hangs from it.
GameObject* CreateSampleCharacter(Scene& s, const char* name, Color shirt, Transform* parent) {
    GameObject* root = s.CreateObject(name, parent);
    root->AddComponent<Animator>();
    const Color skin = Hex(0xF6CBA5), trousers = Hex(0x3D4A6B), hair = Hex(0x5A3A28);
    // Legs turn at the hip, arms at the shoulder: the mesh hangs below each pivot.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 and then 1, as the step of 2 skips 0. It mirrors the x offsets, so the hips
        // sit at -0.13 and 0.13.
        GameObject* leg = s.CreateObject(side < 0 ? "LegL" : "LegR", &root->transform());
        leg->transform().SetLocalPosition({0.13f * side, 0.78f, 0});
        Prim(s, "Mesh", PrimitiveMesh::Capsule, {0, -0.38f, 0}, {0.2f, 0.4f, 0.2f}, trousers, &leg->transform());
        GameObject* arm = s.CreateObject(side < 0 ? "ArmL" : "ArmR", &root->transform());
        arm->transform().SetLocalPosition({0.34f * side, 1.38f, 0});
        Prim(s, "Mesh", PrimitiveMesh::Capsule, {0, -0.3f, 0}, {0.15f, 0.32f, 0.15f}, shirt, &arm->transform());
        Prim(s, "Hand", PrimitiveMesh::Sphere, {0, -0.62f, 0}, Vec3(0.15f), skin, &arm->transform());
    }
    GameObject* body = s.CreateObject("Body", &root->transform());
    body->transform().SetLocalPosition({0, 1.1f, 0});
    Prim(s, "Torso", PrimitiveMesh::RoundedBox, {0, 0, 0}, {0.56f, 0.62f, 0.36f}, shirt, &body->transform());
    GameObject* head = s.CreateObject("Head", &root->transform());
    head->transform().SetLocalPosition({0, 1.62f, 0});
    Prim(s, "Face", PrimitiveMesh::Sphere, {0, 0, 0}, Vec3(0.42f), skin, &head->transform());
    Prim(s, "Hair", PrimitiveMesh::Sphere, {0, 0.07f, -0.03f}, {0.44f, 0.32f, 0.42f}, hair, &head->transform());
    // The eyes sit on the +z side of the head and the hair is shifted towards -z, so the figure
    // faces +z, the direction in which the customer's painting is held.
    Prim(s, "EyeL", PrimitiveMesh::Sphere, {-0.08f, 0.02f, 0.19f}, Vec3(0.06f), Hex(0x222222), &head->transform());
    Prim(s, "EyeR", PrimitiveMesh::Sphere, {0.08f, 0.02f, 0.19f}, Vec3(0.06f), Hex(0x222222), &head->transform());
    // Added last, when the limbs, body and head are all in place below the root.
    root->AddComponent<CharacterRig>();
    return root;
}

// Adds to the scene without clearing it, so a second call would create a second set of objects
// with the same names, and lookups by name would become ambiguous.
void BuildSampleScene(Scene& s) {
    // Camera and sun.
    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    // A starting position: the walker's LateUpdate sets the main camera's position from the
    // player's and cameraOffset. The tilt of 52 degrees set next is not changed by the walker.
    camObj->transform().SetPosition({0, 11, -9});
    camObj->transform().SetEulerAngles({52, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->backgroundColor = Hex(0xBFE3F5);
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetEulerAngles({55, -35, 0});
    sun->AddComponent<Light>();

    // The shop: floor, walls, a rug and a locked area.
    Prim(s, "Floor", PrimitiveMesh::Box, {0, -0.1f, 2}, {14, 0.2f, 20}, Hex(0xF2E6D8));
    // Seven strips at x = -6 to 6 in steps of 2. Their tops are at 0.001 + 0.005 = 0.006, just
    // above the floor's top at 0, because surfaces at equal depth would flicker.
    for (int i = -3; i <= 3; ++i)  // floor boards
        Prim(s, "Board", PrimitiveMesh::Box, {i * 2.0f, 0.001f, 2}, {0.04f, 0.01f, 20}, Hex(0xE3D3C1));
    Prim(s, "WallBack", PrimitiveMesh::Box, {0, 1.2f, 12}, {14, 2.4f, 0.3f}, Hex(0xF7C8C0));
    Prim(s, "WallLeft", PrimitiveMesh::Box, {-7, 1.2f, 2}, {0.3f, 2.4f, 20}, Hex(0xF9D9C9));
    Prim(s, "WallRight", PrimitiveMesh::Box, {7, 1.2f, 2}, {0.3f, 2.4f, 20}, Hex(0xF9D9C9));
    Prim(s, "Rug", PrimitiveMesh::Cylinder, {0, 0.01f, 3}, {4, 0.02f, 4}, Hex(0xA8D8C8));

    // Shelves with paintings along the back wall.
    const Color frame = Hex(0xB07A4F);
    const Color art[4] = {Hex(0x6FB7E8), Hex(0xF6A35B), Hex(0x86D17A), Hex(0xE57A9A)};
    for (int i = 0; i < 4; ++i) {
        // Gives x = -4.5, -1.5, 1.5 and 4.5; the capacity label below uses the first of these to
        // hang over the first shelf.
        const float x = -4.5f + i * 3.0f;
        Prim(s, "Shelf", PrimitiveMesh::RoundedBox, {x, 0.45f, 10.6f}, {2.2f, 0.9f, 0.8f}, Hex(0xFFFFFF));
        MeshRenderer* p = Prim(s, "Painting", PrimitiveMesh::Box, {x, 1.55f, 10.7f}, {1.4f, 1.1f, 0.1f}, frame);
        p->SetMaterials({Material{frame}, Material{frame}});
        // The painting's front is at z = 10.7 - 0.05 = 10.65, so the picture at 10.64 lies just
        // before it on the camera's side. Being 0.2 smaller both ways, it leaves a border of 0.1
        // as the frame.
        Prim(s, "Picture", PrimitiveMesh::Quad, {x, 1.55f, 10.64f}, {1.2f, 0.9f, 1}, art[i]);
    }
    GameObject* capacity = s.CreateObject("CapacityLabel");
    capacity->transform().SetPosition({-4.5f, 2.6f, 10.4f});
    auto* capText = capacity->AddComponent<WorldText>();
    capText->text = "1/3";
    capText->fontSize = 0.6f;

    // An easel with a painted stroke drawn by a line renderer in its local space.
    GameObject* easel = s.CreateObject("Easel");
    easel->transform().SetPosition({4.2f, 0, 6.5f});
    easel->transform().SetEulerAngles({0, -20, 0});
    Prim(s, "LegA", PrimitiveMesh::Cylinder, {-0.45f, 0.9f, 0.2f}, {0.08f, 1.8f, 0.08f}, frame, &easel->transform(),
         {-8, 0, 0});
    Prim(s, "LegB", PrimitiveMesh::Cylinder, {0.45f, 0.9f, 0.2f}, {0.08f, 1.8f, 0.08f}, frame, &easel->transform(),
         {-8, 0, 0});
    Prim(s, "Board", PrimitiveMesh::Box, {0, 1.35f, 0}, {1.3f, 1.0f, 0.06f}, Hex(0xFFFFFF), &easel->transform(),
         {-8, 0, 0});
    GameObject* stroke = s.CreateObject("Stroke", &easel->transform());
    // The board is 0.06 thick, so its front is about 0.03 from its centre; an offset of -0.05
    // lifts the stroke off it by about 0.02. The tilt must equal the board's -8 degrees, or the
    // line would cut into the board.
    stroke->transform().SetLocalPosition({0, 1.35f, -0.05f});
    stroke->transform().SetLocalEulerAngles({-8, 0, 0});
    auto* line = stroke->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->startWidth = line->endWidth = 0.07f;
    std::vector<Vec3> pts;
    // 25 points make one sine wave across the board, 6.28 being about a full turn. At i = 6, t is
    // 0.25 and the point is (-0.225, 0.25). The <= is needed to reach t = 1 and the right end at
    // 0.45.
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f;
        pts.push_back({-0.45f + 0.9f * t, 0.25f * std::sin(t * 6.28f), 0});
    }
    line->SetPositions(pts);
    line->colorGradient.SetKeys({{Hex(0xE84A5F), 0}, {Hex(0x2A9DF4), 1}}, {{1, 0}, {1, 1}});

    // Crates and a cash desk with a coin pile that sparkles.
    Prim(s, "Crate", PrimitiveMesh::RoundedBox, {-3.2f, 0.5f, 3.5f}, Vec3(1.0f), Hex(0xE8574B));
    Prim(s, "Crate2", PrimitiveMesh::RoundedBox, {-3.1f, 1.3f, 3.6f}, Vec3(0.6f), Hex(0xF2B544), nullptr, {0, 20, 0});
    Prim(s, "Desk", PrimitiveMesh::RoundedBox, {3.5f, 0.55f, 1.5f}, {2.4f, 1.1f, 1.2f}, Hex(0x6C8EE0));
    // i % 3 picks the column and the integer division i / 3 the layer, giving two layers of three.
    // Coin 4 lands at x = 3.5, y = 1.23. Layers are 0.08 apart for coins 0.06 thick, so they don't
    // overlap.
    for (int i = 0; i < 6; ++i)
        Prim(s, "Coin", PrimitiveMesh::Cylinder, {3.2f + (i % 3) * 0.3f, 1.15f + (i / 3) * 0.08f, 1.4f},
             {0.26f, 0.06f, 0.26f}, Hex(0xFFC83A));
    GameObject* sparkle = s.CreateObject("CoinSparkle");
    sparkle->transform().SetPosition({3.5f, 1.4f, 1.4f});
    auto* fx = sparkle->AddComponent<ParticleEffect>();
    fx->kind = ParticleKind::Sparkle;
    fx->startColor = Hex(0xFFF2A8);
    fx->Play();

    // A locked area: floor marking, money icon and its price.
    GameObject* area = s.CreateObject("LockedArea");
    // Turned 90 degrees about x, the marking, icon and price lie flat on the floor. Their heights
    // of 0.02, 0.04 and 0.05 keep them apart in that order. Icon and price are not children of the
    // area, so its scale of 3 doesn't reach them.
    area->transform().SetPosition({0, 0.02f, 7.2f});
    area->transform().SetEulerAngles({90, 0, 0});
    area->transform().SetLocalScale({3, 3, 1});
    auto* marking = area->AddComponent<SpriteRenderer>();
    marking->sprite = "rounded";
    marking->color = Hex(0xFFFFFF, 0.55f);
    // ToggleCarry finds this component through the object's name, "LockedArea", and plays it.
    auto* pulse = area->AddComponent<ClipAnimation>();
    pulse->clips.push_back(AnimationClip::Preset("pulse"));
    GameObject* money = s.CreateObject("MoneyIcon");
    money->transform().SetPosition({-0.55f, 0.04f, 7.2f});
    money->transform().SetEulerAngles({90, 0, 0});
    money->transform().SetLocalScale(Vec3(0.9f));
    money->AddComponent<SpriteRenderer>()->sprite = "money";
    GameObject* price = s.CreateObject("PriceLabel");
    price->transform().SetPosition({0.45f, 0.05f, 7.2f});
    price->transform().SetEulerAngles({90, 0, 0});
    auto* priceText = price->AddComponent<WorldText>();
    priceText->text = "25";
    priceText->fontSize = 0.8f;
    // Keeps the price lying on the floor at the angle set above instead of turning towards the
    // camera.
    priceText->faceCamera = false;

    // Characters: the player, a customer carrying a painting and a sleeping artist's marks.
    GameObject* player = CreateSampleCharacter(s, "Player", Hex(0x4FB3A9));
    player->transform().SetPosition({0, 0, 3});
    // The button's binding names both this object, "Player", and this component; renaming either
    // means changing the binding too.
    player->AddComponent<SampleWalker>();
    GameObject* customer = CreateSampleCharacter(s, "Customer", Hex(0xF08A5D));
    customer->transform().SetPosition({2.2f, 0, 4.2f});
    customer->transform().SetEulerAngles({0, -140, 0});
    // Set once here, as the customer has no walker; the player's flag is written again in each
    // Update. The painting is a child of the customer's root and so follows it.
    customer->GetComponent<Animator>()->SetBool("IsCarrying", true);
    Prim(s, "Carried", PrimitiveMesh::Box, {0, 1.2f, 0.55f}, {0.9f, 0.7f, 0.08f}, Hex(0x86D17A), &customer->transform());
    GameObject* artist = CreateSampleCharacter(s, "Artist", Hex(0x9B7BD8));
    artist->transform().SetPosition({3.2f, 0, 5.6f});
    artist->transform().SetEulerAngles({0, -30, 0});
    GameObject* happy = s.CreateObject("Emoji", &customer->transform());
    happy->transform().SetLocalPosition({0, 2.35f, 0});
    happy->transform().SetLocalScale(Vec3(0.7f));
    auto* emoji = happy->AddComponent<SpriteRenderer>();
    emoji->sprite = "happy";
    emoji->faceCamera = true;
    GameObject* zz = s.CreateObject("Sleep", &artist->transform());
    zz->transform().SetLocalPosition({0.2f, 2.0f, 0});
    auto* sleep = zz->AddComponent<ParticleEffect>();
    sleep->kind = ParticleKind::SleepMarks;
    sleep->Play();

    // The joystick canvas and the head-up display.
    GameObject* joy = s.CreateObject("JoystickCanvas");
    joy->AddComponent<Canvas>()->sortOrder = 0;
    // The zeros are placeholders, since StretchToParent sets the rect right after. The joystick's
    // area thus covers the whole canvas and a touch can start it away from any fixed spot.
    UIRect* joyArea = UiObject(s, "Joystick", &joy->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
    joyArea->StretchToParent();
    joyArea->gameObject().AddComponent<FloatingJoystick>();

    GameObject* hud = s.CreateObject("Hud");
    // Higher than the joystick canvas's 0, so the head-up display is drawn over it.
    hud->AddComponent<Canvas>()->sortOrder = 10;
    // Coins, top left.
    UIRect* coinPanel = UiObject(s, "CoinPanel", &hud->transform(), {0, 1}, {0, 1}, {40, -60}, {330, 110});
    auto* coinBg = coinPanel->gameObject().AddComponent<UIImage>();
    coinBg->color = Hex(0x000000, 0.35f);
    // Half the panel's height of 110, which makes its ends round; the ink bar does the same with
    // 30 for a height of 60.
    coinBg->cornerRadius = 55;
    coinBg->raycastTarget = false;
    UIRect* coinIcon = UiObject(s, "CoinIcon", &coinPanel->transform(), {0, 0.5f}, {0, 0.5f}, {10, 0}, {90, 90});
    coinIcon->gameObject().AddComponent<UIImage>()->sprite = "coin";
    // ToggleCarry looks this object up by name and replaces its text with the walker's coins; the
    // literal below stands until then.
    UIRect* coinTextRect = UiObject(s, "CoinText", &coinPanel->transform(), {0, 0}, {0, 0}, {115, 0}, {200, 110});
    auto* coinText = coinTextRect->gameObject().AddComponent<UIText>();
    coinText->text = "125";
    coinText->fontSize = 64;
    coinText->alignment = TextAlignment::MiddleLeft;
    // Level title, top centre.
    UIRect* level = UiObject(s, "LevelText", &hud->transform(), {0.5f, 1}, {0.5f, 1}, {0, -200}, {600, 100});
    auto* levelText = level->gameObject().AddComponent<UIText>();
    levelText->text = "Level 1";
    levelText->fontSize = 80;
    level->gameObject().AddComponent<UIShadow>()->effectDistance = {0, -6};
    // Ink bar, under the title: a horizontal fill and a radial timer beside it.
    UIRect* inkBack = UiObject(s, "InkBack", &hud->transform(), {0.5f, 1}, {0.5f, 1}, {-40, -330}, {560, 60});
    auto* inkBackImg = inkBack->gameObject().AddComponent<UIImage>();
    inkBackImg->color = Hex(0xFFFFFF, 0.8f);
    inkBackImg->cornerRadius = 30;
    inkBackImg->raycastTarget = false;
    UIRect* ink = UiObject(s, "InkBar", &inkBack->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
    ink->StretchToParent();
    auto* inkImg = ink->gameObject().AddComponent<UIImage>();
    inkImg->color = Hex(0x7C5CFA);
    inkImg->cornerRadius = 30;
    inkImg->fillMethod = FillMethod::Horizontal;
    // A fraction from 0 to 1. The "65.0%" label below is separate fixed text, so the two have to
    // be changed together.
    inkImg->fillAmount = 0.65f;
    inkImg->raycastTarget = false;
    Label(s, "InkText", &inkBack->transform(), "65.0%", 44, Hex(0xFFFFFF));
    // Placed to clear the bar: centred at -40 and 560 wide, the bar ends at x = 240, while the
    // timer, centred at 300 and 90 wide, starts at 255.
    UIRect* timer = UiObject(s, "Timer", &hud->transform(), {0.5f, 1}, {0.5f, 1}, {300, -330}, {90, 90});
    auto* timerImg = timer->gameObject().AddComponent<UIImage>();
    timerImg->sprite = "circle";
    timerImg->color = Hex(0xFFB238);
    timerImg->fillMethod = FillMethod::Radial;
    timerImg->fillAmount = 0.7f;
    timerImg->raycastTarget = false;
    // A button, bottom right, bound by name to the player's walker.
    UIRect* btn = UiObject(s, "UpgradeButton", &hud->transform(), {1, 0}, {1, 0}, {-50, 420}, {330, 130});
    auto* btnImg = btn->gameObject().AddComponent<UIImage>();
    btnImg->color = Hex(0x43C35E);
    btnImg->cornerRadius = 40;
    btn->gameObject().AddComponent<UIShadow>()->effectColor = Hex(0x1E6B30, 1);
    auto* button = btn->gameObject().AddComponent<UIButton>();
    // Object name, component type and operation, all as strings that the compiler can't check. The
    // last two must match what the registration at the end of the file declares.
    button->onClick.push_back({"Player", "SampleWalker", "ToggleCarry", {}});
    Label(s, "Label", &btn->transform(), "Carry  25", 56, Hex(0xFFFFFF));
}

// Turns the joystick's axes into movement relative to the view, so that pushing up walks away from
// the camera whichever way it faces. Needs a current engine; without a main camera the world's z
// and x axes serve instead.
void SampleWalker::Update() {
    Engine* e = Engine::Current();
    const Vec2 axes = e->input().joystickAxes();
    Camera* cam = Camera::main();
    Vec3 fwd{0, 0, 1}, right{1, 0, 0};
    if (cam) {
        fwd = cam->transform().forward();
        fwd.y = 0;
        // Dropping y leaves the direction along the floor, shorter than 1, so it is normalised
        // again. A camera looking straight down leaves almost nothing, and normalising that would
        // divide by zero; +z is used then.
        fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
        // A quarter turn of fwd on the floor, already of length 1: (0, 0, 1) gives (1, 0, 0).
        right = Vec3(fwd.z, 0, -fwd.x);
    }
    const Vec3 v = fwd * axes.y + right * axes.x;
    const float amount = glm::length(v);
    Transform& t = transform();
    // Ignores tiny input, and also protects the division by amount below. At rest the player keeps
    // the last heading.
    if (amount > 0.01f) {
        Vec3 p = t.position() + v * speed * Time::deltaTime();
        // Keeps the player on the floor, clear of the walls at x = -7 and 7 and of the shelves,
        // whose fronts are at z = 10.2. Clamping x and z separately lets the player slide along an
        // edge when walking into it at an angle.
        p.x = glm::clamp(p.x, -6.3f, 6.3f);
        p.z = glm::clamp(p.z, -7.5f, 10.0f);
        t.SetPosition(p);
        const Quat target = math::LookRotation(v / amount);
        // Turns by a share of the remaining angle: a fifth in a frame of 1/60 s. Above 1/12 s the
        // share would exceed 1, so the clamp stops the turn at the target instead of overshooting.
        t.SetRotation(glm::slerp(t.rotation(), target, math::Clamp01(Time::deltaTime() * 12)));
    }
    if (Animator* a = gameObject().GetComponent<Animator>()) {
        // Jumps from 0 to above 0.6 once the input passes 0.1; a full push of 1 gives 1.5.
        a->SetFloat("MoveSpeed", amount > 0.1f ? amount + 0.5f : 0.0f);
        a->SetBool("IsCarrying", carrying_);
    }
}

// Follows the player along x and z, while cameraOffset.y is the camera's height itself and not
// added to the player's. Doing this apart from Update lets the camera use the position the player
// has already moved to.
void SampleWalker::LateUpdate() {
    if (Camera* cam = Camera::main()) {
        const Vec3 p = transform().position();
        cam->transform().SetPosition({p.x + cameraOffset.x, cameraOffset.y, p.z + cameraOffset.z});
    }
}

// Run by the upgrade button. It just flips the flag; the next Update passes it to the animator.
// The test on coins keeps them from falling below zero. In a scene without the text or the area,
// that part is skipped.
void SampleWalker::ToggleCarry() {
    carrying_ = !carrying_;
    if (coins >= 25) coins -= 25;
    Engine* e = Engine::Current();
    if (GameObject* g = e->activeScene().Find("CoinText"))
        if (auto* t = g->GetComponent<UIText>()) t->text = std::to_string(coins);
    if (GameObject* area = e->activeScene().Find("LockedArea"))
        if (auto* a = area->GetComponent<ClipAnimation>()) a->Play();
}

// Makes the walker known by name, which the button's binding relies on. Speed, camera offset and
// coins are registered as fields; carrying_ is not.
static TypeRegistrar reg([] {
    TypeRegistry::Register<SampleWalker, Behaviour>("SampleWalker");
    Fields<SampleWalker>()
        .Field("speed", &SampleWalker::speed)
        .Field("cameraOffset", &SampleWalker::cameraOffset)
        .Field("coins", &SampleWalker::coins);
    TypeRegistry::Operation<SampleWalker>("ToggleCarry", &SampleWalker::ToggleCarry);
});

}  // namespace easel
