// A level shows its dearer areas only once the ones before them are bought: a plain area's or a
// shelf group's lockedObjects (and at a first start the guide's lists) name the areas that come
// next, authored on show and hidden by the area that leads to them. These are the rules such a
// chain must keep, checked on every level as the game loads it; a broken rule names the scene
// file and the JSON pointer of the entry at fault:
// - no area is shown by two things (the second would show it again, or out of turn);
// - an area hidden at the start is shown by one thing, and buying what is on show, over and
//   over, brings every locked area of the level on show (no chain ends in a dead end or loops);
// - nothing is on show at the start that something not yet bought still hides (an area hidden
//   before its first frame hides what it leads to all the same);
// - the gate is on show from the start;
// - a first start of level 1 follows the guide's order: the gate alone, then the artist areas,
//   then the shelf groups and the first plain area.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clients/Services.h"
#include "products/ArtistAreaParent.h"
#include "products/ShelfParent.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestPaths.h"
#include "tutorial/TutorialManager.h"
#include "unlocks/Area.h"
#include "unlocks/NextLevelParent.h"

namespace easel::game::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// The scene file's object paths ("ShelfGroups/ShelfGroup3") and where their entries stand.
struct ScenePointers {
    std::string file;
    std::map<std::string, std::string> objects;  // path -> pointer of its object
    // revealed path -> pointers of the list entries that name it (lockedObjects, Objlist, shelfList)
    std::map<std::string, std::vector<std::string>> entries;

    std::string Of(const std::string& path) const {
        const auto it = objects.find(path);
        return file + ": " + (it == objects.end() ? std::string("?") : it->second);
    }
};

void Walk(const nlohmann::json& list, const std::string& parent, const std::string& pointer, ScenePointers& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& o = list[i];
        const std::string at = pointer + "/" + std::to_string(i);
        const std::string name = o.contains("name") ? o["name"].get<std::string>()
                                 : o.contains("template") ? o["template"].get<std::string>() : "";
        const std::string path = parent.empty() ? name : parent + "/" + name;
        out.objects.emplace(path, at);
        if (o.contains("overrides"))
            for (std::size_t k = 0; k < o["overrides"].size(); ++k) {
                const nlohmann::json& ov = o["overrides"][k];
                if (!ov.contains("fields")) continue;
                for (const char* key : {"lockedObjects", "Objlist", "shelfList"})
                    if (ov["fields"].contains(key))
                        for (std::size_t m = 0; m < ov["fields"][key].size(); ++m)
                            out.entries[ov["fields"][key][m].get<std::string>()].push_back(
                                at + "/overrides/" + std::to_string(k) + "/fields/" + key + "/" + std::to_string(m));
            }
        if (o.contains("children")) Walk(o["children"], path, at + "/children", out);
    }
}

ScenePointers ReadPointers(int level) {
    ScenePointers out;
    out.file = "content/scenes/level" + std::to_string(level) + ".json";
    std::ifstream in(easel::test::SourcePath(out.file));
    const nlohmann::json scene = nlohmann::json::parse(in);
    Walk(scene.at("objects"), "", "/objects", out);
    return out;
}

std::string PathOf(const GameObject& g) {
    std::string path = g.name;
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// Something that shows objects: a locked area's lockedObjects, or one of the guide's lists.
struct Revealer {
    std::string name;
    LockedArea* area = nullptr;  // none for the guide's lists
    std::vector<GameObject*> shows;
};

std::vector<Revealer> RevealersOf(const TutorialManager* guide) {
    std::vector<Revealer> out;
    auto add = [&](const std::string& name, LockedArea* area, const std::vector<Ref<GameObject>>& list) {
        Revealer r{name, area, {}};
        for (const Ref<GameObject>& g : list)
            if (g) r.shows.push_back(g.get());
        out.push_back(r);
    };
    for (Area* a : FindObjectsOfType<Area>(true)) add(a->gameObject().name, a, a->lockedObjects);
    for (ShelfParent* s : FindObjectsOfType<ShelfParent>(true)) add(s->gameObject().name, s, s->lockedObjects);
    if (guide) {
        add("the guide's Objlist", nullptr, guide->Objlist);
        add("the guide's shelfList", nullptr, guide->shelfList);
    }
    return out;
}

bool OnShow(const LockedArea& a) { return a.gameObject().activeInHierarchy(); }

// Whether `g` or one of its parents is `shown`.
bool Within(const GameObject& g, const GameObject& shown) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &shown) return true;
    return false;
}

// The locked areas newly on show since `before`, by kind.
std::string NewKinds(const std::set<LockedArea*>& before) {
    std::set<std::string> kinds;
    for (LockedArea* a : FindObjectsOfType<LockedArea>())
        if (!a->IsUnlocked() && !before.count(a))
            kinds.insert(dynamic_cast<ArtistAreaParent*>(a) ? "artist area"
                         : dynamic_cast<ShelfParent*>(a)    ? "shelf group"
                         : dynamic_cast<Area*>(a)           ? "plain area"
                                                            : a->gameObject().name);
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : ", ") + k;
    return out;
}

std::set<LockedArea*> LockedOnShow() {
    std::set<LockedArea*> out;
    for (LockedArea* a : FindObjectsOfType<LockedArea>())
        if (!a->IsUnlocked()) out.insert(a);
    return out;
}

class OfferStages : public RuntimeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OfferStages, EachAreaComesOnShowOnceAndEveryChainReachesItsEnd) {
    const int level = GetParam();
    const ScenePointers pointers = ReadPointers(level);
    guideSeen = level > 1;  // a player reaches level 2 through level 1's guide
    GameRuntime& runtime = OpenRuntime(2);
    Engine& engine = runtime.engine();
    Services::preferences().SetInt("level", level);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene(level, error)) << error;
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);

    TutorialManager* guide = TutorialManager::Instance.get();
    const std::vector<Revealer> revealers = RevealersOf(level == 1 ? guide : nullptr);
    const std::vector<LockedArea*> areas = FindObjectsOfType<LockedArea>(true);
    ASSERT_GE(areas.size(), 12u);
    std::ostringstream faults;

    for (LockedArea* a : areas) {
        const std::string path = PathOf(a->gameObject());
        std::vector<const Revealer*> by;
        for (const Revealer& r : revealers)
            if (r.area != a && std::any_of(r.shows.begin(), r.shows.end(), [a](GameObject* g) { return Within(a->gameObject(), *g); }))
                by.push_back(&r);
        if (by.size() > 1) {
            faults << "\n" << pointers.Of(path) << ": " << a->gameObject().name << " is shown by " << by.size() << " things:";
            for (const Revealer* r : by) faults << " " << r->name << ";";
            const auto it = pointers.entries.find(path);
            if (it != pointers.entries.end())
                for (const std::string& p : it->second) faults << " (" << p << ")";
        }
        if (by.empty() && !OnShow(*a) && !a->IsUnlocked())
            faults << "\n" << pointers.Of(path) << ": " << a->gameObject().name << " is hidden and nothing shows it";
    }
    // What a locked area (or the guide, before its reveal) still hides is not on show.
    for (const Revealer& r : revealers) {
        if (r.area && r.area->IsUnlocked()) continue;
        for (GameObject* g : r.shows)
            if (g->activeInHierarchy() && !g->GetComponentsInChildren<LockedArea>(true).empty()) {
                const auto it = pointers.entries.find(PathOf(*g));
                faults << "\n" << pointers.file << ": "
                       << (it == pointers.entries.end() ? pointers.Of(PathOf(*g)) : it->second.front()) << ": " << g->name
                       << " is on show before " << r.name << " is bought";
            }
    }
    auto* gate = FindObjectOfType<NextLevelParent>(true);
    ASSERT_NE(gate, nullptr);
    if (!OnShow(*gate)) faults << "\n" << pointers.Of(PathOf(gate->gameObject())) << ": the gate is not on show from the start";

    // A first start of level 1: the guide shows the artist areas after the first drawing and
    // the shelf groups after the first pickup; until then only the gate's price is on offer.
    if (level == 1) {
        std::set<LockedArea*> before = LockedOnShow();
        EXPECT_EQ(before, std::set<LockedArea*>{gate}) << "only the gate on offer at a first start";
        ASSERT_NE(guide, nullptr);
        guide->OpenObj(true);
        engine.Step(kFrame);
        EXPECT_EQ(NewKinds(before), "artist area") << "the first drawing shows the artist areas";
        before = LockedOnShow();
        guide->ShelfObj(true);
        engine.Step(kFrame);
        EXPECT_EQ(NewKinds(before), "plain area, shelf group") << "the first pickup shows the shelves";
    }

    // Buying whatever leads on (plain areas and shelf groups; artist and draw areas lead
    // nowhere), round after round, until nothing new comes on show.
    for (int round = 0; round < 40; ++round) {
        bool bought = false;
        for (LockedArea* a : areas)
            if (OnShow(*a) && !a->IsUnlocked() && (dynamic_cast<Area*>(a) || dynamic_cast<ShelfParent*>(a))) {
                a->SetOpeningMoney(0);
                a->MoneyDecrease();
                bought = true;
            }
        engine.Step(kFrame);
        if (!bought) break;
    }
    for (LockedArea* a : areas)
        if (!OnShow(*a))
            faults << "\n" << pointers.Of(PathOf(a->gameObject())) << ": " << a->gameObject().name
                   << " never comes on show, whatever is bought";
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, OfferStages, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace easel::game::test
