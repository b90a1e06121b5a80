/*
 * Switches an artist area between locked and unlocked and keeps its price and flag in
 * artistAreaParentSO. The pay-down reaches the price through the OpeningMoney and SetOpeningMoney
 * overrides. Start picks the look from the stored flag, while Unlock also asks for an advert and
 * reports the event. Without the asset the price reads 0, the area counts as locked and new prices
 * are dropped.
 */
#include "products/ArtistAreaParent.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "products/Artist.h"
#include "products/ArtistAnimationController.h"
#include "products/StackArea.h"
#include "services/AnalyticsEvents.h"
#include "shell/ArtistAreaParentSO.h"

namespace easel::game {

PayDownRules ArtistAreaParent::payDownRules() const { return PayDownRules::ArtistArea(); }

int ArtistAreaParent::OpeningMoney() const {
    return artistAreaParentSO ? artistAreaParentSO->ArtistAreaParentOpeningMoney : 0;
}

void ArtistAreaParent::SetOpeningMoney(int coins) {
    if (artistAreaParentSO) artistAreaParentSO->ArtistAreaParentOpeningMoney = coins;
}

bool ArtistAreaParent::IsUnlocked() const {
    return artistAreaParentSO && artistAreaParentSO->ArtistAreaParentisActive;
}

void ArtistAreaParent::Start() {
    // The capture runs once per reset. With a price of 300, StartMoney becomes 300; if the price
    // has been written down to 120 by the next start, MoneySync is already set and StartMoney
    // stays 300.
    if (artistAreaParentSO && !artistAreaParentSO->MoneySync) {
        artistAreaParentSO->StartMoney = artistAreaParentSO->ArtistAreaParentOpeningMoney;
        artistAreaParentSO->MoneySync = true;
    }
    SetUpPayDown();
    // An area unlocked earlier goes straight to the look and not through Unlock, so a restart
    // brings no second advert or analytics event.
    if (IsUnlocked()) {
        UnLockedArtist();
    } else {
        LockedArtist();
        WritePriceText();
    }
}

void ArtistAreaParent::LockedArtist() {
    if (lockedMoneyText) lockedMoneyText->gameObject().SetActive(true);
    if (moneySprite) moneySprite->SetActive(true);
    if (groundSprite) groundSprite->SetActive(false);
    if (takeSprite) takeSprite->SetActive(false);
}

void ArtistAreaParent::UnLockedArtist() {
    if (lockedMoneyText) lockedMoneyText->gameObject().SetActive(false);
    if (moneySprite) moneySprite->SetActive(false);
    if (groundSprite) groundSprite->SetActive(true);
    if (takeSprite) takeSprite->SetActive(true);
    if (artistAreaParentSO) artistAreaParentSO->ArtistAreaParentisActive = true;
    // A fixed scale and not a factor, so a repeated call still leaves 0.5.
    if (areaSprite) areaSprite->transform().SetLocalScale(Vec3(0.5f));
    if (artist) artist->artistMove = true;
}

void ArtistAreaParent::Unlock() {
    if (artistAreaParentSO) artistAreaParentSO->ArtistAreaParentisActive = true;
    UnLockedArtist();
    RequestInterstitial();
    SendArtistAreaData();
}

void ArtistAreaParent::ResetArtistParentSO() {
    if (!artistAreaParentSO) return;
    // The price goes back before the next Start sees MoneySync cleared and captures it again;
    // otherwise a partly paid price would become the full one.
    artistAreaParentSO->ArtistAreaParentOpeningMoney = artistAreaParentSO->StartMoney;
    artistAreaParentSO->MoneySync = false;
    artistAreaParentSO->ArtistAreaParentisActive = false;
}

void ArtistAreaParent::ArtistAreaExit() { coinNumber = 0; }

void ArtistAreaParent::SendArtistAreaData() {
    const ArtistAnimationController* anim = artist ? artist->gameObject().GetComponent<ArtistAnimationController>() : nullptr;
    AnalyticsEvents::ArtistAreaUnlocked(anim && anim->ArtistSpray);
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<ArtistAreaParent, LockedArea>("ArtistAreaParent");
    Fields<ArtistAreaParent>()
        .Field("artistAreaParentSO", &ArtistAreaParent::artistAreaParentSO)
        .Field("artist", &ArtistAreaParent::artist)
        .Field("moneySprite", &ArtistAreaParent::moneySprite)
        .Field("groundSprite", &ArtistAreaParent::groundSprite)
        .Field("takeSprite", &ArtistAreaParent::takeSprite)
        .Field("artist_stackArea", &ArtistAreaParent::artist_stackArea);
    TypeRegistry::Operation<ArtistAreaParent>("ArtistAreaExit", &ArtistAreaParent::ArtistAreaExit);
    TypeRegistry::Operation<ArtistAreaParent>("ResetArtistParentSO", &ArtistAreaParent::ResetArtistParentSO);
});

}  // namespace easel::game
