// Content loading and instancing: a 2,000-object scene from JSON to a live world, and copies of
// a 30-object template (goal: under 50 us per copy).
#include "platform/content/ContentLibrary.h"
#include "platform/core/Reflection.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace br {
namespace {

/// A stand-in for a game behaviour: a few numbers, a vector, a layer mask and two references.
class BenchUnit : public Behaviour {
    BR_COMPONENT(BenchUnit)
public:
    static void Describe(TypeBuilder<BenchUnit>& t) {
        t.Field("speed", &BenchUnit::speed);
        t.Field("hp", &BenchUnit::hp);
        t.Field("offset", &BenchUnit::offset);
        t.Field("mask", &BenchUnit::mask);
        t.Field("target", &BenchUnit::target);
        t.Field("root", &BenchUnit::root);
    }
    float speed = 1.0f;
    int hp = 10;
    glm::vec3 offset{0.0f};
    LayerMask mask;
    Ref<GameObject> target;
    Ref<BenchUnit> root;
};

std::string Project() {
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) layers.push_back(i == 0 ? "Default" : i == 6 ? "Hero" : "");
    return nlohmann::json{{"layers", layers},
                          {"collisions", nlohmann::json::object()},
                          {"buildList", {"scenes/Big.json"}},
                          {"tweens", {{"capacity", 1000}, {"sequenceCapacity", 500}}}}
        .dump();
}

nlohmann::json Unit(const std::string& target, const std::string& root) {
    return {{"type", "BenchUnit"},
            {"fields", {{"speed", 2.5}, {"hp", 12}, {"offset", {0, 1, 0}}, {"mask", {"Hero"}}, {"target", target}, {"root", root}}}};
}

/// A template of `n` objects: a root with a chain of groups of four, every object carrying a
/// unit that refers to its parent and to the root.
nlohmann::json Template(int n) {
    nlohmann::json root = {{"name", "Rig"}, {"components", {Unit("Rig", "Rig")}}, {"children", nlohmann::json::array()}};
    int made = 1;
    for (int g = 0; made < n; ++g) {
        const std::string group = "G" + std::to_string(g);
        nlohmann::json grp = {{"name", group}, {"position", {0, g, 0}}, {"components", {Unit("Rig", "Rig")}},
                              {"children", nlohmann::json::array()}};
        ++made;
        for (int c = 0; c < 3 && made < n; ++c, ++made)
            grp["children"].push_back({{"name", "C" + std::to_string(c)}, {"components", {Unit("Rig/" + group, "Rig")}}});
        root["children"].push_back(grp);
    }
    return root;
}

ContentFiles BigScene(int objects) {
    TypeRegistry::Get().Register<BenchUnit>();
    // 2,000 objects: 200 plain objects with units, and 60 copies of a 30-object template.
    nlohmann::json scene = {{"name", "Big"}, {"objects", nlohmann::json::array()}};
    const int copies = objects / 30 * 9 / 10;
    const int plain = objects - copies * 30;
    for (int i = 0; i < plain; ++i)
        scene["objects"].push_back({{"name", "P" + std::to_string(i)}, {"position", {i, 0, 0}},
                                    {"components", {Unit("P" + std::to_string((i + 1) % plain), "P0")}}});
    for (int i = 0; i < copies; ++i) {
        nlohmann::json fields = {{"hp", i}};
        nlohmann::json comp = {{"type", "BenchUnit"}, {"fields", fields}};
        nlohmann::json over = {{"path", "G1/C0"}, {"components", nlohmann::json::array({comp})}};
        nlohmann::json inst = {{"template", "Rig"}, {"name", "R" + std::to_string(i)}, {"position", {0, 0, i}},
                               {"overrides", nlohmann::json::array({over})}};
        scene["objects"].push_back(inst);
    }
    return {{"project.json", Project()}, {"templates/Rig.json", Template(30).dump()}, {"scenes/Big.json", scene.dump()}};
}

void BM_LoadScene2000(benchmark::State& state) {
    const ContentFiles files = BigScene(2000);
    for (auto _ : state) {
        auto lib = ContentLibrary::LoadFiles(files);
        if (!lib->ok()) state.SkipWithError(lib->errors()[0].ToString().c_str());
        benchmark::DoNotOptimize(lib.get());
    }
    // What the last load holds, made into a world once the timing is over.
    auto lib = ContentLibrary::LoadFiles(files);
    World world;
    world.SetBuildList(lib->SceneEntries());
    world.LoadScene(0);
    state.counters["objects_loaded"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

void BM_InstantiateScene2000(benchmark::State& state) {
    auto lib = ContentLibrary::LoadFiles(BigScene(2000));
    if (!lib->ok()) {
        state.SkipWithError(lib->errors()[0].ToString().c_str());
        return;
    }
    World world;
    world.SetBuildList(lib->SceneEntries());
    for (auto _ : state) {
        // A scene load destroys the previous copy first; that is part of loading a level.
        world.LoadScene(0);
        benchmark::DoNotOptimize(world.objectCount());
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_InstantiateScene2000)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate30(benchmark::State& state) {
    auto lib = ContentLibrary::LoadFiles(BigScene(2000));
    GameObject* rig = lib->FindTemplate("Rig");
    if (!rig) {
        state.SkipWithError("no template");
        return;
    }
    World world;
    int made = 0;
    for (auto _ : state) {
        GameObject& copy = world.Instantiate(*rig, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(&copy);
        if (++made == 256) {
            state.PauseTiming();
            std::vector<GameObject*> roots;
            world.RootObjects(roots);
            for (GameObject* g : roots) world.Destroy(*g);
            world.Step(0.0f);
            made = 0;
            state.ResumeTiming();
        }
    }
    const std::size_t objectsBefore = world.objectCount();
    world.Instantiate(*rig, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    state.counters["objects_per_copy"] = static_cast<double>(world.objectCount() - objectsBefore);
}
BENCHMARK(BM_InstantiateTemplate30)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br
