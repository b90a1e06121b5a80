#pragma once
// The artist's animation driver: every frame "MoveSpeed" = the artist's currSpeed and
// "IsCarrying" true while the artist paints. Switching "IsCarrying" on plays the spray (the
// particle effect on ArtistSpray's first child) and switching it off stops it, for spray
// artists; brush artists have no ArtistSpray.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel {
class Animator;
class ParticleEffect;
}

namespace easel::game {

class Artist;

class ArtistAnimationController : public Behaviour {
public:
    static constexpr const char* ANIM_Carry = "IsCarrying";
    static constexpr const char* ANIM_MoveSpeed = "MoveSpeed";

    // Both found before the first frame on the same object.
    Ref<Artist> artist;
    Ref<Animator> artistAnimator;
    // The spray of a spray artist (its first child carries the particle effect); authored,
    // none for brush artists.
    Ref<GameObject> ArtistSpray;

    // The spray's particle effect, or none.
    ParticleEffect* spray() const;

    void Start() override;
    void Update() override;

private:
    bool carrying_ = false;
};

}  // namespace easel::game
