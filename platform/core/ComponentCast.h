#pragma once
// ComponentAs<T>(c): dynamic_cast<T*>(c) for a component, remembered by the component's type.
//
// Searches (GetComponent, FindObjectsOfType) cast every component of every object they visit,
// and a dynamic_cast that fails walks all of the type's bases, comparing type names as strings
// where the types come from different shared libraries (ours do). Whether a type converts to T,
// and where the T part lies in it, is the same for every object of that most derived type, so
// each T keeps the answer for the last types it met (32 slots per thread, by type).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Component.h"

namespace easel {

template <class T>
T* ComponentAs(Component* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        constexpr std::ptrdiff_t kNot = std::numeric_limits<std::ptrdiff_t>::min();
        struct Seen {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;  // of the T part from the most derived object, or kNot
        };
        static thread_local std::array<Seen, 32> seen{};
        const std::type_info* type = &typeid(*c);
        // type_info objects lie a few words apart: spread them by a multiplicative hash.
        Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 59];
        char* whole = static_cast<char*>(dynamic_cast<void*>(c));
        if (s.type != type) {
            Plain* t = dynamic_cast<Plain*>(c);
            s.type = type;
            s.offset = t ? reinterpret_cast<char*>(t) - whole : kNot;
            return t;
        }
        return s.offset == kNot ? nullptr : reinterpret_cast<Plain*>(whole + s.offset);
    }
}

}  // namespace easel
