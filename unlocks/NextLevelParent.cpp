/*
 * Keeps the gate's price and paid flag in its data asset and turns a fully paid gate into the
 * level's win. Start records the price for a later reset, then sets up the shared pay-down, which
 * reads and writes the price through the overrides here and calls Unlock once it is below 1.
 */
#include "unlocks/NextLevelParent.h"

#include <string>

#include "platform/data/Fields.h"
#include "shell/CanvasManager.h"
#include "shell/NextLevelDataSO.h"
#include "shell/UIManager.h"

namespace easel::game {

int NextLevelParent::OpeningMoney() const { return nextLevelDataSO ? nextLevelDataSO->NextLevelOpeningMoney : 0; }

void NextLevelParent::SetOpeningMoney(int coins) {
    if (nextLevelDataSO) nextLevelDataSO->NextLevelOpeningMoney = coins;
}

bool NextLevelParent::IsUnlocked() const { return nextLevelDataSO && nextLevelDataSO->NextLevelisActive; }

void NextLevelParent::Start() {
    // MoneySync guards the recorded price: a gate first seen at 500 and loaded again at 320 keeps
    // StartMoney at 500.
    if (NextLevelDataSO* data = nextLevelDataSO.get(); data && !data->MoneySync) {
        data->StartMoney = data->NextLevelOpeningMoney;
        data->MoneySync = true;
    }
    SetUpPayDown();
    // Nothing is shown or hidden here: a gate is always there to be paid.
    if (!IsUnlocked()) WritePriceText();
}

void NextLevelParent::Unlock() {
    if (nextLevelDataSO) nextLevelDataSO->NextLevelisActive = true;
    if (GameObject* area = InteractionArea.get()) area->SetActive(false);
    UIManager* ui = UIManager::instance.get();
    if (!ui || ui->levelState == LevelState::Win || ui->levelState == LevelState::Lose) return;
    if (CanvasManager* canvases = CanvasManager::Instance.get())
        if (GameObject* joystick = canvases->joystickCanvas.get()) joystick->SetActive(false);
    // The win sequence belongs to the gate: it ends with the gate's scene.
    StartRoutine(ui->ActivateLevelCompletePanel(kPanelWait));
    // This puts the price back to StartMoney, so the interaction area has to be hidden by now, or
    // the next step could start paying again.
    if (ResetSO* reset = ResetSO::Instance.get()) reset->ResetAll();
}

void NextLevelParent::ResetNextLevelSO() {
    NextLevelDataSO* data = nextLevelDataSO.get();
    if (!data) return;
    data->NextLevelOpeningMoney = data->StartMoney;
    // The next Start records the price afresh, which by then equals StartMoney.
    data->MoneySync = false;
    data->NextLevelisActive = false;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<NextLevelParent, LockedArea>("NextLevelParent");
    TypeRegistry::Operation<NextLevelParent>("NextLevelExit", &NextLevelParent::NextLevelExit);
    Fields<NextLevelParent>()
        .Field("nextLevelDataSO", &NextLevelParent::nextLevelDataSO)
        .Field("InteractionArea", &NextLevelParent::InteractionArea);
});

}  // namespace easel::game
