#include "unlocks/LockedArea.h"

#include <algorithm>
#include <string>

#include "platform/data/Fields.h"
#include "platform/core/Time.h"
#include "platform/render/SoundPlayer.h"
#include "player/Player.h"
#include "services/AdsManager.h"

namespace easel::game {
namespace {
// A countdown within this of 0 has run out: repeated float subtraction of the step time
// leaves crumbs like 7e-9 that would otherwise cost a whole extra step.
constexpr float kCountdownSlack = 1e-6f;
constexpr float kBulkPaceStep = 0.02f;  // seconds the bulk pace shrinks by per bulk step
constexpr float kBulkPaceFloor = 0.02f;
constexpr int kSingleCoinPayments = 4;  // payments per visit before the bulk steps
constexpr int kBulkCoins = 10;
}  // namespace

void LockedArea::SetUpPayDown() {
    if (areaSprite && !lockedinteractionAnimation)
        lockedinteractionAnimation = areaSprite->GetComponent<ClipAnimation>();
    coinTime = currMoneyDecreaseTime;
    feedback_ = gameObject().GetComponent<PayDownFeedback>();
    if (feedback_ && !IsUnlocked()) feedback_->SetFullPrice(OpeningMoney());
}

void LockedArea::MoneyDecrease() {
    const PayDownRules rules = payDownRules();
    // 1.
    if (rules.testsUnlockedFlag && IsUnlocked()) return;
    // 2.
    if (OpeningMoney() < 1) {
        if (rules.unlockStopsClip) StopClip();
        const bool wasUnlocked = IsUnlocked();
        Unlock();
        // A plain area runs its unlock at every step once paid; it pops only the first time.
        if (!wasUnlocked && IsUnlocked()) Celebrate();
        return;
    }
    // 3.
    if (currMoneyDecreaseTime > kCountdownSlack) {
        currMoneyDecreaseTime -= Time::deltaTime();
        return;
    }
    // 4. A wallet at or below 0 pays nothing: taking a coin from the price without one from
    // the wallet would hand out the area for free.
    Player* player = Player::Instance.get();
    const int wallet = player ? player->wallet() : 0;
    if (wallet <= 0) return;
    // 5.
    ++coinNumber;
    if (coinNumber <= kSingleCoinPayments) {
        // 6. single coin
        SetOpeningMoney(OpeningMoney() - 1);
        Pay(1);
        currMoneyDecreaseTime = initialMoneyDecreaseTime;
        if (rules.singleStepRestartsClip) RestartClip();
        SingleStepExtras();
        if (rules.singleStepWritesPrice) WritePriceText();
        return;
    }
    // 7. bulk
    if (coinTime > kBulkPaceFloor + kCountdownSlack) coinTime -= kBulkPaceStep;
    currMoneyDecreaseTime = coinTime;
    const int amount = std::min({kBulkCoins, OpeningMoney(), wallet});
    SetOpeningMoney(OpeningMoney() - amount);
    Pay(amount);
    WritePriceText();
    RestartClip();
}

void LockedArea::PlayerEntered() {
    if (feedback_ && !IsUnlocked()) feedback_->PlayerEntered();
}

void LockedArea::PlayerLeft() {
    if (feedback_) feedback_->PlayerLeft();
    const PayDownRules rules = payDownRules();
    if (rules.exitResetsVisit) coinNumber = 0;
    if (rules.exitRequestsInterstitial) RequestInterstitial();
}

void LockedArea::HideRevealed() {
    std::vector<const LockedArea*> hidden;
    HideRevealed(hidden);
}

void LockedArea::HideRevealed(std::vector<const LockedArea*>& hidden) {
    if (std::find(hidden.begin(), hidden.end(), this) != hidden.end()) return;
    hidden.push_back(this);
    for (GameObject* g : RevealedObjects()) {
        g->SetActive(false);
        for (LockedArea* inner : g->GetComponentsInChildren<LockedArea>(true)) {
            if (inner->IsUnlocked()) continue;
            // Its first frame comes only once it is shown: the price it shows then is written now.
            inner->WritePriceText();
            inner->HideRevealed(hidden);
        }
    }
}

void LockedArea::Pay(int coins) {
    Player* player = Player::Instance.get();
    if (!player) return;
    const Vec3 target = lockedMoneyText ? lockedMoneyText->transform().position() : transform().position();
    player->PlayerCoinDecrease(target, coinTime, coins);
    // The tick climbs through a visit, so a long pay-down sounds like it is getting somewhere.
    const float pitch = 1.0f + 0.04f * static_cast<float>(std::min(coinNumber, 15));
    PlaySound(kPaySound, 0.7f, pitch);
    if (feedback_) feedback_->Paid(OpeningMoney(), coinTime);
}

void LockedArea::Celebrate() {
    PlaySound(kUnlockSound);
    if (feedback_) feedback_->Unlocked(RevealedObjects());
}

void LockedArea::WritePriceText() {
    if (lockedMoneyText) lockedMoneyText->text = std::to_string(OpeningMoney());
}

void LockedArea::RestartClip() {
    if (!lockedinteractionAnimation) return;
    if (lockedinteractionAnimation->isPlaying()) lockedinteractionAnimation->Stop();
    lockedinteractionAnimation->Play();
}

void LockedArea::StopClip() {
    if (lockedinteractionAnimation && lockedinteractionAnimation->isPlaying()) lockedinteractionAnimation->Stop();
}

void LockedArea::RequestInterstitial() {
    // The manager decides whether an advert is due; without one (tests, tools) nothing shows.
    if (AdsManager* ads = AdsManager::instance.get()) ads->TryToShowInterstitialAd();
}

// The pay-down fields are authored on every owner; their declaration is shared through the base.
static TypeRegistrar reg([] {
    TypeRegistry::Register<LockedArea, Behaviour>("LockedArea");
    Fields<LockedArea>()
        .Field("currMoneyDecreaseTime", &LockedArea::currMoneyDecreaseTime)
        .Field("initialMoneyDecreaseTime", &LockedArea::initialMoneyDecreaseTime)
        .Field("areaSprite", &LockedArea::areaSprite)
        .Field("lockedMoneyText", &LockedArea::lockedMoneyText);
});

}  // namespace easel::game
