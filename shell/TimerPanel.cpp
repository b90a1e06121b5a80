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
    if (UIManager* ui = UIManager::instance.get()) ui->levelState = LevelState::Playing;
}

void TimerPanel::FalseObj() { gameObject().SetActive(false); }

}  // namespace easel::game
