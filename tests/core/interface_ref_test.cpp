// A reference through an interface reads as none once the component behind it is removed, and
// never reaches an implementation that is no scene component.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/InterfaceRef.h"
#include "tests/core/Seller.h"

namespace easel::test {
namespace {

struct Loose final : Seller {
    int Price() const override { return 1; }
};

TEST(InterfaceRef, ReadsNoneOnceTheComponentIsRemoved) {
    Engine engine;
    GameObject* g = engine.activeScene().CreateObject("stall");
    Stall* stall = g->AddComponent<Stall>();
    stall->price = 7;
    const InterfaceRef<Seller> ref(stall), copy = ref;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Price(), 7);
    EXPECT_EQ(copy.get(), static_cast<Seller*>(stall));

    Destroy(g);
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(copy.get(), nullptr);

    Loose loose;
    EXPECT_FALSE(InterfaceRef<Seller>(&loose)) << "not a scene object: nothing tells it is gone";
    EXPECT_FALSE(InterfaceRef<Seller>(nullptr));
}

}  // namespace
}  // namespace easel::test
