#pragma once
// Shows one of three stars (its object's children 0, 1, 2) for a result in percent, and a
// full result wins the level.
#include "platform/core/Behaviour.h"

namespace easel::game {

class StarsController : public Behaviour {
public:
    static constexpr int kSecondStarFrom = 25;
    static constexpr int kThirdStarFrom = 75;

    // 0..24 shows child 0; 25..74 child 1; 75 or more, or a negative result, child 2 and then,
    // unless the level is already won or lost, the win sequence (1 s wait) on this behaviour.
    void StarsActive(int result);
    // The child index StarsActive shows for `result`.
    static int StarFor(int result);
};

}  // namespace easel::game
