#pragma once
// An artist area's unlock progress. StartMoney is the full price captured before the first
// frame (MoneySync tells it was captured); the level reset puts the opening money back to it.
#include "platform/data/DataAsset.h"

namespace easel::game {

class ArtistAreaParentSO : public DataAsset {
public:
    bool ArtistAreaParentisActive = false;  // unlocked
    int ArtistAreaParentOpeningMoney = 0;   // coins still to pay
    int StartMoney = 0;                     // the full price, captured from the opening money
    bool MoneySync = false;                 // StartMoney has been captured
};

}  // namespace easel::game
