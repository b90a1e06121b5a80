/*
 * Keeps a draw area's lock and remaining price in drawAreaSO and switches the scene objects to
 * match. Start reads the flag there and shows the locked or the open look. Unlock sets the flag,
 * then either opens the area at once or hands it to the InformationButton to be opened later.
 * ResetDrawAreaParentSO puts the starting price back and clears the flags, but does not touch the
 * objects on screen.
 */
#include "drawing/DrawAreaParent.h"

#include "drawing/DrawArea.h"
#include "drawing/InformationButton.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "services/AnalyticsEvents.h"
#include "shell/CanvasManager.h"
#include "shell/DrawAreaSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<DrawAreaParent, LockedArea>("DrawAreaParent");
    Fields<DrawAreaParent>()
        .Field("drawAreaSO", &DrawAreaParent::drawAreaSO)
        .Field("drawAreaObj", &DrawAreaParent::drawAreaObj)
        .Field("zoneParticle", &DrawAreaParent::zoneParticle)
        .Field("drawhere", &DrawAreaParent::drawhere)
        .Field("moneySprite", &DrawAreaParent::moneySprite)
        .Field("drawAreaInteraction", &DrawAreaParent::drawAreaInteraction)
        .Field("firstDrawArea", &DrawAreaParent::firstDrawArea)
        .Field("newColourOnUnlock", &DrawAreaParent::newColourOnUnlock);
    TypeRegistry::Operation<DrawAreaParent>("UnLockedDrawArea", &DrawAreaParent::UnLockedDrawArea);
    TypeRegistry::Operation<DrawAreaParent>("ResetDrawAreaParentSO", &DrawAreaParent::ResetDrawAreaParentSO);
});

int DrawAreaParent::OpeningMoney() const { return drawAreaSO ? drawAreaSO->DrawAreaParentOpeningMoney : 0; }

void DrawAreaParent::SetOpeningMoney(int coins) {
    if (drawAreaSO) drawAreaSO->DrawAreaParentOpeningMoney = coins;
}

bool DrawAreaParent::IsUnlocked() const { return drawAreaSO && drawAreaSO->DrawAreaParentisActive; }

void DrawAreaParent::Start() {
    // Keeps the full price before payments lower it. With a price of 500 paid down to 120,
    // StartMoney stays at 500 because MoneySync is set, and a reset can write 500 back; copying at
    // every start would lose it.
    if (drawAreaSO && !drawAreaSO->MoneySync) {
        drawAreaSO->StartMoney = drawAreaSO->DrawAreaParentOpeningMoney;
        drawAreaSO->MoneySync = true;
    }
    SetUpPayDown();
    if (IsUnlocked()) {
        UnLockedDrawArea();
    } else {
        LockedDrawArea();
        WritePriceText();
    }
}

void DrawAreaParent::LockedDrawArea() {
    for (GameObject* g : {lockedMoneyText ? &lockedMoneyText->gameObject() : nullptr, moneySprite.get(),
                          drawAreaInteraction.get(), areaSprite.get()})
        if (g) g->SetActive(true);
    for (GameObject* g : {drawAreaObj.get(), zoneParticle.get(), drawhere.get()})
        if (g) g->SetActive(false);
}

void DrawAreaParent::UnLockedDrawArea() {
    if (lockedMoneyText) lockedMoneyText->gameObject().SetActive(false);
    if (moneySprite) moneySprite->SetActive(false);
    // Set here as well as in Unlock, because this method is also a registered operation and can
    // run on its own.
    if (drawAreaSO) drawAreaSO->DrawAreaParentisActive = true;
    for (GameObject* g : {drawAreaObj.get(), zoneParticle.get(), drawhere.get()})
        if (g) g->SetActive(true);
    if (drawAreaInteraction) drawAreaInteraction->SetActive(false);
    if (areaSprite) {
        areaSprite->SetActive(false);
        areaSprite->transform().SetLocalScale(Vec3{0.5f});
    }
}

void DrawAreaParent::Unlock() {
    // Recorded before the guide is asked, so the purchase counts even while the area still looks
    // locked; a later Start finds it unlocked.
    if (drawAreaSO) drawAreaSO->DrawAreaParentisActive = true;
    TutorialManager* guide = TutorialManager::Instance.get();
    // An area that brings a new colour has the guide announce it first; the area then opens
    // when the announcement is closed.
    if (guide && newColourOnUnlock) guide->NewColorOpen();
    // Checked after NewColorOpen, so a canvas raised by that call already holds the opening back.
    if (!guide || !guide->infocanvasActive) {
        UnLockedDrawArea();
        RequestInterstitial();
        SendDrawAreaData();
        return;
    }
    // The guide is announcing a colour: the area opens when that canvas is closed.
    GameObject* canvas = CanvasManager::Instance ? CanvasManager::Instance->informationCanvas.get() : nullptr;
    InformationButton* button = canvas ? canvas->GetComponentInChildren<InformationButton>(true) : nullptr;
    if (!button) button = FindObjectOfType<InformationButton>(true);
    if (button) button->drawAreaParent = this;
    // Taken down after the hand-over, so a later purchase waits only if the flag has been raised
    // again.
    guide->infocanvasActive = false;
}

void DrawAreaParent::ResetDrawAreaParentSO() {
    if (firstDrawArea || !drawAreaSO) return;
    drawAreaSO->DrawAreaParentOpeningMoney = drawAreaSO->StartMoney;
    // With the mark cleared, the next Start copies the price again, which by then is the restored
    // one.
    drawAreaSO->MoneySync = false;
    drawAreaSO->DrawAreaParentisActive = false;
}

void DrawAreaParent::SendDrawAreaData() {
    const DrawArea* area = drawAreaObj ? drawAreaObj->GetComponentInChildren<DrawArea>(true) : nullptr;
    AnalyticsEvents::DrawAreaUnlocked(area && area->isSprayArea);
}

}  // namespace easel::game
