/*
 * Logs a greeting and a listing of the rigs found below its object, both as warnings.
 */
#include "shell/Test.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CharacterRig.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<Test, Behaviour>("Test"); });

std::string Test::Listing() const {
    static const char* const kBlends[] = {"walk", "carry"};
    std::string out;
    for (const CharacterRig* rig : gameObject().GetComponentsInChildren<CharacterRig>(true)) {
        out += rig->gameObject().name + "\n";
        // The blend names come from the fixed table, not from the rig, so a rig on "Body" gives
        // "Body", "walk" and "carry" on three lines.
        for (const char* blend : kBlends) out += std::string("    ") + blend + "\n";
    }
    return out;
}

void Test::Start() {
    Log::Warning("hello");
    Log::Warning(Listing());
}

}  // namespace easel::game
