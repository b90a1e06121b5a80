// Copies of a template: 100 copies of a 20-object shelf-row template with meshes, texts and
// references between its parts (which every copy rewires), as a level builds its shelf groups
// and a customer wave is spawned. Beside it the same tree made by bare CreateObject /
// AddComponent calls with the same field values set by hand, and loading the template and a
// scene of ten instances from content files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/data/ContentFolder.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/data/JsonText.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"

namespace {

using namespace easel;

constexpr int kCopies = 100;
constexpr int kShelves = 4;
constexpr int kSlotsPerShelf = 3;

// The row's owner: references to every slot and sign inside the row.
class BenchRow : public Behaviour {
public:
    std::vector<Ref<Transform>> slots;
    std::vector<Ref<GameObject>> signs;
    Ref<WorldText> priceText;
    int price = 0;
    float speed = 0;
};

// A slot: a reference up to its row and across to its shelf's sign.
class BenchSlot : public Behaviour {
public:
    Ref<BenchRow> row;
    Ref<GameObject> sign;
    int index = 0;
};

const TypeRegistrar kRegister([] {
    TypeRegistry::Register<BenchRow, Behaviour>("BenchRow");
    Fields<BenchRow>()
        .Field("slots", &BenchRow::slots)
        .Field("signs", &BenchRow::signs)
        .Field("priceText", &BenchRow::priceText)
        .Field("price", &BenchRow::price)
        .Field("speed", &BenchRow::speed);
    TypeRegistry::Register<BenchSlot, Behaviour>("BenchSlot");
    Fields<BenchSlot>().Field("row", &BenchSlot::row).Field("sign", &BenchSlot::sign).Field("index", &BenchSlot::index);
});

// root (BenchRow, WorldText, MeshRenderer) + 4 x [shelf (MeshRenderer), sign (WorldText),
// 3 x slot (BenchSlot)] minus one sign = 20 objects, made in `into`.
GameObject* BuildRow(Scene& into, Transform* parent) {
    GameObject* root = into.CreateObject("Row", parent);
    auto* row = root->AddComponent<BenchRow>();
    row->price = 250;
    row->speed = 1.5f;
    auto* text = root->AddComponent<WorldText>();
    text->text = "250";
    root->AddComponent<MeshRenderer>()->SetMaterials({Material{}});
    row->priceText = text;
    int objects = 1;
    for (int s = 0; s < kShelves; ++s) {
        GameObject* shelf = into.CreateObject("Shelf" + std::to_string(s), &root->transform());
        shelf->transform().SetLocalPosition({static_cast<float>(s) * 2, 0, 0});
        shelf->AddComponent<MeshRenderer>()->SetMaterials({Material{}, Material{}});
        ++objects;
        GameObject* sign = nullptr;
        if (s != kShelves - 1) {
            sign = into.CreateObject("Sign", &shelf->transform());
            sign->AddComponent<WorldText>()->text = "shelf";
            row->signs.emplace_back(sign);
            ++objects;
        }
        for (int k = 0; k < kSlotsPerShelf; ++k) {
            GameObject* slot = into.CreateObject("Slot" + std::to_string(k), &shelf->transform());
            slot->transform().SetLocalPosition({0, 0.4f * static_cast<float>(k), 0});
            auto* bs = slot->AddComponent<BenchSlot>();
            bs->row = row;
            bs->sign = sign;
            bs->index = k;
            row->slots.emplace_back(&slot->transform());
            ++objects;
        }
    }
    if (objects != 20) std::abort();
    return root;
}

struct World {
    Engine engine;
    std::unique_ptr<Scene> store;  // the template, hidden and outside the active scene
    GameObject* prototype = nullptr;
    World() : store(std::make_unique<Scene>(engine, "templates", -1)) {
        Scene::ActivationBatch batch(*store);
        GameObject* holder = store->CreateObject("templates");
        holder->SetActive(false);
        prototype = BuildRow(*store, &holder->transform());
    }
};

void BM_Instantiate_100Copies_Of20ObjectTemplate(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        state.ResumeTiming();
        for (int i = 0; i < kCopies; ++i) Instantiate(*w->prototype);
        state.PauseTiming();
        // A spot check that the copies were rewired (not timed).
        GameObject* last = w->engine.activeScene().rootObjects().back();
        if (last->GetComponent<BenchRow>()->slots[0]->gameObject().GetComponent<BenchSlot>()->row.get() !=
            last->GetComponent<BenchRow>())
            state.SkipWithError("a copy was not rewired");
        w.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kCopies * 20;
    state.counters["per_copy_us"] = benchmark::Counter(kCopies, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate_100Copies_Of20ObjectTemplate)->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareBuild_100Of20ObjectTree(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        state.ResumeTiming();
        Scene& s = w->engine.activeScene();
        for (int i = 0; i < kCopies; ++i) {
            Scene::ActivationBatch batch(s);
            BuildRow(s, nullptr);
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kCopies * 20;
}
BENCHMARK(BM_BareBuild_100Of20ObjectTree)->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// The same template written as a content file, loaded once, and a scene of ten instances
// of it with an override each (a level's shelf groups), built as Engine::LoadSceneNow does.
void BM_ContentLoad_TemplateAndSceneOfTenInstances(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const std::string dir = std::filesystem::temp_directory_path().string() + "/easel-bench-templates";
    std::filesystem::create_directories(dir + "/templates");
    std::filesystem::create_directories(dir + "/scenes");
    {
        Engine e;
        Scene s(e, "x", -1);
        GameObject* row = BuildRow(s, nullptr);
        // Write the tree as template JSON (objects, components, fields, paths for references).
        std::function<Json(GameObject&)> node = [&](GameObject& g) {
            Json n = Json::object();
            n["name"] = g.name;
            const Vec3 p = g.transform().localPosition();
            if (p != Vec3(0)) n["transform"] = {{"position", {p.x, p.y, p.z}}};
            Json comps = Json::array();
            for (const auto& c : g.components()) {
                if (c.get() == &g.transform()) continue;
                Json fields = WriteFields(*c);
                // References are written as paths from the scene root; in a template they are
                // paths below the template's root.
                for (auto& [k, v] : fields.items()) {
                    auto strip = [](Json& x) {
                        if (!x.is_string()) return;
                        std::string s2 = x.get<std::string>();
                        if (s2 == "Row") x = ".";
                        else if (s2.rfind("Row/", 0) == 0) x = s2.substr(4);
                    };
                    if (k == "text") continue;
                    if (v.is_array()) for (auto& e2 : v) strip(e2);
                    else strip(v);
                }
                comps.push_back({{"type", c->typeName()}, {"fields", fields}});
            }
            if (!comps.empty()) n["components"] = comps;
            Json children = Json::array();
            for (Transform* ch : g.transform().children()) children.push_back(node(ch->gameObject()));
            if (!children.empty()) n["children"] = children;
            return n;
        };
        std::ofstream(dir + "/templates/Row.json") << DumpJson(Json{{"root", node(*row)}});
        Json objects = Json::array();
        for (int i = 0; i < 10; ++i)
            objects.push_back({{"template", "Row"},
                               {"name", "Row" + std::to_string(i)},
                               {"transform", {{"position", {0, 0, 3 * i}}}},
                               {"overrides", Json::array({{{"path", "."}, {"component", "BenchRow"}, {"fields", {{"price", 100 + i}}}}})}});
        std::ofstream(dir + "/scenes/level.json") << DumpJson(Json{{"objects", objects}});
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        auto content = std::make_unique<ContentFolder>(*engine, dir);
        engine->SetBuildList(1, [&](int, Scene& into, std::string& error) {
            return content->BuildSceneFile("scenes/level.json", into, error);
        });
        state.ResumeTiming();
        std::string error;
        if (!engine->LoadSceneNow(0, &error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        engine.reset();
        content.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = 200;
}
BENCHMARK(BM_ContentLoad_TemplateAndSceneOfTenInstances)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

#include "bench/QuietBenchmarkMain.h"
