#pragma once
// The length of a sound clip of the game's sound bank (SoundBank.h), by name: the built-in
// clips and those of content/sounds.json. Headless runs use it to say when a sound has
// finished.
#include <string_view>

namespace easel {

// Seconds; 0 for an unknown name.
float AudioClipLength(std::string_view clip);

}  // namespace easel
