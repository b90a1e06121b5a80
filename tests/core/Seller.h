#pragma once
// A small interface beside Component and a behaviour that implements it, for the tests of
// searches and references that reach components through an interface.
#include "platform/core/Behaviour.h"

namespace easel::test {

struct Seller {
    virtual int Price() const = 0;

protected:
    ~Seller() = default;
};

struct Stall : Behaviour, Seller {
    int price = 0;
    int Price() const override { return price; }
};

}  // namespace easel::test
