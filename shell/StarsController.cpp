/*
 * Maps a percentage to one star child and, for the third star, runs UIManager's win routine on
 * this behaviour.
 */
#include "shell/StarsController.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "shell/UIManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<StarsController, Behaviour>("StarsController");
    TypeRegistry::Operation<StarsController>("StarsActive", &StarsController::StarsActive);
});

int StarsController::StarFor(int result) {
    if (result < 0 || result >= kThirdStarFrom) return 2;
    return result >= kSecondStarFrom ? 1 : 0;
}

void StarsController::StarsActive(int result) {
    const int star = StarFor(result);
    Transform& t = transform();
    // With only two children, a result of 80 shows no star, yet the win below still starts.
    if (star < t.childCount()) t.GetChild(star)->gameObject().SetActive(true);
    if (star != 2) return;
    UIManager* ui = UIManager::instance.get();
    // The routine does not check for an ended level itself; without this test a second call would
    // raise the stored level again.
    if (!ui || ui->levelState == LevelState::Win || ui->levelState == LevelState::Lose) return;
    StartRoutine(ui->ActivateLevelCompletePanel(1));
}

}  // namespace easel::game
