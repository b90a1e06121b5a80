#pragma once
// An artist area: a locked area that, once its price is paid down, sends its artist to the
// easel. Price and unlocked flag live in its ArtistAreaParentSO; the full price is captured
// into StartMoney at the first start so the level reset can restore it. The pay-down is the
// common one of LockedArea, with the artist-area rules.
#include "platform/core/GameObject.h"
#include "shell/ResetSO.h"
#include "unlocks/LockedArea.h"

namespace easel::game {

class ArtistAreaParentSO;
class Artist;
class StackArea;

class ArtistAreaParent : public LockedArea, public LevelResettable {
public:
    Ref<ArtistAreaParentSO> artistAreaParentSO;  // authored
    Ref<Artist> artist;                          // the area's artist; authored
    Ref<GameObject> moneySprite;                 // money icon of the lock; authored
    Ref<GameObject> groundSprite;                // floor of the working area, shown once unlocked
    Ref<GameObject> takeSprite;                  // pickup marking, shown once unlocked
    Ref<StackArea> artist_stackArea;             // the area's pile (the guide reads it)

    // The two looks. Unlocked also sets the flag, halves the floor marking and starts the
    // artist's walk.
    void LockedArtist();
    void UnLockedArtist();
    // The reset of unlock data: the price back to StartMoney, MoneySync and the flag cleared.
    void ResetArtistParentSO();
    ResetOrder resetOrder() const override { return ResetOrder::ArtistAreas; }
    void ResetUnlockData() override { ResetArtistParentSO(); }
    // Ends the current visit (coinNumber = 0); bound for authored events.
    void ArtistAreaExit();
    // Reports "area_unlock" with "artist_Spray_Area" or "artist_Draw_Area".
    void SendArtistAreaData();

    PayDownRules payDownRules() const override;
    int OpeningMoney() const override;
    void SetOpeningMoney(int coins) override;
    bool IsUnlocked() const override;

    void Start() override;

protected:
    void Unlock() override;
};

}  // namespace easel::game
