// The developer overlay on Dear ImGui: what one frame of it costs over the scene, shown (the
// stage selector and the frame-rate readout, nine widgets at 1280×720) and hidden (no widgets,
// the usual case). Drawn into an EGL offscreen framebuffer on the machine's GL (llvmpipe here);
// each iteration ends with glFinish so the drawing is counted, not only its submission.
#include "AllocCounter.h"

#include "platform/core/World.h"
#include "platform/debugimgui/ImGuiDebugGui.h"
#include "platform/window/EglOffscreenSurface.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;

constexpr glm::ivec2 kSize{1280, 720};

void DrawPanel(DebugGui& g, int selector, float fps) {
    const float w = 0.3f * kSize.x, h = 0.6f * kSize.y;
    const float x = static_cast<float>(kSize.x / 2) - w / 2;
    GuiStyle label = GuiStyle::Label();
    label.fontSize = 0.025f * kSize.y;
    label.textColor = {1, 0, 0, 1};
    label.alignment = TextAlignment::Center;
    GuiStyle button = GuiStyle::Button();
    button.fontSize = 0.025f * kSize.y;
    const GuiOptions row{0, 0.1f * kSize.y};
    char text[64];
    g.BeginArea({x, static_cast<float>(kSize.y / 2) - h / 2, w, h});
    std::snprintf(text, sizeof text, "Go To: %d", selector);
    g.Label(text, label, row);
    g.BeginHorizontal();
    g.Button("+", button, row);
    g.Button("-", button, row);
    g.EndHorizontal();
    g.Label("\n", label, row);
    g.Button("Go To Stage", button, row);
    g.Button("Close", button, row);
    g.EndArea();
    GuiStyle small = label;
    small.fontSize = 0.0175f * kSize.y;
    small.textColor = {0, 0, 1, 1};
    g.BeginArea({x, 0.05f * kSize.y, w, h / 5});
    std::snprintf(text, sizeof text, "FPS: %.2f", static_cast<double>(fps));
    g.Label(text, small);
    std::snprintf(text, sizeof text, "Avg. Frame Time (ms): %.3f", static_cast<double>(1000.0f / fps));
    g.Label(text, small);
    g.EndArea();
}

void OverlayFrame(benchmark::State& state, bool shown) {
    std::string error;
    auto surface = EglOffscreenSurface::Create(kSize, error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        World world;
        ImGuiDebugGui gui(world);
        gui.SetScreenSize(kSize);
        if (!gui.Init(nullptr, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const GuiPointer pointer{{100, 100}, false, false, false};
        int frame = 0;
        auto one = [&] {
            surface->Bind();
            gui.NewFrame(kSize, pointer);
            gui.BeginFrame();
            if (shown) DrawPanel(gui, frame % 10, 55.0f + static_cast<float>(frame % 7));
            gui.EndFrame();
            gui.Render();
            glFinish();
            ++frame;
        };
        for (int i = 0; i < 30; ++i) one(); // fonts, buffers and ImGui's pools reach their size
        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) one();
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    }
}

void BM_ImGuiOverlay_PanelShown(benchmark::State& state) { OverlayFrame(state, true); }
void BM_ImGuiOverlay_Hidden(benchmark::State& state) { OverlayFrame(state, false); }
BENCHMARK(BM_ImGuiOverlay_PanelShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImGuiOverlay_Hidden)->Unit(benchmark::kMicrosecond);

} // namespace
