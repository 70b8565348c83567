// Cost of finding the button under a press, against the number of elements on screen.
#include "AllocCounter.h"

#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <benchmark/benchmark.h>

BR_DEFINE_ALLOC_COUNTER()

namespace {

// Builds a HUD of panels and buttons, then times UISystem::HitTest alone; the world is never
// stepped, so no frame work enters the figure.
void BM_HitTest(benchmark::State& state) {
    using namespace br;
    World world;
    ScriptedInputSource source({1080.0f, 1920.0f});
    Input& input = world.AddService<Input>(world, source);
    UISystem& ui = world.AddService<UISystem>(world, input);
    GameObject& root = world.CreateObject("hud");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    const int count = static_cast<int>(state.range(0));
    // Panels of ten buttons each, spread over the screen.
    for (int p = 0; p < count / 10; ++p) {
        GameObject& panel = world.CreateObject("panel", &root.transform());
        panel.AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
        for (int i = 0; i < 10; ++i) {
            GameObject& b = world.CreateObject("button", &panel.transform());
            auto* rt = b.AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
            rt->sizeDelta = {100, 60};
            // p * 10 is a multiple of ten, so the column is i and the row is p: panel 1, button 3
            // gets x = 50 + 3 * 100 = 350 and y = 30 + 60 = 90.
            rt->SetAnchoredPosition({50.0f + static_cast<float>((p * 10 + i) % 10) * 100.0f, 30.0f + static_cast<float>(p) * 60.0f});
            b.AddComponent<Button>();
        }
    }
    UISystem::Hit hit;
    glm::vec2 at{540.0f, 100.0f};
    ui.HitTest(at, hit); // sizes the scratch list
    // Read after the warm-up call, so the allocations of that first search are not charged to the
    // measured presses.
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.HitTest(at, hit));
        // Moves the press down in steps of 37 from 100 to 1802, then back to 100, so the loop
        // cycles through 47 heights instead of repeating one.
        at.y = at.y > 1800.0f ? 100.0f : at.y + 37.0f;
    }
    state.counters["allocs_per_press"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest)->Arg(50)->Arg(200)->Arg(1000);

} // namespace
