#pragma once
// A reference to a component through an interface it implements (a class beside Component),
// for parts that may know a peer only through an interface declared in their own folder. Like
// Ref<T>, it reads as none once the component is removed; a pointer to an object that is not
// a scene object's component reads as none from the start.
#include <type_traits>

#include "platform/core/Object.h"

namespace easel {

template <class I>
class InterfaceRef {
    static_assert(std::is_polymorphic_v<I>, "an interface has virtual functions");

public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* i) : interface_(i), object_(dynamic_cast<Object*>(i)) {}

    I* get() const { return object_ ? interface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        interface_ = nullptr;
        object_.reset();
    }

    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.get() == b.get(); }
    friend bool operator==(const InterfaceRef& a, const I* b) { return a.get() == b; }

private:
    I* interface_ = nullptr;
    Ref<Object> object_;
};

}  // namespace easel
