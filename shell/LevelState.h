#pragma once
// The state of the level being played, kept by UIManager. Other parts read it only to refuse
// a second win: a level that is won or lost stays so until the next level scene starts.

namespace easel::game {

enum class LevelState : int {
    Stop = 0,     // the level has not started (the timer panel is still running)
    Playing = 1,  // set by the timer panel's animation
    Win = 2,
    Lose = 3,
};

}  // namespace easel::game
