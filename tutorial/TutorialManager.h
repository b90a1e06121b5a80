#pragma once
// The first-time guide's singleton. What exists so far: the instance slot, the persisted
// flags (the ink flags that artists read, the looks already shown), the list of unlocked
// shelf groups, and the entry points the shop calls at its moments. The looks themselves
// (camera moves, arrows, staged reveals) come with the guide; until then the entry points
// only record what they are told.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace easel::game {

class TutorialDataSO;
class ShelfParent;
class CustomerAI;

class TutorialManager : public Behaviour {
public:
    // The singleton; a second copy removes its own scene object.
    static inline Ref<TutorialManager> Instance;

    // The persisted flags; authored reference.
    Ref<TutorialDataSO> tutorialDataSO;
    // Every shelf group unlocked so far; appended by the group when it unlocks.
    std::vector<Ref<ShelfParent>> shelfParentlist;
    // A new colour was announced; read and cleared by the draw-area unlock.
    bool infocanvasActive = false;

    // The player picked up a painting (true), or the guide hides the shelves (false).
    void ShelfObj(bool isActive);
    // A painting was added to a pickup pile while the TakeLook flag is unset.
    void TakeLook();
    // A drawing turn ended (true).
    void OpenObj(bool isActive);
    // A finished drawing found the cash desk's payment queue full.
    void CashLookCustomerFull();
    // A VIP opened its offer zone.
    void VipCustomerAreaLook(CustomerAI& customer);
    // The fifth VIP sale of the level scene.
    void UpgradeLook();

    // Times each entry point was called (the guide's looks build on these moments).
    int shelfObjCalls() const { return shelfObjCalls_; }
    int takeLookCalls() const { return takeLookCalls_; }
    int openObjCalls() const { return openObjCalls_; }
    int cashLookCustomerFullCalls() const { return cashLookCustomerFullCalls_; }
    int vipCustomerAreaLookCalls() const { return vipCustomerAreaLookCalls_; }
    int upgradeLookCalls() const { return upgradeLookCalls_; }

    void Awake() override;
    void OnDestroy() override;

private:
    int shelfObjCalls_ = 0;
    int takeLookCalls_ = 0;
    int openObjCalls_ = 0;
    int cashLookCustomerFullCalls_ = 0;
    int vipCustomerAreaLookCalls_ = 0;
    int upgradeLookCalls_ = 0;
};

}  // namespace easel::game
