#include "tutorial/TutorialManager.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "products/ShelfParent.h"
#include "shell/TutorialDataSO.h"

namespace easel::game {

void TutorialManager::Awake() {
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void TutorialManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void TutorialManager::ShelfObj(bool) { ++shelfObjCalls_; }

void TutorialManager::TakeLook() { ++takeLookCalls_; }

void TutorialManager::OpenObj(bool) { ++openObjCalls_; }

void TutorialManager::CashLookCustomerFull() { ++cashLookCustomerFullCalls_; }

void TutorialManager::VipCustomerAreaLook(CustomerAI&) { ++vipCustomerAreaLookCalls_; }

void TutorialManager::UpgradeLook() { ++upgradeLookCalls_; }

static TypeRegistrar reg([] {
    TypeRegistry::Register<TutorialManager>("TutorialManager");
    Fields<TutorialManager>().Field("tutorialDataSO", &TutorialManager::tutorialDataSO);
    TypeRegistry::Operation<TutorialManager>("ShelfObj", &TutorialManager::ShelfObj);
});

}  // namespace easel::game
