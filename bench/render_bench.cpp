// Cost of one frame of drawing: preparing the draw list on the CPU (walk, property blocks,
// billboards, interface layout) and handing it to OpenGL, for an arena of 100 units (rigs of six
// parts, world-space HP bars), 200 particles, trails and a full HUD; and for the scenery of a
// whole level: the scenery kit's showcase (showcases/kit, scene 1), a road of 300 units built from
// its path, the ground to the horizon and every prop of the kit beside it: 271 props, 1,181 renderers.
#include "AllocCounter.h"

#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/runtime/StandardServices.h"

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/math/MathUtil.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshLook.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/window/EglOffscreenSurface.h"
#include "platform/window/FrontEnd.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Sets up two scenes, an arena made in code and a road loaded from content, and measures how long
// their frames take to prepare and to draw. FrameBuilder::Build walks a World and fills a
// DrawList, which GlRenderer::Draw then hands to GL; one benchmark goes through RenderSystem
// instead, to time whole presented frames. Scenes are stepped during setup and stand still while
// timed, so each iteration sees the same content. Builder, atlas and list are kept across frames,
// and a few untimed frames come first, so the allocation counts describe steady running. The GL
// benchmarks need a GlTarget before anything else and skip with its error if none can be made.
BR_DEFINE_ALLOC_COUNTER()

namespace br {
namespace {

// Position and scale are local to the parent, so placing a unit places its whole rig. The
// reference returned lets the caller add property blocks, layers or further components to the
// part.
Renderer& Part(World& w, Transform& parent, PrimitiveMesh mesh, glm::vec3 at, glm::vec3 scale, glm::vec4 color) {
    GameObject& o = w.CreateObject("Part", &parent);
    o.transform().localPosition = at;
    o.transform().localScale = scale;
    auto* r = o.AddComponent<Renderer>();
    r->kind = RendererKind::SkinnedMesh;
    r->mesh = mesh;
    r->color = color;
    return *r;
}

// Both anchors get the same point, and the offset goes into localPosition in the parent's units.
// Under an HP bar scaled by 0.01, an offset of 20 is 0.2 world units.
RectTransform& Element(World& w, Transform& parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject& o = w.CreateObject("Element", &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    o.transform().localPosition = {at, 0};
    return *rt;
}

struct Arena {
    World world;
    // Images are handed the addresses of these sprites, so they live in the Arena and must stay in
    // place for as long as its frames are drawn.
    Sprite round, knob;

    Arena() {
        world.AddService<FxSystem>(world); // the particles and trails drawn below live and grow
        round.size = {64, 64};
        round.shapes.resize(1);
        round.shapes[0].kind = ShapeKind::RoundedRect;
        knob.size = {64, 64};
        knob.shapes.resize(2);
        knob.shapes[0].kind = ShapeKind::Ellipse;
        knob.shapes[1].kind = ShapeKind::Ring;
        knob.shapes[1].color = {0, 0, 0, 0.5f};

        GameObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>();
        // From 14 up and 14 back, a direction of one down for each one forward meets the ground at
        // the origin, the middle of the unit grid.
        cam.transform().SetPositionAndRotation({0, 14, -14}, math::LookRotation({0, -1, 1}));
        auto* ground = world.CreateObject("Ground").AddComponent<Renderer>();
        ground->mesh = PrimitiveMesh::Plane;
        ground->gameObject().transform().localScale = {4, 1, 4};
        PropertyBlock look; // the difficulty look every prop and unit carries
        look.SetColor("_tint", {1, 0.95f, 0.9f, 1});
        look.SetColor("_fogColor", {0.7f, 0.8f, 0.9f, 1});
        look.SetColor("_shadowColor", {0.6f, 0.6f, 0.75f, 1});
        look.SetColor("_fresnelColor", {1, 1, 1, 0.3f});
        look.SetFloat("_shadowCutoff", 0.1f);
        look.SetFloat("_fresnelCutoff", 0.7f);
        for (int i = 0; i < 30; ++i) {
            GameObject& prop = world.CreateObject("Prop");
            prop.transform().SetPosition({-15.0f + static_cast<float>(i), 0.5f, 12.0f});
            prop.AddComponent<Renderer>()->SetPropertyBlock(look);
        }

        for (int u = 0; u < 100; ++u) {
            GameObject& unit = world.CreateObject("Unit");
            // A ten by ten grid, 2 units apart, from -9 to 9 on both axes. The division u / 10 is
            // done in integers before the cast and gives the row: unit 37 is in column 7, row 3,
            // at x 5 and z -3.
            unit.transform().SetPosition({-9.0f + static_cast<float>(u % 10) * 2.0f, 0, -9.0f + static_cast<float>(u / 10) * 2.0f});
            // Units 0 to 3 go on layer 13, units 4 to 11 on layer 8 and the other 88 on layer 0.
            const int layer = u < 4 ? 13 : (u < 12 ? 8 : 0);
            // A copy, so that the flash and outline values set below stay out of the shared look
            // and differ from unit to unit.
            PropertyBlock block = look;
            // Every seventh unit flashes, from 0 to 98, which makes 15 of the 100.
            block.SetFloat("_flash", u % 7 == 0 ? 1.0f : 0.0f);
            block.SetColor("_flashColor", {1, 1, 1, 1});
            block.SetFloat("_innerThickness", 0.05f);
            block.SetFloat("_outerThickness", 0.1f);
            block.SetColor("_outerOutlineColor", {1, 0.8f, 0.2f, 1});
            Renderer* parts[] = {
                &Part(world, unit.transform(), PrimitiveMesh::Capsule, {0, 1, 0}, {0.8f, 0.5f, 0.8f}, {0.8f, 0.3f, 0.2f, 1}),
                &Part(world, unit.transform(), PrimitiveMesh::Sphere, {0, 1.9f, 0}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.8f, 0.7f, 1}),
                &Part(world, unit.transform(), PrimitiveMesh::Cube, {0.5f, 1.1f, 0}, {0.2f, 0.6f, 0.2f}, {0.8f, 0.3f, 0.2f, 1}),
                &Part(world, unit.transform(), PrimitiveMesh::Cube, {-0.5f, 1.1f, 0}, {0.2f, 0.6f, 0.2f}, {0.8f, 0.3f, 0.2f, 1}),
                &Part(world, unit.transform(), PrimitiveMesh::Cylinder, {0.6f, 1.3f, 0.3f}, {0.1f, 0.5f, 0.1f}, {0.7f, 0.7f, 0.8f, 1}),
                &Part(world, unit.transform(), PrimitiveMesh::Cube, {0, 2.3f, 0}, {0.5f, 0.3f, 0.5f}, {0.3f, 0.3f, 0.9f, 1}),
            };
            // The last part is created as a cube, and the MeshShape on the same object asks for a
            // cone. The index depends on the order of the array above.
            parts[5]->gameObject().AddComponent<MeshShape>()->shape = MeshKind::Cone;
            // Block and layer are set on the parts because they hold the renderers; the unit
            // object itself has none.
            for (Renderer* r : parts) {
                r->SetPropertyBlock(block);
                r->gameObject().SetLayer(layer);
            }
            // HP bar: a world-space canvas with a back, a fill and a number.
            GameObject& bar = world.CreateObject("HpBar", &unit.transform());
            bar.transform().localPosition = {0, 2.8f, 0};
            // Canvas units become hundredths of a world unit, so the 120 by 16 bar is 1.2 wide and
            // 0.16 high above its unit.
            bar.transform().localScale = glm::vec3(0.01f);
            bar.AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
            bar.AddComponent<RectTransform>()->sizeDelta = {120, 16};
            bar.AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});
            auto& fill = Element(world, bar.transform(), {0.5f, 0.5f}, {0, 0}, {116, 12});
            auto* fi = fill.gameObject().AddComponent<Image>();
            fi->type = ImageType::Filled;
            // Runs from 0.3 for unit 0 to 0.993 for unit 99, so no two bars have the same fill and
            // none is quite full.
            fi->SetFillAmount(0.3f + 0.007f * static_cast<float>(u));
            fi->SetColor({0.2f, 0.9f, 0.2f, 1});
            auto& num = Element(world, bar.transform(), {0.5f, 0.5f}, {0, 20}, {120, 20});
            // The numbers run from 100 to 199, so each bar lays out its own text, three digits
            // long.
            num.gameObject().AddComponent<Text>()->text = std::to_string(100 + u);
        }

        for (int s = 0; s < 4; ++s) {
            GameObject& fx = world.CreateObject("Sparks");
            fx.transform().SetPosition({-6.0f + 4.0f * static_cast<float>(s), 1, 0});
            auto* ps = fx.AddComponent<ParticleSystem>();
            ps->looping = true;
            ps->emissionRate = 0.0f;
            // With no steady emission, the burst at time 0 fills the cap of 50, and the lifetime
            // of 100 far outlasts the stepping done here. The four systems thus keep their 200
            // particles through the measurement.
            ps->bursts = {{0.0f, 50}};
            ps->maxParticles = 50;
            ps->startLifetime = {100, 100};
            ps->colourOverLife = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 0.5f, 0, 0}}};
            // Systems 1 and 3 are additive and 0 and 2 are alpha blended, so both particle lists
            // of the DrawList have something in them.
            fx.AddComponent<ParticleLook>()->blend = s % 2 ? ParticleBlend::Additive : ParticleBlend::Alpha;
            ps->Play();
        }
        for (int t = 0; t < 10; ++t) {
            GameObject& coin = world.CreateObject("Coin");
            auto* trail = coin.AddComponent<TrailRenderer>();
            trail->time = 10.0f;
            trail->minVertexDistance = 0.0f;
        }

        GameObject& hud = world.CreateObject("Hud");
        hud.AddComponent<Canvas>();
        for (int p = 0; p < 6; ++p) {
            // Panels 160 wide start 180 apart, which leaves a gap of 20 between neighbours.
            auto& panel = Element(world, hud.transform(), {0, 1}, {120.0f + 180.0f * static_cast<float>(p), -40}, {160, 50});
            auto* img = panel.gameObject().AddComponent<Image>();
            img->SetSprite(&round);
            img->SetColor({0.1f, 0.1f, 0.2f, 0.8f});
            auto& label = Element(world, panel.transform(), {0.5f, 0.5f}, {0, 0}, {150, 40});
            label.gameObject().AddComponent<Text>()->text = "Gold 1234";
        }
        auto& joystick = Element(world, hud.transform(), {0.5f, 0.3f}, {0, 0}, {200, 200});
        joystick.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.8f);
        joystick.gameObject().AddComponent<Image>()->SetSprite(&knob);
        auto& stick = Element(world, joystick.transform(), {0.5f, 0.5f}, {30, 20}, {80, 80});
        stick.gameObject().AddComponent<Image>()->SetSprite(&knob);
        auto& progress = Element(world, hud.transform(), {0.5f, 1}, {0, -100}, {600, 24});
        auto* pi = progress.gameObject().AddComponent<Image>();
        pi->type = ImageType::Filled;
        pi->SetFillAmount(0.6f);
        auto& title = Element(world, hud.transform(), {0.5f, 1}, {0, -140}, {600, 40});
        title.gameObject().AddComponent<Text>()->text = "Level 7 - Wave 2 of 3";

        // Particles live, trails grown: settle the effects.
        for (int i = 0; i < 30; ++i) {
            for (auto* o : {world.Find("Coin")}) o->transform().Translate({0.1f, 0, 0});
            world.Step(1.0f / 60.0f);
        }
    }
};

// The list is read as the last frame left it, so the quad and instance counts describe one frame,
// while allocs is the total over the timed loop and is divided by the iterations. Callers work out
// allocs as an argument, before the counter entries are made here, so those entries are not
// counted. The calls come from the caller because a run without GL can only ask the list, while a
// GL run asks the renderer what it issued.
void Counters(benchmark::State& state, const DrawList& list, std::size_t allocs, int calls) {
    state.counters["mesh_instances"] =
        static_cast<double>(list.InstanceCount(MeshPass::Opaque) + list.InstanceCount(MeshPass::Outline) +
                            list.InstanceCount(MeshPass::Transparent));
    // A quad is four vertices: 800 particle vertices are 200 quads.
    state.counters["particle_quads"] = static_cast<double>((list.fxAlpha.size() + list.fxAdditive.size()) / 4);
    state.counters["ui_quads"] = static_cast<double>(list.ui.size() / 4);
    state.counters["draw_calls"] = calls;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_PrepareArenaFrame(benchmark::State& state) {
    Arena arena;
    SpriteAtlas atlas;
    FrameBuilder builder(atlas);
    Lighting lighting;
    DrawList list;
    for (int i = 0; i < 3; ++i) builder.Build(arena.world, lighting, {1280, 720}, list); // warm up
    // Read after the warm-up, so that storage grown by the first builds is not charged to the
    // timed frames.
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        builder.Build(arena.world, lighting, {1280, 720}, list);
        benchmark::DoNotOptimize(list.ui.data());
    }
    Counters(state, list, bench::AllocationCount() - before, list.DrawCalls());
}
BENCHMARK(BM_PrepareArenaFrame)->Unit(benchmark::kMicrosecond);

/// The same arena as a place's night round shows it: a blob shadow under every unit and prop and
/// a rain volume of some 400 live drops around the camera; what the looks add to a frame.
void BM_PrepareArenaFrameWithShadowsAndRain(benchmark::State& state) {
    Arena arena;
    std::vector<GameObject*> roots;
    arena.world.RootObjects(roots);
    // Only root objects are looked at, so the parts and HP bars below each unit get no shadow of
    // their own. The names must match those Arena gives: 100 units and 30 props make 130 shadows.
    for (GameObject* o : roots)
        if (o->name == "Unit" || o->name == "Prop") o->AddComponent<BlobShadow>()->radius = 0.8f;
    GameObject& rain = arena.world.CreateObject("Rain");
    // A quarter turn about x points the emitter's z axis straight down. The box then lies flat, 34
    // by 44 over the ground and 2 deep.
    rain.transform().SetPositionAndRotation({0, 10, 4}, glm::quat(glm::radians(glm::vec3(90, 0, 0))));
    auto* drops = rain.AddComponent<ParticleSystem>();
    drops->looping = true;
    // At 520 drops a second living 0.75 seconds on average, about 390 are alive at once. Even with
    // every lifetime at 0.8 it would be 416, so the cap of 520 does not hold the rain back.
    drops->emissionRate = 520.0f;
    drops->startLifetime = {0.7f, 0.8f};
    drops->startSpeed = {14, 18};
    drops->startSize = {0.05f, 0.08f};
    drops->shape = ParticleShape::Box;
    drops->boxSize = {34, 44, 2};
    drops->maxParticles = 520;
    drops->Play();
    // One second of stepping is longer than the longest drop lives, so the count has levelled off
    // before anything is measured.
    for (int i = 0; i < 60; ++i) arena.world.Step(1.0f / 60.0f);
    SpriteAtlas atlas;
    FrameBuilder builder(atlas);
    Lighting lighting;
    DrawList list;
    for (int i = 0; i < 3; ++i) builder.Build(arena.world, lighting, {1280, 720}, list); // warm up
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        builder.Build(arena.world, lighting, {1280, 720}, list);
        benchmark::DoNotOptimize(list.ui.data());
    }
    Counters(state, list, bench::AllocationCount() - before, list.DrawCalls());
    state.counters["rain_drops"] = static_cast<double>(drops->particleCount());
}
BENCHMARK(BM_PrepareArenaFrameWithShadowsAndRain)->Unit(benchmark::kMicrosecond);

/// A GL surface for the drawing benchmarks: a real window under a display (Xvfb), else EGL.
struct GlTarget {
    std::unique_ptr<GlSurface> window;
    std::unique_ptr<EglOffscreenSurface> offscreen;
    // Points at whichever of the two owners above was created, and is null when neither was.
    // Callers must test it before use and report error.
    GlSurface* surface = nullptr;
    std::string error;

    explicit GlTarget(glm::ivec2 size) {
        if (DisplayAvailable()) {
            window = CreateWindowSurface("render_bench", size, error);
            // Without this, Present could wait for the display's refresh and the frame rate would
            // show the monitor instead of the drawing.
            if (window) window->SetSwapInterval(0);
            surface = window.get();
        }
        // Reached with no display and also when a window could not be made, so a failed window
        // still leaves the offscreen surface to try.
        if (!surface) {
            offscreen = EglOffscreenSurface::Create(size, error);
            surface = offscreen.get();
        }
    }
};

/// Prepare and submit, timed apart on the wall clock per frame: prepare_us is building the draw
/// list (what BM_PrepareArenaFrame measures alone); submit_us is handing it to GL, which includes
/// whatever the driver does inside those calls on this thread (uploads, state checks and, for a
/// software driver such as llvmpipe, much of its geometry work); finish_us is the glFinish after
/// each frame, the work still queued when the calls returned, kept out of the benchmark's own
/// time. The label names the GL renderer the figures come from.
void BM_PrepareAndSubmitArenaFrame(benchmark::State& state) {
    GlTarget target({1280, 720});
    if (!target.surface) {
        state.SkipWithError(target.error.c_str());
        return;
    }
    {
        // The target is declared before this block and so outlives the arena and the renderer,
        // which may need the GL context until they are destroyed.
        Arena arena;
        GlRenderer gl;
        std::string error;
        if (!gl.Init(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        SpriteAtlas atlas;
        FrameBuilder builder(atlas);
        Lighting lighting;
        DrawList list;
        target.surface->Bind();
        // The size is asked of the surface, as a window may not get exactly the pixels requested,
        // and the list must be built for the size it is drawn at.
        const glm::ivec2 size = target.surface->drawableSize();
        // The first frames pay for one-off work such as filling the atlas and growing buffers.
        for (int i = 0; i < 3; ++i) {
            builder.Build(arena.world, lighting, size, list);
            gl.Draw(list, atlas);
        }
        // Drains what the warm-up left queued, which would otherwise be paid for by the first
        // timed frame.
        glFinish();
        using Clock = std::chrono::steady_clock;
        Clock::duration prepare{}, submit{}, finish{};
        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) {
            const auto t0 = Clock::now();
            builder.Build(arena.world, lighting, size, list);
            const auto t1 = Clock::now();
            gl.Draw(list, atlas);
            const auto t2 = Clock::now();
            state.PauseTiming();
            // Emptying the queue after each frame also keeps one frame's leftover work out of the
            // next one's submit time. The clock for it starts at t2, before the pause, so
            // finish_us includes the small cost of pausing.
            glFinish();
            finish += Clock::now() - t2;
            state.ResumeTiming();
            prepare += t1 - t0;
            submit += t2 - t1;
        }
        Counters(state, list, bench::AllocationCount() - before, gl.lastDrawCalls());
        const double frames = static_cast<double>(state.iterations());
        // Turns a total over all frames into microseconds per frame: 3 ms over 10 frames gives
        // 300.
        auto us = [frames](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
        state.counters["prepare_us"] = us(prepare);
        state.counters["submit_us"] = us(submit);
        state.counters["finish_us"] = us(finish);
        // glGetString can return null, and building a std::string from null is undefined, hence
        // the fallback text in the label.
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        state.SetLabel(std::string(target.window ? "window, " : "egl-offscreen, ") + (renderer ? renderer : "unknown GL"));
    }
}
BENCHMARK(BM_PrepareAndSubmitArenaFrame)->Unit(benchmark::kMicrosecond);

/// Whole frames to the screen at 1280x720 on this machine's GL (llvmpipe here): frames per second.
void BM_DrawArenaFrame1280x720(benchmark::State& state) {
    GlTarget target({1280, 720});
    if (!target.surface) {
        state.SkipWithError(target.error.c_str());
        return;
    }
    {
        Arena arena;
        GlRenderer gl;
        std::string error;
        if (!gl.Init(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The size is passed as a function, so the render system can ask the surface for it when
        // it needs it.
        RenderSystem render(arena.world, [&] { return target.surface->drawableSize(); }, &gl);
        target.surface->Bind();
        // One untimed frame takes the first-use costs out of the measurement.
        render.RenderNow();
        target.surface->Present();
        for (auto _ : state) {
            target.surface->Bind();
            render.RenderNow();
            target.surface->Present();
            // Waits inside the timed part, so that fps counts frames that are finished and not
            // merely queued.
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // BR_BENCH_PICTURE=file.png keeps the last frame, to see what was measured.
        if (const char* picture = std::getenv("BR_BENCH_PICTURE")) {
            // The back buffer's content is undefined once it has been presented, so the frame is
            // drawn again before its pixels are read. This happens after the timed loop and does
            // not affect the figures.
            target.surface->Bind();
            render.RenderNow();
            std::vector<std::uint8_t> rgba;
            const glm::ivec2 size = target.surface->drawableSize();
            gl.ReadPixels(size.x, size.y, rgba);
            WritePng(picture, size.x, size.y, rgba);
        }
        state.counters["draw_calls"] = render.lastDrawCalls();
        state.SetLabel(target.window ? "window" : "egl-offscreen");
    }
}
// Real time is used because drawing can run on the GPU or on a software driver's own threads,
// which this thread's CPU time would miss. The fps rate is divided by the same clock.
BENCHMARK(BM_DrawArenaFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The kit's showcase scenery, loaded as the game loads a scene and stepped until its generated
/// meshes are built and its torches burn.
struct RoadScenery {
    // Members are destroyed in reverse order, so the world goes first, then the library it was
    // filled from, and last this device, whose address the world's services were given.
    HeadlessAudioDevice device{{}, 2, 0};
    std::unique_ptr<ContentLibrary> lib;
    std::unique_ptr<World> world = std::make_unique<World>();
    int renderers = 0;

    RoadScenery() {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_SOURCE_DIR "/showcases/kit");
        if (!lib->ok()) throw std::runtime_error("content: " + lib->errors().front().ToString());
        StandardServiceOptions services;
        services.audio = &device;
        // The collision masks come from the loaded project, so the content has to be loaded before
        // the services are added.
        services.layers = LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix);
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        std::string error;
        if (!lib->InstantiateScene(1, *world, error)) throw std::runtime_error(error);
        for (int i = 0; i < 30; ++i) world->Step(1.0f / 60.0f);
        std::vector<Renderer*> all;
        // Counted after the stepping, so renderers that objects create in their first frames are
        // included.
        world->FindObjectsOfType(all);
        renderers = static_cast<int>(all.size());
    }
};

void RoadCounters(benchmark::State& state, const RoadScenery& road, const DrawList& list, std::size_t allocs, int calls) {
    Counters(state, list, allocs, calls);
    state.counters["renderers"] = road.renderers;
    state.counters["generated_meshes"] = static_cast<double>(list.generatedCount);
}

/// Preparing a frame of the whole road's scenery (no culling: every renderer of the level).
void BM_PrepareRoadSceneryFrame(benchmark::State& state) {
    // The benchmark library may call this function several times to settle on an iteration count,
    // and each call loads the scenery again. That stays untimed, since the clock starts with the
    // loop over state.
    RoadScenery road;
    SpriteAtlas atlas;
    FrameBuilder builder(atlas);
    Lighting lighting;
    DrawList list;
    for (int i = 0; i < 3; ++i) builder.Build(*road.world, lighting, {540, 960}, list); // warm up
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        // No GL surface is involved here; the portrait size is simply passed in, the same one
        // BM_DrawRoadSceneryFrame asks for.
        builder.Build(*road.world, lighting, {540, 960}, list);
        benchmark::DoNotOptimize(list.generated.data());
    }
    RoadCounters(state, road, list, bench::AllocationCount() - before, list.DrawCalls());
}
BENCHMARK(BM_PrepareRoadSceneryFrame)->Unit(benchmark::kMicrosecond);

/// The same scenery handed to GL at 540x960, batched (arg 1: one call per shape, pass and
/// generated mesh) and not (arg 0: one call per instance, the cost batching saves). prepare_us
/// and submit_us as in BM_PrepareAndSubmitArenaFrame.
void BM_DrawRoadSceneryFrame(benchmark::State& state) {
    GlTarget target({540, 960});
    if (!target.surface) {
        state.SkipWithError(target.error.c_str());
        return;
    }
    {
        RoadScenery road;
        GlRenderer gl;
        std::string error;
        if (!gl.Init(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Set before the warm-up, so that the untimed frames take the same path through the
        // renderer as the timed ones.
        gl.SetBatching(state.range(0) != 0);
        SpriteAtlas atlas;
        FrameBuilder builder(atlas);
        Lighting lighting;
        DrawList list;
        target.surface->Bind();
        const glm::ivec2 size = target.surface->drawableSize();
        for (int i = 0; i < 3; ++i) {
            builder.Build(*road.world, lighting, size, list);
            gl.Draw(list, atlas);
        }
        glFinish();
        using Clock = std::chrono::steady_clock;
        Clock::duration prepare{}, submit{};
        const std::size_t before = bench::AllocationCount();
        for (auto _ : state) {
            const auto t0 = Clock::now();
            builder.Build(*road.world, lighting, size, list);
            const auto t1 = Clock::now();
            gl.Draw(list, atlas);
            // Comes before the submit clock is read, so submit_us here holds both the GL calls and
            // the work they left queued.
            glFinish();
            prepare += t1 - t0;
            submit += Clock::now() - t1;
        }
        RoadCounters(state, road, list, bench::AllocationCount() - before, gl.lastDrawCalls());
        const double frames = static_cast<double>(state.iterations());
        auto us = [frames](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
        state.counters["prepare_us"] = us(prepare);
        state.counters["submit_us"] = us(submit);
        // BR_BENCH_PICTURE=file.png keeps the last frame, to see what was measured.
        if (const char* picture = std::getenv("BR_BENCH_PICTURE")) {
            std::vector<std::uint8_t> rgba;
            // This loop never presents, so the last frame drawn is still in the framebuffer and
            // can be read without drawing it again.
            gl.ReadPixels(size.x, size.y, rgba);
            WritePng(picture, size.x, size.y, rgba);
        }
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // The label tells the two runs apart by how they were drawn and names the GL renderer,
        // without which the times cannot be compared between machines.
        state.SetLabel(std::string(state.range(0) ? "batched, " : "one call per instance, ") +
                       (renderer ? renderer : "unknown GL"));
    }
}
BENCHMARK(BM_DrawRoadSceneryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace br
