#include "shell/TimerPanel.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "shell/UIManager.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<TimerPanel, Behaviour>("TimerPanel");
    TypeRegistry::Operation<TimerPanel>("TimerPanelControll", &TimerPanel::TimerPanelControll);
    TypeRegistry::Operation<TimerPanel>("FalseObj", &TimerPanel::FalseObj);
});

void TimerPanel::TimerPanelControll() {
    // Only a level that has not started is put into play: a win or loss that came first (the
    // debug win at the first frame) stays, or it would be won a second time.
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->levelState == LevelState::Stop) ui->levelState = LevelState::Playing;
}

void TimerPanel::FalseObj() { gameObject().SetActive(false); }

}  // namespace easel::game
