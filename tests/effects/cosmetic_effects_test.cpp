/*
 * Checks the scene dressing that runs outside the pools: tinting scenery for the difficulty,
 * keeping rain over the camera, and switching a diorama's sparks from animation events. Objects
 * are built by hand in the fixture's live world, and stepping that world drives the components.
 * The tint tests depend on what is active and enabled before the first step, so the order of setup
 * and stepping matters in them.
 */
#include "EffectsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "course/CameraManager.h"
#include "effects/DioramaEvents.h"
#include "effects/MaterialOverrider.h"
#include "effects/RainController.h"
#include "flow/DifficultyManager.h"
#include "platform/fx/Renderer.h"
#include "platform/store/Prefs.h"

namespace br::game::test {
namespace {

struct CosmeticEffects : EffectsFixture {
    /// A difficulty manager whose Hard look tints blue; the stored difficulty is Hard.
    DifficultyManager& Difficulty() {
        // The stored difficulty has to be in place before the manager exists, and the matching
        // override is added while the build scope is still open. The value 2 pairs with the Hard
        // entry below.
        Prefs::Of(*world).SetInt("gk_difficulty", 2);
        World::BuildScope scope(*world);
        auto* d = world->CreateObject("DifficultyManager").AddComponent<DifficultyManager>();
        DifficultyMaterialOverride hard;
        hard.difficulty = game::Difficulty::Hard;
        hard.tint = {0.2f, 0.3f, 1.0f, 1.0f};
        hard.fogColor = {0.1f, 0.1f, 0.3f, 1.0f};
        d->materialOverrides.push_back(hard);
        return *d;
    }
    Renderer* Part(const char* name, GameObject& parent, RendererKind kind = RendererKind::Mesh) {
        auto* r = world->CreateObject(name, &parent.transform()).AddComponent<Renderer>();
        r->kind = kind;
        return r;
    }
    // An untouched renderer reads as white, so callers can compare tints without first asking
    // whether a property block exists.
    static glm::vec4 TintOf(const Renderer& r) {
        return r.propertyBlock().HasColor(PropertyBlock::PropertyToID("_tint")) ? r.propertyBlock().GetColor("_tint") : glm::vec4(1.0f);
    }
};

TEST_F(CosmeticEffects, MaterialOverriderTintsTheMeshesActiveOnItsFirstFrameAndNothingElse) {
    Difficulty();
    GameObject& scenery = world->CreateObject("Scenery");
    Renderer* tree = Part("Tree", scenery);
    // The banner hangs below the tree rather than directly below the scenery, so the tint must
    // reach deeper than the first level. It also covers the skinned kind beside the plain mesh.
    Renderer* banner = Part("Banner", tree->gameObject(), RendererKind::SkinnedMesh);
    Renderer* smoke = Part("Smoke", scenery, RendererKind::Particle);
    Renderer* trail = Part("Trail", scenery, RendererKind::Trail);
    Renderer* hidden = Part("NightLantern", scenery);
    // Both ways of being off are covered: an inactive object here, and a disabled renderer on an
    // active object below. Each must be set before the first step, because that is when the
    // overrider picks its renderers.
    hidden->gameObject().SetActive(false);
    Renderer* switchedOff = Part("Disabled", scenery);
    switchedOff->SetEnabled(false);
    scenery.AddComponent<MaterialOverrider>();
    // Sits at the root of the world, so it shows that the tint is limited to the overrider's own
    // hierarchy.
    Renderer* outside = world->CreateObject("Outside").AddComponent<Renderer>();

    EXPECT_EQ(TintOf(*tree), glm::vec4(1.0f)) << "nothing happens before the first frame";
    world->Step(1.0f / 60.0f);
    for (Renderer* r : {tree, banner}) {
        EXPECT_EQ(TintOf(*r), glm::vec4(0.2f, 0.3f, 1.0f, 1.0f)) << r->gameObject().name;
        EXPECT_TRUE(r->propertyBlock().HasColor(PropertyBlock::PropertyToID("_fogColor")));
    }
    for (Renderer* r : {smoke, trail, hidden, switchedOff, outside})
        EXPECT_FALSE(r->HasPropertyBlock()) << r->gameObject().name;

    // Switched on later: keeps its untinted look, however many frames pass.
    hidden->gameObject().SetActive(true);
    switchedOff->SetEnabled(true);
    // A renderer that joins the hierarchy after the first frame is left alone as well: the
    // overrider makes one pass and does not watch for newcomers. The 0.2 s below are 12 frames,
    // enough to expose a repeated pass.
    GameObject& added = world->CreateObject("Added", &scenery.transform());
    Renderer* late = added.AddComponent<Renderer>();
    RunFor(0.2f);
    for (Renderer* r : {hidden, switchedOff, late}) EXPECT_FALSE(r->HasPropertyBlock()) << r->gameObject().name;
}

TEST_F(CosmeticEffects, MaterialOverriderWithoutADifficultyManagerLeavesRenderersAlone) {
    GameObject& scenery = world->CreateObject("Scenery");
    Renderer* r = Part("Rock", scenery);
    scenery.AddComponent<MaterialOverrider>();
    world->Step(1.0f / 60.0f);
    // With no manager there is no look to apply, and the overrider must not leave even an empty
    // property block behind.
    EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(CosmeticEffects, RainFollowsTheMainCameraEveryFrameAtItsOffset) {
    GameObject& camObject = world->CreateObject("Main Camera");
    auto* cam = camObject.AddComponent<Camera>();
    {
        World::BuildScope scope(*world);
        auto* cameras = world->CreateObject("CameraManager").AddComponent<CameraManager>();
        cameras->mainCam = cam;
    }
    GameObject& rain = world->CreateObject("Rain");
    auto* controller = rain.AddComponent<RainController>();
    controller->offSet = {0.0f, 8.0f, 3.0f};
    // Starts far from every expected position, so a match can only come from following the camera.
    rain.transform().SetPosition({100, 0, 100});

    for (const glm::vec3 at : {glm::vec3(0, 10, -5), glm::vec3(4, 12, 30), glm::vec3(-7, 9, 61)}) {
        camObject.transform().SetPosition(at);
        // One step after each camera move is enough, so the rain may not lag a frame. The first
        // stop expects (0, 10, -5) + (0, 8, 3) = (0, 18, -2).
        world->Step(1.0f / 60.0f);
        const glm::vec3 p = rain.transform().position();
        EXPECT_NEAR(glm::distance(p, at + controller->offSet), 0.0f, 1e-4f) << at.z;
    }
}

TEST_F(CosmeticEffects, DioramaSparksStartOnBeginAndPlayOutAfterEnd) {
    GameObject& diorama = world->CreateObject("Forge");
    auto* sparks = world->CreateObject("Sparks", &diorama.transform()).AddComponent<ParticleSystem>();
    auto* embers = world->CreateObject("Embers", &sparks->transform()).AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {sparks, embers}) {
        // Looping keeps the emission going until the end event, so that a stop seen later is the
        // event's doing.
        p->looping = true;
        p->emissionRate = 60.0f;
        p->startLifetime = {0.5f, 0.5f};
    }
    auto* events = diorama.AddComponent<DioramaEvents>();
    events->sparkParticle = sparks;
    // The clip reaches the relay by the names the controllers are written with.
    app::RegisterEverything();
    const AnimationEventHandler* begin = AnimationEventRegistry::Get().Find("DioramaEvents", "OnSparkBegin");
    const AnimationEventHandler* end = AnimationEventRegistry::Get().Find("DioramaEvents", "OnSparkEnd");
    ASSERT_TRUE(begin && end);

    (*begin)(*events);
    RunFor(0.25f);
    EXPECT_GT(sparks->particleCount(), 0u);
    EXPECT_GT(embers->particleCount(), 0u) << "with its children";

    (*end)(*events);
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_FALSE(embers->isEmitting());
    EXPECT_GT(sparks->particleCount(), 0u) << "live sparks play out";
    // Particles live 0.5 s, so 0.6 s without emission outlasts even those born just before the end
    // event. Only then may the system count as no longer playing.
    RunFor(0.6f);
    EXPECT_EQ(sparks->particleCount() + embers->particleCount(), 0u);
    EXPECT_FALSE(sparks->isPlaying());
}

} // namespace
} // namespace br::game::test
