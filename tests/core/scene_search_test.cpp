// Searches of a scene: in scene order, active objects only, and a search made while another
// walks the scene leaves the outer walk where it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/core/Seller.h"

namespace easel::test {
namespace {

struct Tree {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* Add(const std::string& name, GameObject* parent = nullptr, int price = -1) {
        GameObject* g = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
        if (price >= 0) g->AddComponent<Stall>()->price = price;
        return g;
    }
};

TEST(SceneSearch, TheFirstImplementationIsTheFirstInSceneOrderAmongActiveObjects) {
    // a (hidden, its child sells 1) | b > c (sells 2, then 3 on the same object) | d (sells 4)
    Tree t;
    GameObject* a = t.Add("a");
    t.Add("a1", a, 1);
    GameObject* b = t.Add("b");
    GameObject* c = t.Add("c", b, 2);
    c->AddComponent<Stall>()->price = 3;
    t.Add("d", nullptr, 4);
    a->SetActive(false);

    std::vector<Seller*> all;
    t.scene.FindImplementations(all);
    std::vector<int> prices;
    for (Seller* s : all) prices.push_back(s->Price());
    EXPECT_EQ(prices, (std::vector<int>{2, 3, 4}));
    ASSERT_NE(t.scene.FindImplementation<Seller>(), nullptr);
    EXPECT_EQ(t.scene.FindImplementation<Seller>()->Price(), 2);

    b->SetActive(false);
    EXPECT_EQ(t.scene.FindImplementation<Seller>()->Price(), 4);
    a->SetActive(true);
    EXPECT_EQ(t.scene.FindImplementation<Seller>()->Price(), 1);
    Destroy(a);
    Destroy(t.scene.Find("d"));
    t.engine.Step(0.02f);
    EXPECT_EQ(t.scene.FindImplementation<Seller>(), nullptr);
}

TEST(SceneSearch, SearchesInsideAWalkLeaveTheWalkWhereItWas) {
    Tree t;
    GameObject* a = t.Add("a");
    t.Add("a1", a);
    t.Add("a2", a, 5);
    GameObject* b = t.Add("b");
    t.Add("b1", b);
    std::vector<std::string> walked, found;
    t.scene.ForEachObject([&](GameObject& g) {
        walked.push_back(g.name);
        // Two levels of nesting: a walk inside the visit, and searches inside that one.
        t.scene.ForEachObject([&](GameObject& inner) {
            if (inner.name == "b1" && t.scene.Find("a2") && t.scene.FindObjectOfType<Stall>()) found.push_back(g.name);
        });
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "a1", "a2", "b", "b1"}));
    EXPECT_EQ(found, walked);
}

}  // namespace
}  // namespace easel::test
