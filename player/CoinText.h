#pragma once
// Marks the interface text that shows the wallet; the player finds it to reach that text.
#include "platform/core/Behaviour.h"

namespace easel::game {

class CoinText : public Behaviour {};

}  // namespace easel::game
