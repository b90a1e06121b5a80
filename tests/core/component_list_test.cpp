#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace easel::test {
namespace {

// A component that lists itself, as cameras, canvases and renderers do.
class Probe final : public Component {
public:
    void OnEnable() override { JoinList(*this, entry_); }
    void OnDisable() override { entry_.Leave(); }
    bool listed() const { return entry_.listed(); }

private:
    ListEntry entry_;
};

std::vector<Probe*> InList(Engine& e) {
    std::vector<Probe*> out;
    for (Probe* l : e.Listed<Probe>()) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
}

bool Contains(Engine& e, const Probe* l) {
    const auto all = InList(e);
    return std::find(all.begin(), all.end(), l) != all.end();
}

TEST(ComponentListTest, HoldsExactlyTheEnabledComponentsWhateverTakesThemOut) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Probe&)> takeOut;
        std::function<void(Engine&, Probe&)> putBack;  // empty: gone for good
    };
    const Case cases[] = {
        {"disabled", [](Engine&, Probe& l) { l.SetEnabled(false); }, [](Engine&, Probe& l) { l.SetEnabled(true); }},
        {"object hidden", [](Engine&, Probe& l) { l.gameObject().SetActive(false); },
         [](Engine&, Probe& l) { l.gameObject().SetActive(true); }},
        {"parent hidden", [](Engine&, Probe& l) { l.transform().parent()->gameObject().SetActive(false); },
         [](Engine&, Probe& l) { l.transform().parent()->gameObject().SetActive(true); }},
        {"component destroyed", [](Engine& e, Probe& l) { e.Destroy(&l); }, {}},
        {"object destroyed", [](Engine& e, Probe& l) { e.Destroy(&l.gameObject()); }, {}},
        {"parent destroyed", [](Engine& e, Probe& l) { e.Destroy(&l.transform().parent()->gameObject()); }, {}},
    };
    for (const Case& c : cases) {
        Engine e;
        Scene& s = e.activeScene();
        // Three listed components: the middle one is taken out, so the last one moves into its place.
        std::vector<Probe*> all;
        for (const char* n : {"first", "middle", "last"}) {
            GameObject* parent = s.CreateObject(std::string(n) + "Parent");
            all.push_back(s.CreateObject(n, &parent->transform())->AddComponent<Probe>());
        }
        Ref<Probe> middle(all[1]);
        ASSERT_EQ(InList(e).size(), 3u) << c.name;
        c.takeOut(e, *all[1]);
        e.Step(1.0f / 60);  // removals happen at the end of the frame
        std::vector<Probe*> rest{all[0], all[2]};
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(InList(e), rest) << c.name;
        if (c.putBack) {
            EXPECT_FALSE(middle->listed()) << c.name;
            c.putBack(e, *middle);
            EXPECT_TRUE(Contains(e, middle.get())) << c.name << ": back in the list";
            EXPECT_EQ(InList(e).size(), 3u) << c.name;
        } else {
            EXPECT_FALSE(middle) << c.name;
        }
        // The one that moved still leaves from its new place.
        all[2]->SetEnabled(false);
        EXPECT_FALSE(Contains(e, all[2])) << c.name;
        EXPECT_TRUE(Contains(e, all[0])) << c.name;
    }
}

TEST(ComponentListTest, ObjectsOfAnActivationBatchJoinWhenItEnds) {
    Engine e;
    Scene& s = e.activeScene();
    Probe* l = nullptr;
    {
        Scene::ActivationBatch batch(s);
        l = s.CreateObject("batched")->AddComponent<Probe>();
        EXPECT_TRUE(InList(e).empty()) << "not enabled before the batch ends";
    }
    EXPECT_EQ(InList(e), std::vector<Probe*>{l});
    GameObject* hidden = s.CreateObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>();
    EXPECT_EQ(InList(e).size(), 1u) << "a component on a hidden object is not listed";
}

TEST(ComponentListTest, PersistentSceneKeepsItsComponentsAcrossALoadAndComesAfterTheActiveOne) {
    Engine e;
    GameObject* keep = e.activeScene().CreateObject("keep");
    Probe* kept = keep->AddComponent<Probe>();
    e.DontDestroyOnLoad(*keep);
    Probe* old = e.activeScene().CreateObject("old")->AddComponent<Probe>();
    EXPECT_EQ(InList(e).size(), 2u);
    EXPECT_TRUE(ComesBefore(*old, *kept)) << "the active scene first, though made later";
    EXPECT_FALSE(ComesBefore(*kept, *old));

    Probe* fresh = nullptr;
    ASSERT_TRUE(e.ReplaceScene(-1, [&](Scene& s, std::string&) {
        fresh = s.CreateObject("fresh")->AddComponent<Probe>();
        return true;
    }));
    std::vector<Probe*> want{kept, fresh};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(InList(e), want) << "the old scene's component left with its scene";
    EXPECT_TRUE(ComesBefore(*fresh, *kept));

    // A refused load leaves the list as it was.
    EXPECT_FALSE(e.ReplaceScene(-1, [&](Scene& s, std::string&) {
        s.CreateObject("refused")->AddComponent<Probe>();
        return false;
    }));
    EXPECT_EQ(InList(e), want);
}

TEST(ComponentListTest, EnginesKeepListsOfTheirOwn) {
    Engine a;
    a.activeScene().CreateObject("a")->AddComponent<Probe>();
    {
        Engine b;
        b.activeScene().CreateObject("b1")->AddComponent<Probe>();
        b.activeScene().CreateObject("b2")->AddComponent<Probe>();
        EXPECT_EQ(InList(b).size(), 2u);
        EXPECT_EQ(InList(a).size(), 1u);
    }
    EXPECT_EQ(InList(a).size(), 1u);
    const std::uint64_t before = a.Listed<Probe>().changes();
    a.activeScene().CreateObject("a2")->AddComponent<Probe>();
    EXPECT_GT(a.Listed<Probe>().changes(), before) << "users that keep derived lists see the change";
}

}  // namespace
}  // namespace easel::test
