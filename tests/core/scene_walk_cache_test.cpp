// The two ways parts ask for a kind every frame without walking the scenes: a walk's result
// kept until a component of the kind is made, removed or moved (SceneWalkCache), and a
// self-kept list read in the order objects were made (ListedInOrder). After every change a
// part may make, each gives what FindObjectsOfType gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneWalkCache.h"

namespace easel::test {
namespace {

// An authored kind that counts its making, removal and re-parenting.
class Area final : public Component {
public:
    void OnTransformParentChanged() override { count_.Moved(); }

private:
    WalkCount<Area> count_;
};

// A kind that lists itself while enabled.
class Walker final : public Behaviour {
public:
    void OnEnable() override { JoinList(*this, entry_); }
    void OnDisable() override { entry_.Leave(); }

private:
    ListEntry entry_;
};

template <class T>
std::vector<T*> Walked(Engine& e) {
    std::vector<T*> out;
    e.activeScene().FindObjectsOfType(out);
    return out;
}

TEST(SceneWalkCacheTest, GivesWhatTheWalkGivesAfterEveryChange) {
    Engine e;
    Scene& s = e.activeScene();
    std::vector<GameObject*> groups;
    for (const char* n : {"a", "b", "c"}) {
        groups.push_back(s.CreateObject(std::string(n) + "Group"));
        s.CreateObject(n, &groups.back()->transform())->AddComponent<Area>();
    }
    SceneWalkCache<Area> cache;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a group hidden", [&] { groups[1]->SetActive(false); }},
        {"shown again", [&] { groups[1]->SetActive(true); }},
        {"one made first in a new group", [&] {
             GameObject* g = s.CreateObject("dGroup");
             s.CreateObject("d", &g->transform())->AddComponent<Area>();
         }},
        {"the first moved under the last group", [&] {
             groups[0]->transform().GetChild(0)->SetParent(&groups[2]->transform());
         }},
        {"one's object being removed", [&] { e.Destroy(&groups[2]->transform().GetChild(0)->gameObject()); }},
        {"removed", [&] { e.Step(0.02f); }},
        {"a component removed", [&] {
             e.Destroy(groups[1]->transform().GetChild(0)->gameObject().GetComponent<Area>());
             e.Step(0.02f);
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_EQ(cache.Active(s), Walked<Area>(e)) << "after " << name;
    }
}

TEST(SceneWalkCacheTest, ListedInOrderGivesTheEnabledOnesInTheOrderTheyWereMadeWithoutThoseBeingRemoved) {
    Engine e;
    Scene& s = e.activeScene();
    std::vector<Walker*> made;
    for (int i = 0; i < 5; ++i) made.push_back(s.CreateObject(std::string("w").append(std::to_string(i)))->AddComponent<Walker>());
    made[1]->gameObject().SetActive(false);  // the list's last entry takes its place
    made[1]->gameObject().SetActive(true);   // and it comes back at the end
    EXPECT_EQ(ListedInOrder<Walker>(), Walked<Walker>(e));
    e.Destroy(&made[3]->gameObject());
    const std::vector<Walker*> expected{made[0], made[1], made[2], made[4]};
    EXPECT_EQ(ListedInOrder<Walker>(), expected) << "the one being removed is left out at once";
    EXPECT_EQ(ListedInOrder<Walker>(), Walked<Walker>(e));
}

}  // namespace
}  // namespace easel::test
