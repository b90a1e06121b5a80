// A kind that parts ask for every frame keeps itself in its engine's list while enabled, and
// ListedInOrder reads that list in the order the objects were made: after every change a part
// may make, it gives what FindObjectsOfType gives, without walking the scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace easel::test {
namespace {

// A kind that lists itself while enabled (as shelf areas, stack areas and customers do).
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

TEST(ListedInOrderTest, GivesWhatTheWalkGivesAfterEveryChange) {
    Engine e;
    Scene& s = e.activeScene();
    std::vector<GameObject*> groups;
    for (const char* n : {"a", "b", "c"}) {
        groups.push_back(s.CreateObject(std::string(n) + "Group"));
        s.CreateObject(n, &groups.back()->transform())->AddComponent<Walker>();
    }
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a group hidden", [&] { groups[1]->SetActive(false); }},
        {"shown again", [&] { groups[1]->SetActive(true); }},
        {"one made first in a new group", [&] {
             GameObject* g = s.CreateObject("dGroup");
             s.CreateObject("d", &g->transform())->AddComponent<Walker>();
         }},
        {"one's object being removed", [&] { e.Destroy(&groups[2]->transform().GetChild(0)->gameObject()); }},
        {"removed", [&] { e.Step(0.02f); }},
        {"a component removed", [&] {
             e.Destroy(groups[1]->transform().GetChild(0)->gameObject().GetComponent<Walker>());
             e.Step(0.02f);
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_EQ(ListedInOrder<Walker>(), Walked<Walker>(e)) << "after " << name;
    }
}

TEST(ListedInOrderTest, GivesTheEnabledOnesInTheOrderTheyWereMadeWithoutThoseBeingRemoved) {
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

// Unlike the walk, the list leaves out a disabled component (shelf and stack areas are never
// disabled on their own; their objects are hidden and shown).
TEST(ListedInOrderTest, ADisabledOneIsLeftOutUntilEnabledAgain) {
    Engine e;
    Scene& s = e.activeScene();
    Walker* a = s.CreateObject("a")->AddComponent<Walker>();
    Walker* b = s.CreateObject("b")->AddComponent<Walker>();
    a->SetEnabled(false);
    EXPECT_EQ(ListedInOrder<Walker>(), (std::vector<Walker*>{b}));
    a->SetEnabled(true);
    EXPECT_EQ(ListedInOrder<Walker>(), (std::vector<Walker*>{a, b}));
}

// The list keeps the order objects were made in, not where they hang: one moved under a later
// group is still found, in its old place (shelf and stack areas never move; people and coin
// piles are made where they stay).
TEST(ListedInOrderTest, OneMovedUnderALaterGroupKeepsItsPlace) {
    Engine e;
    Scene& s = e.activeScene();
    GameObject* first = s.CreateObject("firstGroup");
    GameObject* last = s.CreateObject("lastGroup");
    Walker* a = s.CreateObject("a", &first->transform())->AddComponent<Walker>();
    Walker* b = s.CreateObject("b", &last->transform())->AddComponent<Walker>();
    a->transform().SetParent(&last->transform());
    EXPECT_EQ(ListedInOrder<Walker>(), (std::vector<Walker*>{a, b}));
    std::vector<Walker*> walked = Walked<Walker>(e);
    std::sort(walked.begin(), walked.end(), [](const Walker* x, const Walker* y) { return ComesBefore(*x, *y); });
    EXPECT_EQ(ListedInOrder<Walker>(), walked) << "the same ones";
}

}  // namespace
}  // namespace easel::test
