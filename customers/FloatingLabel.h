#pragma once
// A label that floats up from where it appears and goes (the "+25$" over the desk): it rises
// `riseHeight` world units over `seconds`, its world texts fading out in the last third,
// then its object is removed.
#include <string>

#include "platform/core/Behaviour.h"

namespace easel::game {

// The text of a payment's label: "+<coins>$".
std::string PlusCoins(int coins);

class FloatingLabel : public Behaviour {
public:
    float riseHeight = 1.5f;  // world units; authored
    float seconds = 1.2f;     // authored, > 0

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    float startY_ = 0;
};

}  // namespace easel::game
