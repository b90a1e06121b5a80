#pragma once
// A debugging aid: before its first frame it writes the warning "hello", then one warning
// listing every skinned character body under its object (the object's name, then each of
// its pose blends indented). Our skinned bodies are CharacterRigs; their blends are "walk"
// and "carry".
#include <string>

#include "platform/core/Behaviour.h"

namespace easel::game {

class Test : public Behaviour {
public:
    void Start() override;
    // The listing text: "{name}\n" then "    {blend}\n" per blend, for each body in order.
    std::string Listing() const;
};

}  // namespace easel::game
