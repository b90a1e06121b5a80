#pragma once
// The game's built-in sounds, by name, with their lengths in seconds. The front end
// synthesises each at start with exactly this length; headless runs use the lengths to say
// when a sound has finished. Names: "brush", "spray", "coin", "purchase", "levelWon", "pop".
#include <string_view>

namespace easel {

// 0 for an unknown name.
float AudioClipLength(std::string_view clip);

}  // namespace easel
