#pragma once
// Footsteps while the player walks: a soft step sound at a steady pace, alternating a little
// in pitch so that it does not drone. Silent while the player stands (Player::playerMoveState).
#include <string>

#include "platform/core/Behaviour.h"

namespace easel::game {

class Player;

class Footsteps : public Behaviour {
public:
    std::string clip = "footstep";  // a clip of the sound bank; authored
    float interval = 0.32f;         // seconds between steps while walking, > 0; authored
    float volume = 0.35f;           // 0..1; authored

    int stepsPlayed() const { return steps_; }

    void Start() override;
    void Update() override;

private:
    Player* player() const;
    float untilNext_ = 0;
    int steps_ = 0;
};

}  // namespace easel::game
