#pragma once
// Named float and bool parameters that game code sets to drive how a character looks
// ("MoveSpeed", "IsCarrying"). The animator itself only holds values; a CharacterRig on the
// same object turns them into movement. Reading a parameter never set gives 0 / false.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace easel {

class Animator final : public Component {
public:
    float speed = 1.0f;  // playback rate of whatever the parameters drive, 0..10

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace easel
