// The detection pass, step by step: which enter, stay and exit calls the areas under the
// player receive.
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>
#include <vector>

#include "products/ShelfInteractionArea.h"
#include "products/StackArea.h"
#include "tests/support/ShopFixture.h"

namespace easel::game::test {
namespace {

std::vector<std::string>* g_journal = nullptr;

class ProbeArea : public I_Interactive {
public:
    std::string id;
    void OnInteractionEnter() override { Note("enter"); }
    void OnInteractionStay() override { Note("stay"); }
    void OnInteractionExit() override { Note("exit"); }

private:
    void Note(const char* what) {
        if (g_journal) g_journal->push_back(id + "." + what);
    }
};

// What lies under the player: an area (or a bare collider on the interaction layer) as a
// thin floor square at height y below the player at y = 1. Pieces with the same body share
// one kinematic rigid body, whose object carries the area.
struct Piece {
    std::string id;
    bool hasArea;
    float y;
    std::string body;  // empty: the piece is its own object
};

struct DetectStep {
    std::vector<std::string> present;  // ids shown this step
    std::vector<std::string> calls;    // expected calls, in order
    std::string removeBefore;          // an area the owner takes out of the list before the step
};

struct DetectCase {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<DetectStep> steps;
};
// Test listings show the case by its name, not as the bytes of the struct.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class DetectorTable : public ShopFixture, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectorTable, RaisesTheCallsOfThePass) {
    const DetectCase& c = GetParam();
    std::vector<std::string> journal;
    g_journal = &journal;
    MakePlayer(Vec3(0, 1, 0), 0);
    std::map<std::string, GameObject*> objects;   // what is shown and hidden per id
    std::map<std::string, ProbeArea*> areas;
    std::map<std::string, GameObject*> bodies;
    for (const Piece& p : c.pieces) {
        Transform* parent = nullptr;
        if (!p.body.empty()) {
            GameObject*& b = bodies[p.body];
            if (!b) {
                b = scene().CreateObject(p.body);
                auto* rb = b->AddComponent<Rigidbody>();
                rb->isKinematic = true;
                auto* area = b->AddComponent<ProbeArea>();
                area->id = p.body;
                areas[p.body] = area;
            }
            parent = &b->transform();
        }
        GameObject* g = scene().CreateObject(p.id, parent);
        g->SetLayer(kInteractionLayer);
        g->transform().SetPosition(Vec3(0, p.y, 0));
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize(Vec3(2, 0.05f, 2));
        box->SetTrigger(true);
        if (p.hasArea) {
            auto* area = g->AddComponent<ProbeArea>();
            area->id = p.id;
            areas[p.id] = area;
        }
        objects[p.id] = g;
    }
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const DetectStep& s = c.steps[i];
        for (auto& [id, g] : objects)
            g->SetActive(std::find(s.present.begin(), s.present.end(), id) != s.present.end());
        if (!s.removeBefore.empty()) detector->Remove(areas[s.removeBefore]);
        journal.clear();
        Step();
        EXPECT_EQ(journal, s.calls) << "step " << i + 1;
    }
    g_journal = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectorTable,
    ::testing::Values(
        DetectCase{"EnterStayExit",
                   {{"A", true, 0, ""}},
                   {{{"A"}, {"A.enter", "A.stay"}},
                    {{"A"}, {"A.stay"}},
                    {{}, {"A.exit"}},
                    {{}, {}}}},
        DetectCase{"TwoOverlappingAreasNearestFirst",
                   {{"Locked", true, 0, ""}, {"Shelf", true, 0.3f, ""}},
                   {{{"Locked", "Shelf"}, {"Shelf.enter", "Shelf.stay", "Locked.enter", "Locked.stay"}},
                    {{"Locked", "Shelf"}, {"Shelf.stay", "Locked.stay"}},
                    {{"Locked"}, {"Locked.stay", "Shelf.exit"}}}},
        // A bare hit nearer than the area ends the pass: no stay for the area behind it and
        // no exit for an area that is listed but no longer hit.
        DetectCase{"BareHitEndsThePass",
                   {{"A", true, 0, ""}, {"Bare", false, 0.5f, ""}},
                   {{{"A"}, {"A.enter", "A.stay"}},
                    {{"A", "Bare"}, {}},
                    {{"Bare"}, {}},
                    {{}, {"A.exit"}}}},
        DetectCase{"BareHitBehindAnAreaStopsAfterIt",
                   {{"A", true, 0.5f, ""}, {"Bare", false, 0, ""}, {"B", true, -0.3f, ""}},
                   {{{"A", "Bare", "B"}, {"A.enter", "A.stay"}},
                    {{"A", "B"}, {"A.stay", "B.enter", "B.stay"}}}},
        DetectCase{"RemovedWhileUnderIsEnteredAgain",
                   {{"A", true, 0, ""}},
                   {{{"A"}, {"A.enter", "A.stay"}},
                    {{"A"}, {"A.enter", "A.stay"}, "A"},
                    {{"A"}, {"A.stay"}}}},
        DetectCase{"TwoCollidersOfOneBodyStayTwice",
                   {{"Low", false, 0, "Body"}, {"High", false, 0.3f, "Body"}},
                   {{{"Low", "High"}, {"Body.enter", "Body.stay", "Body.stay"}},
                    {{"Low"}, {"Body.stay"}},
                    {{}, {"Body.exit"}}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The pile and shelf areas under the player are the last listed area of each kind, found by
// their registered type names: listed, not lowest, since an area that comes later is listed
// after the others even when it lies nearer. A bare hit above them ends the pass, and both
// keep their values.
TEST_F(ShopFixture, StackAndShelfAreasAreTheLastListedOfTheirKind) {
    MakePlayer(Vec3(0, 1, 0), 0);
    auto zone = [&](const char* name, float y) {
        GameObject* g = scene().CreateObject(name);
        g->SetLayer(kInteractionLayer);
        g->transform().SetPosition(Vec3(0, y, 0));
        g->AddComponent<BoxCollider>()->SetSize(Vec3(2, 0.05f, 2));
        return g;
    };
    auto* highShelf = zone("HighShelf", 0.5f)->AddComponent<ShelfInteractionArea>();
    auto* highPile = zone("HighPile", 0.4f)->AddComponent<StackArea>();
    auto* locked = zone("Locked", 0.3f)->AddComponent<ProbeArea>();
    auto* lowShelf = zone("LowShelf", 0.1f)->AddComponent<ShelfInteractionArea>();
    auto* lowPile = zone("LowPile", 0)->AddComponent<StackArea>();
    highShelf->gameObject().SetActive(false);
    Step();
    ASSERT_EQ(detector->currInteracts.size(), 4u);
    EXPECT_EQ(detector->shelfInteractionArea<ShelfInteractionArea>(), lowShelf);
    EXPECT_EQ(detector->stackArea<StackArea>(), lowPile) << "of two piles hit in one pass, the lower is listed last";
    highShelf->gameObject().SetActive(true);
    Step();
    ASSERT_EQ(detector->currInteracts.size(), 5u);
    EXPECT_EQ(detector->shelfInteractionArea<ShelfInteractionArea>(), highShelf) << "listed after the lower one";
    EXPECT_EQ(detector->stackArea<StackArea>(), lowPile);

    GameObject* bare = zone("Bare", 0.7f);
    highShelf->gameObject().SetActive(false);
    lowPile->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(detector->currShelfInteractionArea.get(), highShelf);
    EXPECT_EQ(detector->currStackArea.get(), lowPile);

    bare->SetActive(false);
    Step();
    EXPECT_EQ(detector->shelfInteractionArea<ShelfInteractionArea>(), lowShelf);
    EXPECT_EQ(detector->stackArea<StackArea>(), highPile);
    lowShelf->gameObject().SetActive(false);
    highPile->gameObject().SetActive(false);
    Step();
    ASSERT_EQ(detector->currInteracts.size(), 1u);
    EXPECT_EQ(detector->currInteracts[0].get(), locked);
    EXPECT_EQ(detector->currShelfInteractionArea.get(), nullptr);
    EXPECT_EQ(detector->currStackArea.get(), nullptr);
}

TEST_F(ShopFixture, AreasMoveThemselvesToTheInteractionLayer) {
    MakePlayer(Vec3(0, 1, 0), 0);
    GameObject* g = scene().CreateObject("Zone");
    g->SetLayer(0);
    g->AddComponent<ProbeArea>();
    Step();
    EXPECT_EQ(g->layer(), kInteractionLayer);
    EXPECT_EQ(g->GetComponent<ProbeArea>()->playerInteractionDetector.get(), detector);
}

}  // namespace
}  // namespace easel::game::test
