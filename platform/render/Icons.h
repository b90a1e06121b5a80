#pragma once
// Names of the icons that sprite renderers and interface images can show. The front end
// draws each of them into its icon atlas at start; an unknown or empty name draws a plain
// rectangle in the sprite's colour.
#include <array>
#include <string_view>

namespace easel::icons {

inline constexpr std::array<std::string_view, 21> kNames = {
    "coin",   "arrow", "money",  "warning", "lock",   "stars",  "star",   "heart",  "happy",  "sad",
    "angry",  "sleep", "circle", "ring",    "square", "rounded", "hand",  "brush",  "spray",  "check",
    "starShape"};

inline int IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace easel::icons
