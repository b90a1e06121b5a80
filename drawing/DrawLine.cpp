/*
 * Turns the held pointer into a trail of pooled pixels on a painting. Each frame Update calls
 * DrawingLine, which finds the target by a ray, and CreatePixel then fills the gap from the last
 * pixel to that target. Each pixel passes through the painting, the ink count, the value meter and
 * the tool's effects. lastCreatedPixelPos joins the frames of one stroke, and StrokeEnd clears it.
 * hitObj ties the strokes to one painting until DrawInkReset, which must run before another
 * painting can be drawn on.
 */
#include "drawing/DrawLine.h"

#include <cmath>
#include <cstdio>

#include "drawing/Brush.h"
#include "drawing/DestroyButton.h"
#include "drawing/DrawArea.h"
#include "drawing/MoneyUIPanel.h"
#include "drawing/SprayFolow.h"
#include "platform/core/Engine.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "products/PixelReturn.h"
#include "products/StackBox.h"
#include "shell/UIManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DrawLine, Behaviour>("DrawLine");
    Fields<DrawLine>()
        .Field("pixelRef", &DrawLine::pixelRef)
        .Field("spraypixelRef", &DrawLine::spraypixelRef)
        .Field("totalInk", &DrawLine::totalInk)
        .Field("inkColor", &DrawLine::inkColor)
        .Field("notDrawable", &DrawLine::notDrawable);
    TypeRegistry::Operation<DrawLine>("DrawInkReset", &DrawLine::DrawInkReset);
});

namespace {

// d / s to the nearest whole number, halves to the even one.
int RoundHalfEven(float x) { return static_cast<int>(std::nearbyint(x)); }

// Goes at most maxStep towards the target and never past it: with a step of 0.015 and 0.04 to go
// it moves 0.015, with 0.01 to go it lands on the target. The zero length is caught before the
// division.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 delta = to - from;
    const float len = glm::length(delta);
    if (len <= maxStep || len == 0.0f) return to;
    return from + delta / len * maxStep;
}

}  // namespace

// The game:: prefix picks the free function; without it this member would call itself.
ObjectPool& DrawLine::PixelPool() { return game::PixelPool(); }

void DrawLine::Start() {
    ObjectPool& pool = PixelPool();
    // The pool outlives the level: a later level only tops it up.
    for (const TemplateRef* t : {&pixelRef, &spraypixelRef}) {
        if (!*t) continue;
        // Copies in use count too: with 5000 in all, 1020 are added to reach 6020.
        const int have = pool.freeCount(**t) + pool.takenCount(**t);
        if (have < kPreloadCopies) pool.Preload(**t, kPreloadCopies - have);
    }
    remainedInk = totalInk;
    UpdateInkPercent();
    // Equal at the start, so the first hit adds no depth unless the ink has been changed since.
    oldinkColor = inkColor;
}

void DrawLine::Update() {
    if (!drawSystemActive) return;
    const Input& in = Engine::Current()->input();
    // Lifted and pressed again within one frame: the old stroke ends before the new one
    // starts, so the two are not joined.
    const bool liftedAndPressed = in.pointerReleased() && in.pointerHeld();
    if (liftedAndPressed) StrokeEnd();
    // A press that landed on a button (colours, OK, erase) does not paint.
    if (in.pointerHeld() && !in.pointerOverInterface()) DrawingLine();
    // Skipped if the stroke was already ended above; ending again here would cut off the stroke
    // that has just begun.
    if (in.pointerReleased() && !liftedAndPressed) StrokeEnd();
}

// Climbs two levels: the surface that was hit, its pixel container, then the painting. Null if a
// level or the StackBox is missing.
StackBox* DrawLine::Painting() const {
    if (!hitObj) return nullptr;
    const Transform* container = hitObj->transform().parent();
    const Transform* painting = container ? container->parent() : nullptr;
    return painting ? painting->gameObject().GetComponent<StackBox>() : nullptr;
}

void DrawLine::DrawingLine() {
    Camera* cam = Camera::main();
    PhysicsWorld* physics = PhysicsWorld::Of(*this);
    if (!cam || !physics) return;
    RaycastHit hit;
    if (!physics->Raycast(cam->ScreenPointToRay(Engine::Current()->input().pointerPosition()), hit, kInfiniteDistance,
                          kDrawingLayerMask))
        return;
    // Only the first surface is kept, so the pixels go to the same painting even if the ray later
    // meets another one.
    if (!hitObj && hit.collider) hitObj = &hit.collider->gameObject();
    // Compared only when the ray hits, so going from black to red to blue without drawing costs
    // one depth step, not two.
    if (inkColor != oldinkColor) {
        oldinkColor = inkColor;
        colorOffsetZ += kColorOffsetStep;
    }
    Vec3 target = hit.point;
    target.z -= colorOffsetZ;
    CreatePixel(target);
}

void DrawLine::CreatePixel(const Vec3& targetPos) {
    const float s = sprayDraw ? SprayDrawDistance : DrawDistance;
    const float d = glm::distance(lastCreatedPixelPos, targetPos);
    if (!(d > s)) return;
    // An upper limit; the check at the top of the loop usually ends the run. With d = 0.04 and s =
    // 0.015, n is 3, but after two pixels only 0.01 is left and the run stops.
    const int n = RoundHalfEven(d / s);
    StackBox* painting = Painting();
    if (!painting || !hitObj) return;
    Transform* container = hitObj->transform().parent();
    const TemplateRef& templ = sprayDraw ? spraypixelRef : pixelRef;
    if (!templ) return;
    ObjectPool& pool = PixelPool();
    for (int i = 0; i < n; ++i) {
        if (glm::distance(lastCreatedPixelPos, targetPos) < s) return;
        // Spent ink ends the run, also when no pixel has been laid yet: the ink never goes
        // below zero.
        if (remainedInk <= 0) {
            // False leaves the brush's particles playing; StrokeEnd stops them when the pointer is
            // lifted.
            StopTool(false);
            return;
        }
        // On a new stroke the start is the target itself, so the first pixel lands there. The
        // distance measured from the zero vector may have made n large, but the next check finds
        // nothing left to cover.
        const Vec3 start = lastCreatedPixelPos == Vec3{0} ? targetPos : lastCreatedPixelPos;
        const Vec3 p = MoveTowards(start, targetPos, s);
        GameObject* pixel = pool.Take(*templ, p, templ->transform().rotation());
        if (!pixel) return;

        Color color = inkColor;
        if (rainbowActive && !painting->rainbowColors.empty()) {
            const int count = static_cast<int>(painting->rainbowColors.size());
            // Takes the colour before rainbowColorsNumber, wrapping round: with 5 colours, 0 gives
            // index 4 and 3 gives index 2. A number outside the list, such as 9, falls back to the
            // last colour.
            int index = painting->rainbowColorsNumber == 0 ? count - 1 : painting->rainbowColorsNumber - 1;
            if (index < 0 || index >= count) index = count - 1;
            color = painting->rainbowColors[static_cast<std::size_t>(index)];
            painting->rainbowPixelList.push_back(pixel);
            painting->isRainbowPixels = true;
        }
        if (sprayDraw) {
            if (pixel->transform().childCount() > 0)
                if (auto* sprite = pixel->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>())
                    sprite->color = color;
        } else if (auto* r = pixel->GetComponent<MeshRenderer>()) {
            r->SetColor(color);
        }

        if (container) pixel->transform().SetParent(container, true);
        // Read after the parenting, since a local scale counts relative to the new parent. The pop
        // starts at half this size and grows back to it.
        const Vec3 S = pixel->transform().localScale();
        lastCreatedPixelPos = pixel->transform().position();

        // The fifth pixel makes the painting erasable: the erase button comes alive for it.
        if (painting->AddPixel(pixel, rainbowActive))
            if (auto* button = FindObjectOfType<DestroyButton>(true)) {
                // Set before ButtonActivated, so the button has its painting when it comes alive.
                button->DBstackBox = painting;
                button->ButtonActivated();
            }
        painting->drawInkColor = inkColor;

        drawnLines.push_back(pixel);
        --remainedInk;
        UpdateInkPercent();
        if (MoneyUIPanel::instance) MoneyUIPanel::instance->UpdateMoneyPercent();

        pixel->transform().SetLocalScale(S * 0.5f);
        if (sprayDraw) {
            Vec3 e = pixel->transform().localEulerAngles();
            // Spray pixels share one template; a random turn keeps the marks from looking alike.
            e.z = static_cast<float>(Engine::Current()->random().Range(0, 180));
            pixel->transform().SetLocalEulerAngles(e);
        }
        DoScale(pixel->transform(), S, kPixelPopSeconds).SetEase(Ease::Flash);

        StartTool(p);
        if (GameObject* area = painting->myParentObj.get())
            if (auto* drawArea = area->GetComponent<DrawArea>())
                if (drawArea->drawHereText) drawArea->drawHereText->SetActive(false);

        if (PhysicsWorld* physics = PhysicsWorld::Of(*this); physics && notDrawable != 0) {
            RaycastHit blocked;
            // The ray starts one unit in front of the pixel along z, so a collider at the pixel's
            // own depth is met as well as those behind it.
            if (physics->Raycast(p - Vec3{0, 0, 1}, Vec3{0, 0, 1}, blocked, 100.0f, notDrawable)) {
                StopTool(true);
                return;
            }
        }
    }
}

// Runs for each pixel laid, so the particles are started only when they are not already playing;
// otherwise every pixel would ask for a new start.
void DrawLine::StartTool(const Vec3& pixelPos) {
    if (sprayDraw) {
        if (!spray) return;
        spray->SetActive(true);
        if (spray->transform().childCount() > 0)
            if (auto* can = spray->transform().GetChild(0)->gameObject().GetComponent<SprayFolow>()) {
                can->SprayPlayAudio(true);
                if (can->sprayParticle && !can->sprayParticle->isPlaying()) can->sprayParticle->Play();
            }
        return;
    }
    if (!brush) return;
    if (brush->transform().childCount() > 0) brush->transform().GetChild(0)->gameObject().SetActive(true);
    if (auto* rect = brush->GetComponent<UIRect>())
        rect->SetScreenPosition(Engine::Current()->input().pointerPosition());
    if (auto* b = brush->GetComponent<Brush>()) {
        b->PlayAudio(true);
        if (b->brushParticle) {
            // The sparkles sit at the brush's tip, the pixel just laid.
            b->brushParticle->transform().SetPosition(pixelPos - Vec3{0, 0, 0.02f});
            if (!b->brushParticle->isPlaying()) b->brushParticle->Play();
        }
    }
}

// The flag matters only for the brush: the spray can's particles are stopped in either case,
// before the can is switched off.
void DrawLine::StopTool(bool stopBrushParticle) {
    if (sprayDraw) {
        if (!spray) return;
        if (spray->transform().childCount() > 0)
            if (auto* can = spray->transform().GetChild(0)->gameObject().GetComponent<SprayFolow>()) {
                can->SprayPlayAudio(false);
                if (can->sprayParticle) can->sprayParticle->Stop();
            }
        spray->SetActive(false);
        return;
    }
    if (!brush) return;
    if (brush->transform().childCount() > 0) brush->transform().GetChild(0)->gameObject().SetActive(false);
    if (auto* b = brush->GetComponent<Brush>()) {
        b->PlayAudio(false);
        if (stopBrushParticle && b->brushParticle) b->brushParticle->Stop();
    }
}

void DrawLine::StrokeEnd() {
    // Without this, the next press would be joined to this stroke by a run of pixels.
    lastCreatedPixelPos = Vec3{0};
    if (hitObj)
        if (StackBox* painting = Painting()) {
            painting->parentObj.reset();
            // Stored at each stroke's end, so the painting has the current value whichever stroke
            // turns out to be the last.
            if (MoneyUIPanel::instance) painting->canvasMoneyValue = MoneyUIPanel::instance->totalMoney;
        }
    StopTool(true);
}

void DrawLine::UpdateInkPercent() {
    // A total of 0 gives an empty bar instead of a division by zero. With 1500 of 2000 units left,
    // f is 0.75, the text reads 75.0% and the bar is three quarters full.
    const float f = totalInk != 0 ? static_cast<float>(remainedInk) / static_cast<float>(totalInk) : 0.0f;
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    if (ui->inkPercentText) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(100.0f * f));
        ui->inkPercentText->text = buf;
    }
    if (ui->inkPercentBar) ui->inkPercentBar->fillAmount = f;
}

// Forgets the painting and refills the ink, so the next hit chooses the surface anew. Only the
// list of pixels is emptied; the pixels themselves are not returned to the pool here.
void DrawLine::DrawInkReset() {
    hitObj.reset();
    remainedInk = totalInk;
    drawnLines.clear();
}

}  // namespace easel::game
