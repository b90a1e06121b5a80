/*
 * Feeds an artist's state to its Animator and starts or stops its spray. Start caches the two
 * components, and each Update compares the artist's state with carrying_, so the spray is touched
 * only on the frame where painting begins or ends.
 */
#include "products/ArtistAnimationController.h"

#include "platform/core/Transform.h"
#include "platform/data/Fields.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "products/Artist.h"

namespace easel::game {

void ArtistAnimationController::Start() {
    artist = gameObject().GetComponent<Artist>();
    artistAnimator = gameObject().GetComponent<Animator>();
}

ParticleEffect* ArtistAnimationController::spray() const {
    if (!ArtistSpray || ArtistSpray->transform().childCount() == 0) return nullptr;
    return ArtistSpray->transform().GetChild(0)->gameObject().GetComponent<ParticleEffect>();
}

void ArtistAnimationController::Update() {
    const Artist* a = artist.get();
    if (!a) return;
    const bool painting = a->artistInteractionState == ArtistInteractionState::Paint;
    if (Animator* anim = artistAnimator.get()) {
        anim->SetFloat(ANIM_MoveSpeed, a->currSpeed);
        anim->SetBool(ANIM_Carry, painting);
    }
    // carrying_ starts false, so an artist already painting at the first Update still gets a Play.
    // It is updated even when there is no spray.
    if (painting != carrying_) {
        carrying_ = painting;
        if (ParticleEffect* s = spray()) {
            if (painting) s->Play();
            else s->Stop();
        }
    }
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<ArtistAnimationController>("ArtistAnimationController");
    Fields<ArtistAnimationController>().Field("ArtistSpray", &ArtistAnimationController::ArtistSpray);
});

}  // namespace easel::game
