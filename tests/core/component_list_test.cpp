/*
 * Tests the engine's per-type list of enabled components: who is in it after components are
 * disabled, hidden, destroyed, batched or carried across a scene load, and how its stamps and
 * version report changes. Probe joins the list in OnEnable and leaves in OnDisable, so each test
 * drives the list through ordinary scene calls and then reads it back. InList sorts what it reads,
 * because removal changes the list's own order; the stamp test reads the list directly, since
 * there the places matter.
 */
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
    // Joining and leaving hang on the enable calls alone, so hiding an object or its parent and
    // destroying either must all arrive here as OnDisable for the list to stay right.
    void OnEnable() override { JoinList(*this, entry_); }
    void OnDisable() override { entry_.Leave(); }
    bool listed() const { return entry_.listed(); }
    void Touch() { entry_.Touch(); }

private:
    ListEntry entry_;
};

// Sorted by address, so an expected vector with more than one entry must be sorted the same way
// before it is compared.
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
    // The first three cases can be undone. The last three leave putBack empty, which tests as
    // false below and selects the check that the component is gone.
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
            // Each probe has a parent of its own, so hiding or destroying the middle one's parent
            // leaves the other two listed.
            GameObject* parent = s.CreateObject(std::string(n) + "Parent");
            all.push_back(s.CreateObject(n, &parent->transform())->AddComponent<Probe>());
        }
        // Taken before the removal, because all[1] dangles once the component is destroyed, while
        // the Ref then reads as none.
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
        // After the removal the last probe sits at place 1 instead of 2. If its entry still
        // remembered place 2, it would fail to leave or would take out another probe, such as the
        // middle one after it was put back.
        EXPECT_FALSE(Contains(e, all[2])) << c.name;
        EXPECT_TRUE(Contains(e, all[0])) << c.name;
    }
}

TEST(ComponentListTest, ObjectsOfAnActivationBatchJoinWhenItEnds) {
    Engine e;
    Scene& s = e.activeScene();
    Probe* l = nullptr;
    {
        // The inner scope ends the batch. The probe must be listed right after it, with no frame
        // stepped in between.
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
    // Moves the object out of the active scene, so it outlives the load below and sorts after the
    // active scene's objects, although it was created first.
    e.DontDestroyOnLoad(*keep);
    Probe* old = e.activeScene().CreateObject("old")->AddComponent<Probe>();
    EXPECT_EQ(InList(e).size(), 2u);
    EXPECT_TRUE(ComesBefore(*old, *kept)) << "the active scene first, though made later";
    EXPECT_FALSE(ComesBefore(*kept, *old));

    Probe* fresh = nullptr;
    // Returning true from the builder accepts the new scene. From here on old points to a
    // destroyed component and must not be used.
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
        // This probe is added to a scene that is then refused, so it must not remain in the list,
        // and the current scene's probes must not have left it.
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
        // Both lists are for the same component type, so a list shared between engines would show
        // three. The count of a is checked again after b is destroyed, to see that b's teardown
        // took out nothing of a's.
        EXPECT_EQ(InList(b).size(), 2u);
        EXPECT_EQ(InList(a).size(), 1u);
    }
    EXPECT_EQ(InList(a).size(), 1u);
    const std::uint64_t before = a.Listed<Probe>().changes();
    a.activeScene().CreateObject("a2")->AddComponent<Probe>();
    EXPECT_GT(a.Listed<Probe>().changes(), before) << "users that keep derived lists see the change";
}

// What a user keeps by place (stamp i for entry i) stays true exactly while the stamp at that
// place is the same: the stamp follows its entry when the list's order changes, and is renewed
// when it joins again or is touched.
TEST(ComponentListTest, StampsSayWhichPlacesChanged) {
    Engine e;
    Scene& s = e.activeScene();
    std::vector<Probe*> all;
    for (const char* n : {"a", "b", "c", "d"}) all.push_back(s.CreateObject(n)->AddComponent<Probe>());
    // The list is held across the changes below and must show them, so it serves as a live view;
    // kept is the copy to compare with.
    auto list = e.Listed<Probe>();
    // Finds a stamp by component, wherever it now sits, while list.stamps()[i] reads by place.
    // Zero stands for a component that is not listed.
    auto stampOf = [&](const Probe* p) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == p) return list.stamps()[i];
        return std::uint64_t{0};
    };
    ASSERT_EQ(list.stamps().size(), 4u);
    std::vector<std::uint64_t> kept = list.stamps();
    std::vector<std::uint64_t> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no two entries share a stamp";

    std::uint64_t version = list.version();
    const std::uint64_t stampD = stampOf(all[3]);
    // The places go from a, b, c, d to a, d, c. Place 1 now carries d's stamp, so data kept for b
    // there is seen to be stale, while places 0 and 2 still match.
    all[1]->SetEnabled(false);  // d moves into b's place
    EXPECT_NE(list.version(), version);
    EXPECT_EQ(list.stamps().size(), 3u);
    EXPECT_EQ(stampOf(all[3]), stampD) << "a moved entry keeps its stamp";
    EXPECT_NE(list.stamps()[1], kept[1]) << "the place that changed hands reads as changed";
    EXPECT_EQ(list.stamps()[0], kept[0]);
    EXPECT_EQ(list.stamps()[2], kept[2]);

    version = list.version();
    const std::uint64_t stampA = stampOf(all[0]);
    all[0]->Touch();
    EXPECT_NE(stampOf(all[0]), stampA) << "a touch renews the stamp";
    EXPECT_NE(list.version(), version);
    EXPECT_EQ(stampOf(all[3]), stampD) << "and only that one";

    all[1]->SetEnabled(true);
    EXPECT_NE(stampOf(all[1]), kept[1]) << "joining again is a new stamp";
    // Read again so that the next check measures the disabling and not the earlier joining.
    version = list.version();
    all[1]->SetEnabled(false);
    all[1]->Touch();  // not listed: nothing
    EXPECT_NE(list.version(), version);
    // Read after the disabling, so the following touch is measured alone: touching an unlisted
    // component must leave the version as it is.
    version = list.version();
    all[1]->Touch();
    EXPECT_EQ(list.version(), version);

    // With values unique across engines, a user that kept a stamp or version from one engine
    // cannot take another engine's list for unchanged.
    Engine other;
    other.activeScene().CreateObject("x")->AddComponent<Probe>();
    EXPECT_NE(other.Listed<Probe>().stamps()[0], list.stamps()[0]) << "stamps are unique across engines";
    EXPECT_NE(other.Listed<Probe>().version(), list.version());
}

}  // namespace
}  // namespace easel::test
