#pragma once
// The pay-down shared by every locked area of the shop: plain areas, shelf groups, artist
// areas, draw areas and the gate. While the player stands on the area's interaction area, each
// fixed step calls MoneyDecrease once: after a countdown, the first four payments of a visit
// are single coins, later ones are bulk payments of up to 10 coins at a growing pace. Each
// payment throws a coin from the player to the price label. At a price below 1 the area
// unlocks.
//
// What differs between the five kinds of owner is data (PayDownRules) and a few small
// overrides (where the price and the unlocked flag live, what unlocking does, the extras of a
// single-coin step). The price and the flag live in the owner's data asset so a partly paid
// price survives level loads.
//
// Every payment plays a tick and every unlock a sound; a PayDownFeedback beside the owner
// adds what a player sees (PayDownFeedback.h).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/ClipAnimation.h"
#include "platform/render/WorldText.h"
#include "unlocks/PayDownFeedback.h"

namespace easel::game {

// The particulars of one kind of owner.
struct PayDownRules {
    // The owner's interaction area runs a step only while the player stands still.
    bool onlyWhileStill = true;
    // Step 1 skips everything once the owner's unlocked flag is set. Without it the unlock
    // runs again at every step while the price is below 1.
    bool testsUnlockedFlag = true;
    // Leaving the interaction area starts a new visit (coinNumber = 0).
    bool exitResetsVisit = true;
    // Leaving the interaction area asks for an interstitial advert.
    bool exitRequestsInterstitial = true;
    // A single-coin step rewrites the price text (otherwise it catches up at the first bulk step).
    bool singleStepWritesPrice = true;
    // A single-coin step restarts the floor marking's clip animation.
    bool singleStepRestartsClip = false;
    // Unlocking stops the floor marking's clip animation if it is playing.
    bool unlockStopsClip = true;

    // The particulars of each kind of owner.
    // A plain area pays while the player walks too, keeps its visit when left, and unlocks
    // again at every step once paid (its look is simply set again). Its price text shows
    // every payment like the others': a text that stood still through the first coins and
    // then jumped read as if nothing was being paid.
    static constexpr PayDownRules PlainArea() {
        return {.onlyWhileStill = false,
                .testsUnlockedFlag = false,
                .exitResetsVisit = false,
                .exitRequestsInterstitial = false,
                .singleStepWritesPrice = true,
                .singleStepRestartsClip = true,
                .unlockStopsClip = false};
    }
    static constexpr PayDownRules ShelfGroup() { return {}; }
    static constexpr PayDownRules ArtistArea() { return {}; }
    // A draw area keeps its visit when left: a return goes straight to bulk steps.
    static constexpr PayDownRules DrawArea() { return {.exitResetsVisit = false}; }
    static constexpr PayDownRules Gate() { return {}; }
};

class LockedArea : public Behaviour {
public:
    // Seconds until the next payment. Its authored value is also the first pace of the bulk
    // steps (coinTime). Default 0.1.
    float currMoneyDecreaseTime = 0.1f;
    // Seconds loaded into the countdown after each single-coin step; authored, >= 0.
    float initialMoneyDecreaseTime = 0;
    // Flight time of each paid coin and the countdown after each bulk step; starts at the
    // authored currMoneyDecreaseTime, shrinks by 0.02 per bulk step down to 0.02, never reset.
    float coinTime = 0;
    // Payments in the current visit.
    int coinNumber = 0;
    // The lock's floor marking; carries the clip animation. Authored.
    Ref<GameObject> areaSprite;
    // The clip animation of areaSprite, restarted at payments; found before the first frame.
    Ref<ClipAnimation> lockedinteractionAnimation;
    // Shows the price still to pay; the paid coins fly to its position. Authored.
    Ref<WorldText> lockedMoneyText;

    // One pay-down step; the owner's interaction area calls it at every stay it runs.
    void MoneyDecrease();
    // The owner's interaction area was entered (looks only: the marking brightens).
    void PlayerEntered();
    // The owner's interaction area was left: ends the visit as the owner's rules say.
    void PlayerLeft();

    // Sound clips of the pay-down (content/sounds.json): one tick per payment, its pitch
    // rising through a visit, and the unlock.
    static constexpr const char* kPaySound = "payCoin";
    static constexpr const char* kUnlockSound = "unlock";

    virtual PayDownRules payDownRules() const = 0;
    // The price still to pay (coins) and the unlocked flag, as kept in the owner's data asset.
    // Without a data asset the price reads 0 and writes are dropped.
    virtual int OpeningMoney() const = 0;
    virtual void SetOpeningMoney(int coins) = 0;
    virtual bool IsUnlocked() const = 0;

    // The locked look's hiding of what the area reveals once bought (RevealedObjects), and below
    // those of what every still locked area among them reveals in turn: a level shows its dearer
    // areas only once the ones before them are bought, and an area hidden before its first
    // frame has not hidden its own reveals yet. A chain that leads back to an area already
    // hidden stops there.
    void HideRevealed();

protected:
    // What the owner does when a step finds the price below 1.
    virtual void Unlock() = 0;
    // Owner extras of a single-coin step beyond the rules' flags (the shelf groups' price
    // escalation); nothing by default.
    virtual void SingleStepExtras() {}
    // What the unlock shows, for its pop into view; nothing by default.
    virtual std::vector<GameObject*> RevealedObjects() const { return {}; }

    // Before the first frame: finds the clip animation and the PayDownFeedback on the same
    // object (if any) and starts coinTime from the authored countdown. Owners call this first
    // in their Start.
    void SetUpPayDown();
    void WritePriceText();
    void RestartClip();
    void StopClip();
    // Asks the advertising manager for an interstitial advert; the manager decides whether
    // one is due.
    void RequestInterstitial();

private:
    void HideRevealed(std::vector<const LockedArea*>& hidden);
    void Pay(int coins);
    void Celebrate();
    Ref<PayDownFeedback> feedback_;
};

}  // namespace easel::game
