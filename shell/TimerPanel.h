#pragma once
// The level-start timer panel. Its animation calls both operations: the level starts
// playing when the count-down ends, and the panel then hides itself.
#include "platform/core/Behaviour.h"

namespace easel::game {

class TimerPanel : public Behaviour {
public:
    // UIManager::instance->levelState = Playing when it is still Stop (nothing when there is
    // no UIManager; a level already won or lost stays so).
    void TimerPanelControll();
    // Hides the panel's own object.
    void FalseObj();
};

}  // namespace easel::game
