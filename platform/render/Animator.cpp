/*
 * Keeps named floats and bools in two separate maps, so the same name can hold one of each without
 * a clash. Of its state, `speed` is the one member registered as a field.
 */
#include "platform/render/Animator.h"

#include "platform/data/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

void Animator::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    // The maps compare with std::less<>, so the lookup takes the string_view directly; a
    // std::string is built only when a name is first set.
    if (it == floats_.end()) floats_.emplace(std::string(name), value);
    else it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) bools_.emplace(std::string(name), value);
    else it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::HasParameter(std::string_view name) const {
    return floats_.find(name) != floats_.end() || bools_.find(name) != bools_.end();
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Animator>("Animator");
    Fields<Animator>().Field("speed", &Animator::speed);
});

}  // namespace easel
