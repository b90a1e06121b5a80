#pragma once
// What the first-time guide has done: eight looks, two reveals, the starting money of
// levels 2 and 3, and the red / blue ink (which the colour buttons also set when bought).
#include "platform/data/DataAsset.h"

namespace easel::game {

class TutorialDataSO : public DataAsset {
public:
    bool DrawAreaLook = false;
    bool TakeLook = false;
    bool CashLook = false;
    bool UpgradeLook = false;
    bool VipCustomerLook = false;
    bool ShelfAreaLook = false;
    bool ArtistAreaLook = false;
    bool SprayAreaLook = false;
    bool ObjsisActive = false;    // hidden parts of the shop revealed
    bool shelfsisActive = false;  // hidden shelves revealed
    bool level2Money = false;     // level 2's starting money handed out
    bool level3Money = false;     // level 3's starting money handed out
    bool red = false;             // red ink unlocked
    bool blue = false;            // blue ink unlocked

    // Every look and reveal as done: the shop of a player who has been through the guide
    // (the money and ink flags are left as they are).
    void MarkGuideSeen() {
        DrawAreaLook = TakeLook = CashLook = UpgradeLook = VipCustomerLook = ShelfAreaLook = ArtistAreaLook =
            SprayAreaLook = ObjsisActive = shelfsisActive = true;
    }
};

}  // namespace easel::game
