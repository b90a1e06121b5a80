// A shop of many still colliders: the world keeps them out of Bullet's per-step bound updates
// and rebuilds its tree of them once it has grown, so what is found must not depend on when
// that happened. Colliders moved, added or removed after the rebuild are seen at once.
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace easel::test {
namespace {

constexpr int kAreaLayer = 6;

struct StillColliders : PhysicsFixture {
    std::vector<BoxCollider*> walls, areas;

    // Rows of 20, 1.5 m apart, rows 4 m apart: a wall and an interaction area (a thin trigger
    // on its own layer) in each cell.
    void LayRows(int cells, int firstCell = 0) {
        for (int k = firstCell; k < firstCell + cells; ++k) {
            const Vec3 p(1.5f * static_cast<float>(k % 20), 0, 4.0f * static_cast<float>(k / 20));
            walls.push_back(Box("wall" + std::to_string(k), p, {1, 2, 0.5f}));
            BoxCollider* area = Box("area" + std::to_string(k), p + Vec3(0, 0, 1.5f), {1.4f, 0.1f, 1.2f}, kAreaLayer);
            area->SetTrigger(true);
            areas.push_back(area);
        }
    }
    std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.first);
        return out;
    }
};

struct EnterCounter : Behaviour {
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name); }
};

TEST_F(StillColliders, FoundWhereTheyStandBeforeAndAfterTheTreeIsRebuilt) {
    LayRows(300);
    const std::vector<int> sample = {0, 37, 148, 299};
    for (int k : sample)
        EXPECT_EQ(Names(CastDown(walls[k]->transform().position() + Vec3(0, 3, 0), 1)),
                  std::vector<std::string>{"wall" + std::to_string(k)});
    Simulate(0.2f);  // the still colliders settle into the tree that is then rebuilt
    for (int k : sample) {
        EXPECT_EQ(Names(CastDown(walls[k]->transform().position() + Vec3(0, 3, 0), 1)),
                  std::vector<std::string>{"wall" + std::to_string(k)});
        EXPECT_EQ(Names(CastDown(areas[k]->transform().position() + Vec3(0, 3, 0), 1 << kAreaLayer)),
                  std::vector<std::string>{"area" + std::to_string(k)});
    }

    // After the rebuild: one wall moved, some removed, a second batch added (another rebuild).
    walls[37]->transform().SetPosition({-10, 0, -10});
    for (int k = 100; k < 150; ++k) Destroy(&walls[k]->gameObject());
    Simulate(0.04f);
    LayRows(100, 300);
    Simulate(0.2f);
    EXPECT_EQ(Names(CastDown({-10, 3, -10}, 1)), std::vector<std::string>{"wall37"});
    EXPECT_TRUE(CastDown(Vec3(1.5f * 17, 3, 4.0f * 1), 1).empty()) << "wall37 has left its place";
    EXPECT_TRUE(CastDown(Vec3(1.5f * 8, 3, 4.0f * 6), 1).empty()) << "wall128 was removed";
    EXPECT_EQ(Names(CastDown(walls[399]->transform().position() + Vec3(0, 3, 0), 1)),
              std::vector<std::string>{"wall399"});
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({-1, 0.5f, 4.0f * 18}, {1, 0, 0}, hit, 40, 1));
    EXPECT_EQ(hit.collider->gameObject().name, "wall360");
}

TEST_F(StillColliders, BodiesMeetStillCollidersMovedAfterTheRebuild) {
    LayRows(300);
    Simulate(0.2f);

    // A still box moved under a falling body stops it; a trigger moved onto a walking body's
    // path tells it.
    BoxCollider* shelf = walls[5];
    shelf->transform().SetPosition({-20, 0, -20});
    GameObject* coin = Object("coin", {-20, 3, -20});
    coin->AddComponent<SphereCollider>()->SetRadius(0.2f);
    coin->AddComponent<Rigidbody>();
    Simulate(1.5f);
    EXPECT_NEAR(coin->transform().position().y, 1.2f, 0.05f) << "rests on the moved box (top at 1 m)";

    BoxCollider* area = areas[250];
    auto* counter = area->gameObject().AddComponent<EnterCounter>();
    area->transform().SetPosition({-30, 0, -30});
    GameObject* walker = Object("walker", {-34, 0.2f, -30});
    walker->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* body = walker->AddComponent<Rigidbody>();
    body->isKinematic = true;
    for (int i = 0; i < 40; ++i) {
        walker->transform().SetPosition(walker->transform().position() + Vec3(0.1f, 0, 0));
        engine.Step(0.02f);
    }
    EXPECT_EQ(counter->entered, std::vector<std::string>{"walker"});
}

}  // namespace
}  // namespace easel::test
