/*
 * Finds the ArtistAreaParent on the parent object and hands it to the base class as the owner to
 * pay down; without a parent the owner is null.
 */
#include "products/ArtistInteractionArea.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "products/ArtistAreaParent.h"

namespace easel::game {

void ArtistInteractionArea::Start() {
    I_Interactive::Start();
    if (Transform* parent = transform().parent())
        artistAreaParent = parent->gameObject().GetComponent<ArtistAreaParent>();
}

void ArtistInteractionArea::OnInteractionEnter() {
    // Clearing the reference keeps later entries from destroying the arrow again.
    if (artistAreaArrow) {
        Destroy(artistAreaArrow.get());
        artistAreaArrow = nullptr;
    }
    LockedAreaInteraction::OnInteractionEnter();
}

LockedArea* ArtistInteractionArea::payDownOwner() const { return artistAreaParent.get(); }

static TypeRegistrar reg([] { TypeRegistry::Register<ArtistInteractionArea, I_Interactive>("ArtistInteractionArea"); });

}  // namespace easel::game
