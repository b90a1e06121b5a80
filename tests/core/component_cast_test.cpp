// Component searches remember, per searched type, which component types convert to it and where
// the searched part lies: the remembered answer must be the one dynamic_cast gives, for parts at
// an offset (a second base), for types that do not convert, and after the few remembered slots
// have been taken by other types.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace easel::test {
namespace {

struct Badge {
    virtual ~Badge() = default;
    int badge = 7;
};
struct Counter : Behaviour {
    int count = 0;
};
// The Counter (and so the Component) part lies after the Badge part.
struct BadgedCounter : Badge, Counter {};
struct PlainCounter : Counter {};
struct Other : Behaviour {};

template <int N>
struct Kind : Behaviour {
    int n = N;
};

template <int... N>
void AddKinds(GameObject& g, std::integer_sequence<int, N...>) {
    (g.AddComponent<Kind<N>>(), ...);
}
template <int... N>
void ExpectKinds(GameObject& g, std::integer_sequence<int, N...>) {
    auto one = [&](auto* kind, int n) {
        ASSERT_NE(kind, nullptr) << n;
        EXPECT_EQ(kind->n, n);
        EXPECT_EQ(g.GetComponent<Badge>(), nullptr);
    };
    (one(g.GetComponent<Kind<N>>(), N), ...);
}

TEST(ComponentCast, SearchesFindWhatDynamicCastFindsEveryTime) {
    Engine engine;
    GameObject* g = engine.activeScene().CreateObject("g");
    auto* plain = g->AddComponent<PlainCounter>();
    auto* badged = g->AddComponent<BadgedCounter>();
    g->AddComponent<Other>();
    auto* counter = g->AddComponent<Counter>();
    badged->badge = 9;

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<Counter*> counters;
        g->GetComponents<Counter>(counters);
        EXPECT_EQ(counters, (std::vector<Counter*>{plain, static_cast<Counter*>(badged), counter}));
        std::vector<Badge*> badges;
        g->GetComponents<Badge>(badges);
        ASSERT_EQ(badges.size(), 1u);
        EXPECT_EQ(badges[0], static_cast<Badge*>(badged));
        EXPECT_EQ(badges[0]->badge, 9);
        EXPECT_EQ(g->GetComponent<const Badge>(), static_cast<const Badge*>(badged));
        EXPECT_EQ(g->GetComponent<BadgedCounter>(), badged);
        EXPECT_EQ(g->GetComponent<Transform>(), &g->transform());
        EXPECT_EQ(g->GetComponent<Component>(), &g->transform());
    }

    // More types than slots, each looked up twice: answers taken from a slot another type used
    // before must still be right.
    GameObject* many = engine.activeScene().CreateObject("many");
    AddKinds(*many, std::make_integer_sequence<int, 40>{});
    ExpectKinds(*many, std::make_integer_sequence<int, 40>{});
    ExpectKinds(*many, std::make_integer_sequence<int, 40>{});
    EXPECT_EQ(g->GetComponent<Badge>(), static_cast<Badge*>(badged));
    EXPECT_EQ(many->GetComponent<Counter>(), nullptr);
}

}  // namespace
}  // namespace easel::test
