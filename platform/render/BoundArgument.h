#pragma once
// The argument an authored binding (a button's click, an animation event) passes to the
// operation it calls, typed as the data file gives it, since an operation only receives an
// argument of its own parameter type (TypeRegistry.h).
#include <string>

#include "platform/core/TypeRegistry.h"

namespace easel {

enum class ArgumentKind : int { None = 0, Int, Float, Bool, String };

struct BoundArgument {
    ArgumentKind kind = ArgumentKind::None;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string stringValue;

    OperationArg value() const {
        switch (kind) {
            case ArgumentKind::Int: return intValue;
            case ArgumentKind::Float: return floatValue;
            case ArgumentKind::Bool: return boolValue;
            case ArgumentKind::String: return stringValue;
            case ArgumentKind::None: break;
        }
        return {};
    }
    static BoundArgument Of(int v) { BoundArgument a; a.kind = ArgumentKind::Int; a.intValue = v; return a; }
    static BoundArgument Of(float v) { BoundArgument a; a.kind = ArgumentKind::Float; a.floatValue = v; return a; }
    static BoundArgument Of(bool v) { BoundArgument a; a.kind = ArgumentKind::Bool; a.boolValue = v; return a; }
    static BoundArgument Of(std::string v) {
        BoundArgument a;
        a.kind = ArgumentKind::String;
        a.stringValue = std::move(v);
        return a;
    }
};

}  // namespace easel
