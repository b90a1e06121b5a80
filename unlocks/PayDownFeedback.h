#pragma once
// What a player sees of a pay-down, beside the price: the floor marking brightens while the
// player stands on it and fills from its centre as the price is paid; every payment makes the
// price label jump and sparkle; an unlock pops what the area reveals into view with a burst
// of confetti. It only changes looks: the pay-down itself (LockedArea) runs the same with or
// without it. Put it on the locked area's root beside the owner; every field is optional.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/data/ContentTemplateRef.h"

namespace easel {
class MeshRenderer;
class ParticleEffect;
}  // namespace easel

namespace easel::game {

class PayDownFeedback : public Behaviour {
public:
    // Authored.
    Ref<MeshRenderer> marking;         // the floor marking to brighten; emission 0 at rest
    float standingEmission = 0.55f;    // its emission (0..1) while the player stands on it
    Ref<GameObject> fill;              // a child of the marking scaled by the paid fraction in x and z
    Ref<GameObject> priceLabel;        // jumps at every payment
    Ref<ParticleEffect> paySparkle;    // played at every payment (at the price)
    Ref<ParticleEffect> unlockBurst;   // played at the unlock; outside the lock's hidden parts
    // A coin that lands on the price at every payment, hops and shrinks away (the thrown coin
    // itself is gone the moment its flight ends, which at the fast pace is a frame or two).
    TemplateRef landingCoin;

    // Called by the locked area.
    void PlayerEntered();
    void PlayerLeft();
    // After a payment, with the price still to pay; the fill measures against the highest
    // price seen (the price when the area was set up).
    // `flightSeconds`: the thrown coin's flight, after which the landing coin shows.
    void Paid(int priceLeft, float flightSeconds = 0);
    void Unlocked(const std::vector<GameObject*>& revealed);

    bool playerOn() const { return playerOn_; }
    // The fraction of the price paid, as the fill shows it (0..1).
    float paidFraction() const { return fraction_; }

    void Start() override;
    void Update() override;

    // Sets the price the fill measures against (the locked area's price when it is set up).
    void SetFullPrice(int price);

private:
    void ShowFill();
    void LandCoin(float delay);
    bool playerOn_ = false;
    float emission_ = 0;
    int fullPrice_ = 0;
    float fraction_ = 0;
    Vec3 labelRest_{1};
    bool labelRestKnown_ = false;
    Tween labelTween_;
};

}  // namespace easel::game
