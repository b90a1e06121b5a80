#pragma once
// Carried by each assistant hire button of the upgrade canvas: which assistant of the level's
// list the button hires.
#include "platform/core/Behaviour.h"

namespace easel::game {

class AssistantButton : public Behaviour {
public:
    int assistantNumber = 0;  // index into the assistant list and AssistantsOpeningMoney; authored
};

}  // namespace easel::game
