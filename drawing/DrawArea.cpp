/*
 * Runs a drawing turn from the moment the player stands still on the area until the finished
 * painting is offered to customers. StartTurn takes the camera, hides the joystick and places a
 * blank painting; two chained moves then lead to BeginDrawing, which switches the painter on.
 * DrawFinish closes the turn through EndTurn and calls the VIP queue afterwards. The camera's
 * followStop flag is shared with other users of the camera: it holds off a new turn while set, and
 * EndTurn releases it.
 */
#include "drawing/DrawArea.h"

#include "drawing/Brush.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawOK.h"
#include "products/LinePos.h"
#include "drawing/LineRainbowMixer.h"
#include "products/PixelReturn.h"
#include "platform/core/Engine.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "player/CameraFollow.h"
#include "player/Player.h"
#include "products/StackBox.h"
#include "services/AdsManager.h"
#include "shell/CanvasManager.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DrawArea, I_Interactive>("DrawArea");
    Fields<DrawArea>()
        .Field("isSprayArea", &DrawArea::isSprayArea)
        .Field("camZoomPos", &DrawArea::camZoomPos)
        .Field("playerDrawPos", &DrawArea::playerDrawPos)
        .Field("drawPlaneParentPrefab", &DrawArea::drawPlaneParentPrefab)
        .Field("drawPlaneParentPos", &DrawArea::drawPlaneParentPos)
        .Field("linePrefab", &DrawArea::linePrefab)
        .Field("drawHereText", &DrawArea::drawHereText)
        .Field("zoneParticle", &DrawArea::zoneParticle)
        .Field("confettiOneParticle", &DrawArea::confettiOneParticle)
        .Field("confettiTwoParticle", &DrawArea::confettiTwoParticle)
        .Field("spray", &DrawArea::spray)
        .Field("privateBrush", &DrawArea::privateBrush)
        .Field("customerPos", &DrawArea::customerPos)
        .Field("customersSpawnPos", &DrawArea::customersSpawnPos);
    TypeRegistry::Operation<DrawArea>("DrawFinish", &DrawArea::DrawFinish);
    TypeRegistry::Operation<DrawArea>("FirstVipMove", &DrawArea::FirstVipMove);
    TypeRegistry::Operation<DrawArea>("Confetti", &DrawArea::Confetti);
    TypeRegistry::Operation<DrawArea>("CallAds", &DrawArea::CallAds);
});

void DrawArea::Start() {
    I_Interactive::Start();
    cameraFollow = FindObjectOfType<CameraFollow>(true);
    drawLine = FindObjectOfType<DrawLine>(true);
    FindCustomerParts();
}

void DrawArea::OnInteractionStay() {
    const Player* player = Player::Instance.get();
    // drawStart allows one turn per stay: once it is set, further steps on the area do nothing
    // until OnInteractionExit clears it.
    if (!player || player->playerMoveState != PlayerMoveState::Stop || drawStart) return;
    // The camera is busy (a guide's look, which comes on the way here, or the haggle view): ask
    // again at the next step, so a player who stops here meanwhile gets the turn once it is free
    // instead of having to step off and on again.
    if (!cameraFollow || cameraFollow->followStop) return;
    // Set only after the camera check, so a stay that met a busy camera can still start its turn
    // later.
    drawStart = true;
    DrawActive(true);
}

void DrawArea::OnInteractionExit() { drawStart = false; }

void DrawArea::DrawActive(bool _value) {
    if (_value) StartTurn();
    else EndTurn();
}

void DrawArea::StartTurn() {
    // Asked for only while the camera follows the player (OnInteractionStay waits for that).
    if (!cameraFollow || cameraFollow->followStop) return;
    if (drawAreArrow) {
        Destroy(drawAreArrow.get());
        drawAreArrow.reset();
    }
    // Claims the camera before the moves below begin, so the follow view and a second turn are
    // held off until EndTurn clears the flag.
    cameraFollow->followStop = true;
    CanvasManager* canvases = CanvasManager::Instance.get();
    if (canvases && canvases->joystickCanvas) canvases->joystickCanvas->SetActive(false);

    Player* player = Player::Instance.get();
    if (player) {
        player->transform().SetEulerAngles(Vec3{0});
        if (NavMeshObstacle* obstacle = player->playerNavmeshObstacle.get()) {
            // Moves the obstacle further ahead of the player for the length of the turn; EndTurn
            // puts the centre back to 0.5 and switches it off.
            obstacle->center = Vec3{0, 0, 1.3f};
            obstacle->SetEnabled(true);
        }
    }

    if (drawPlaneParentPrefab) {
        // Without an authored place the painting appears at the area's own position.
        const Vec3 at = drawPlaneParentPos ? drawPlaneParentPos->position() : transform().position();
        newDrawPlaneParent = Instantiate(*drawPlaneParentPrefab, at, drawPlaneParentPrefab->transform().rotation());
        if (newDrawPlaneParent)
            if (auto* box = newDrawPlaneParent->GetComponent<StackBox>()) box->myParentObj = &gameObject();
    }

    Camera* cam = Camera::main();
    if (!cam || !camZoomPos) return;
    // Has to be read before the next line overwrites it, because EndTurn restores the camera from
    // this copy.
    cameraRotationBeforeTurn_ = cam->transform().rotation();
    // Only the tilt is taken from the authored pose; turn and roll become zero.
    cam->transform().SetEulerAngles(Vec3{camZoomPos->localEulerAngles().x, 0, 0});
    // The moves outlast this call, so the callbacks hold a Ref and check it, in case the area is
    // destroyed meanwhile. The camera takes 0.5 s and the player 0.3 s after it, so drawing begins
    // about 0.8 s after the turn starts.
    Ref<DrawArea> self(this);
    DoMove(cam->transform(), camZoomPos->position(), kCameraMoveSeconds).OnComplete([self] {
        if (!self) return;
        Player* p = Player::Instance.get();
        if (!p) return;
        const Vec3 stand = self->playerDrawPos ? self->playerDrawPos->position() : p->transform().position();
        // Keeps the player's own height, so the move slides along the floor whatever the height of
        // the authored spot.
        DoMove(p->transform(), Vec3{stand.x, p->transform().position().y, stand.z}, kPlayerMoveSeconds)
            .OnComplete([self] {
                if (self) self->BeginDrawing();
            });
    });
}

void DrawArea::BeginDrawing() {
    CanvasManager* canvases = CanvasManager::Instance.get();
    if (canvases && canvases->drawButtonCanvas) canvases->drawButtonCanvas->SetActive(true);
    // The OK button is looked up and pointed at this area on each turn, so that it refers to the
    // area being painted.
    if (auto* ok = FindObjectOfType<DrawOK>(true)) ok->drawArea = this;
    if (!drawLine) return;
    drawLine->drawSystemActive = true;
    if (isSprayArea) {
        drawLine->sprayDraw = true;
        drawLine->spray = spray;
    } else if (auto* brush = FindObjectOfType<Brush>(true)) {
        // A brush area without a sound object or source clears the marker's source, so the sound
        // of an earlier area is not played here.
        brush->privateBrushObj = privateBrush ? privateBrush->GetComponent<AudioSource>() : nullptr;
    }
}

void DrawArea::EndTurn() {
    Player* player = Player::Instance.get();
    if (player)
        if (NavMeshObstacle* obstacle = player->playerNavmeshObstacle.get()) {
            obstacle->center = Vec3{0, 0, 0.5f};
            obstacle->SetEnabled(false);
        }
    if (drawLine) {
        drawLine->drawSystemActive = false;
        drawLine->lastCreatedPixelPos = Vec3{0};
        if (isSprayArea) {
            drawLine->sprayDraw = false;
            if (spray) spray->SetActive(false);
        }
    }
    // With the collider off the area cannot be stood on for another turn while its painting waits;
    // DrawAreaActive switches it on again.
    if (auto* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    if (zoneParticle) zoneParticle->SetActive(false);
    if (confettiOneParticle) confettiOneParticle->SetActive(true);
    // The second burst follows the first by half a second.
    Invoke("Confetti", kConfettiDelay);
    if (drawLine) drawLine->DrawInkReset();
    if (cameraFollow) cameraFollow->followStop = false;
    // The camera returns to the tilt it had before the turn (the level's own following view).
    if (Camera* cam = Camera::main()) cam->transform().SetRotation(cameraRotationBeforeTurn_);
    if (CanvasManager* canvases = CanvasManager::Instance.get()) {
        if (canvases->drawButtonCanvas) canvases->drawButtonCanvas->SetActive(false);
        // Recentred before the joystick canvas returns, so the player does not set off on input
        // left from before the turn.
        Engine::Current()->input().RecentreJoystick();
        if (canvases->joystickCanvas) canvases->joystickCanvas->SetActive(true);
    }
    // Spray paintings skip this and keep their pixels; for a brush painting it runs before
    // DrawFinish calls the customers, so they are offered the finished lines.
    if (!isSprayArea) PixeltoLine();
    if (TutorialManager* guide = TutorialManager::Instance.get()) guide->OpenObj(true);
    // Comes 1 s after the turn ends, half a second after the second confetti burst.
    Invoke("CallAds", kAdsDelay);
}

void DrawArea::DrawFinish() {
    // With four entries 4 < 5 returns and the turn simply goes on; the fifth lets it end.
    if (!drawLine || static_cast<int>(drawLine->drawnLines.size()) < kPixelsToFinish) return;
    DrawActive(false);
    VipCustomerCreate();
}

// Replaces each recorded stroke with one line object under the painting, then removes the stroke
// holders and gives the pixels back to the pool. It reads the painting of the current turn and
// does nothing without one.
void DrawArea::PixeltoLine() {
    StackBox* painting = newDrawPlaneParent ? newDrawPlaneParent->GetComponent<StackBox>() : nullptr;
    if (!painting) return;
    for (const Ref<GameObject>& holder : painting->pixelList) {
        const LinePos* stroke = holder ? holder->GetComponent<LinePos>() : nullptr;
        // Holders that are gone or carry no stroke record are passed over.
        if (!stroke || !linePrefab) continue;
        GameObject* line = Instantiate(*linePrefab);
        if (!line) continue;
        auto* renderer = line->GetComponent<LineRenderer>();
        if (stroke->islineColorRainbow) {
            line->AddComponent<LineRainbowMixer>();
        } else if (renderer) {
            // A single colour key and a single alpha key of 1 give the line one even, opaque
            // colour along its whole length.
            Gradient g;
            g.SetKeys({{stroke->lineColor, 0}}, {{1, 0}});
            renderer->colorGradient = g;
        }
        if (renderer) {
            std::vector<Vec3> points = stroke->line_Pos_List;
            // A tap leaves one point, and a line needs two ends, so {p} becomes {p, p}.
            if (points.size() == 1) points.push_back(points.front());
            renderer->SetPositions(std::move(points));
        }
        line->transform().SetParent(&newDrawPlaneParent->transform(), true);
        // Position and scale are set after parenting, so they are measured in the painting's space
        // and the line moves with it when it is carried off.
        line->transform().SetLocalPosition(Vec3{0, 0, -0.03f});
        line->transform().SetLocalScale(Vec3{2.1f, 2.1f, 2.0f});
    }
    // Done only after the loop above, which still reads points and colours from these holders.
    for (auto it = painting->pixelList.rbegin(); it != painting->pixelList.rend(); ++it)
        if (*it) Destroy(it->get());
    painting->pixelList.clear();
    painting->parentObj.reset();
    ReturnAllPixels(*painting);
}

// Undoes the closing steps of EndTurn, so the player can start another turn here.
void DrawArea::DrawAreaActive() {
    if (auto* own = gameObject().GetComponent<Collider>()) own->SetEnabled(true);
    if (zoneParticle) zoneParticle->SetActive(true);
    if (drawHereText) drawHereText->SetActive(true);
}

// Fires both bursts at once, unlike the end of a turn, which staggers them.
void DrawArea::BuyConfetti() {
    if (confettiOneParticle) confettiOneParticle->SetActive(true);
    if (confettiTwoParticle) confettiTwoParticle->SetActive(true);
}

void DrawArea::Confetti() {
    if (confettiTwoParticle) confettiTwoParticle->SetActive(true);
}

// Reached through the delayed call in EndTurn; without an ads manager nothing is shown.
void DrawArea::CallAds() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->TryToShowInterstitialAd();
}

}  // namespace easel::game
