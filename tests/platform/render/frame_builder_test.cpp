/*
 * Builds small worlds of game objects, runs the frame builder over them and checks the draw list
 * it fills: mesh instances by pass and kind, effect quads and interface vertices. The checks read
 * that list as plain data, not rendered pixels. Each test sets up its objects first, steps the
 * world where particles or trails have to advance, and then builds. The fixture reuses one draw
 * list, so a second build within a test also shows that the first one's contents are replaced.
 */
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/GroundDisc.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/math/MathUtil.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/MeshLook.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace br {
namespace {

// Members are constructed in the order they are declared, and two of them depend on it: effects is
// initialised by a call on world, and builder is handed atlas. Keep world above effects and atlas
// above builder.
class FrameBuilderTest : public ::testing::Test {
protected:
    FrameBuilderTest() : builder(atlas) {
        GameObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>();
        // The look direction is the negated position, so the camera points at the origin. Larger z
        // is farther away, and anything with z well below -10 is behind it.
        cam.transform().SetPositionAndRotation({0, 2, -10}, math::LookRotation({0, -2, 10}));
    }
    // Returns the component by reference so that a test can still change its mesh, layer or
    // property block before building. With the mesh left alone the object is expected in the Box
    // lists, in opaque red.
    Renderer& Body(const char* name, glm::vec3 at = {0, 0, 0}, int layer = 0) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.SetLayer(layer);
        auto* r = o.AddComponent<Renderer>();
        r->color = {1, 0, 0, 1};
        return *r;
    }
    // Fills the same list each time, so references taken from it should be read before the next
    // build or fetched again after it.
    void Build() { builder.Build(world, settings, {320, 180}, list); }

    World world;
    FxSystem& effects = world.AddService<FxSystem>(world); // steps the particles and trails drawn here
    Lighting settings;
    SpriteAtlas atlas;
    FrameBuilder builder;
    DrawList list;
};

TEST_F(FrameBuilderTest, ResolvesEachPropertyFromTheBlockOrTheScenesDefault) {
    Renderer& plain = Body("Plain");
    Renderer& looked = Body("Looked", {2, 0, 0});
    PropertyBlock look; // a difficulty look
    look.SetColor("_tint", {0.5f, 0.6f, 0.7f, 1});
    look.SetColor("_fogColor", {0.1f, 0.2f, 0.3f, 1});
    look.SetColor("_shadowColor", {0.3f, 0.3f, 0.4f, 1});
    look.SetColor("_fresnelColor", {1, 1, 0, 0.5f});
    look.SetFloat("_shadowCutoff", 0.25f);
    look.SetFloat("_fresnelCutoff", 0.75f);
    look.SetFloat("_flash", 0.8f);
    look.SetColor("_flashColor", {1, 1, 1, 1});
    looked.SetPropertyBlock(look);
    (void)plain;
    Build();

    // Instances are expected in creation order, so index 0 is the plain body and index 1 the one
    // with the block.
    const auto& opaque = list.Of(MeshPass::Opaque, MeshKind::Box);
    ASSERT_EQ(opaque.size(), 2u);
    const MeshInstance& a = opaque[0];
    EXPECT_EQ(a.base, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a.tint, glm::vec4(1.0f));
    EXPECT_EQ(a.shadow, settings.shadowColor);
    EXPECT_EQ(a.fog, settings.fogColor);
    // The checks pin the layout of params: x is the flash amount, y the shadow cutoff, z the
    // fresnel cutoff. Without a block the flash is 0 and both cutoffs come from the scene's
    // settings.
    EXPECT_EQ(a.params, glm::vec4(0.0f, settings.shadowCutoff, settings.fresnelCutoff, 0.0f));
    const MeshInstance& b = opaque[1];
    EXPECT_EQ(b.tint, glm::vec4(0.5f, 0.6f, 0.7f, 1));
    EXPECT_EQ(b.fog, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(b.shadow, glm::vec4(0.3f, 0.3f, 0.4f, 1));
    EXPECT_EQ(b.fresnel, glm::vec4(1, 1, 0, 0.5f));
    EXPECT_EQ(b.params, glm::vec4(0.8f, 0.25f, 0.75f, 0.0f));
    // Column 3 of a glm matrix is the translation, so x = 2 confirms that this instance belongs to
    // the second body.
    EXPECT_FLOAT_EQ(b.model[3].x, 2.0f);
}

TEST_F(FrameBuilderTest, AlphaAndBaseColourMoveAPropToTheTransparentPass) {
    Renderer& prop = Body("SecretProp");
    PropertyBlock fade; // carries only "_alpha": it replaced the difficulty block
    fade.SetFloat("_alpha", 0.25f);
    prop.SetPropertyBlock(fade);
    Renderer& wall = Body("Wall", {1, 0, 0});
    PropertyBlock base;
    // The colour's own alpha of 0.5 is enough to leave the opaque pass; no "_alpha" is set here.
    base.SetColor("_BaseColor", {0, 1, 0, 0.5f});
    wall.SetPropertyBlock(base);
    Renderer& gone = Body("Gone", {2, 0, 0});
    PropertyBlock zero;
    zero.SetFloat("_alpha", 0.0f);
    gone.SetPropertyBlock(zero);
    Build();

    EXPECT_TRUE(list.Of(MeshPass::Opaque, MeshKind::Box).empty());
    // From the camera at (0, 2, -10) the wall is sqrt(1 + 4 + 100), about 10.25 units away, and
    // the prop sqrt(104), about 10.20. The wall therefore comes first although it was created
    // second.
    const auto& t = list.Of(MeshPass::Transparent, MeshKind::Box);
    ASSERT_EQ(t.size(), 2u) << "a fully faded prop is not drawn at all";
    EXPECT_EQ(t[0].base, glm::vec4(0, 1, 0, 0.5f)) << "the base colour block, farther away, first";
    EXPECT_EQ(t[1].base, glm::vec4(1, 0, 0, 0.25f)) << "the renderer's colour faded by _alpha";

    // Blending needs the farthest first, whatever order the scene holds them in.
    world.Find("SecretProp")->transform().SetPosition({0, 0, 5});
    Build();
    // Alpha tells the two apart: 0.25 is the prop, 0.5 the wall. At z = 5 the prop is about 15.1
    // units from the camera and leads; at z = -5 it is about 5.4 away and the wall leads.
    EXPECT_EQ(list.Of(MeshPass::Transparent, MeshKind::Box)[0].base.a, 0.25f);
    world.Find("SecretProp")->transform().SetPosition({0, 0, -5});
    Build();
    EXPECT_EQ(list.Of(MeshPass::Transparent, MeshKind::Box)[0].base.a, 0.5f);
}

TEST_F(FrameBuilderTest, OutlineLayersGrowInnerAndOuterHulls) {
    PropertyBlock outlines;
    outlines.SetColor("_innerOutlineColor", {0, 0, 0, 1});
    outlines.SetColor("_outerOutlineColor", {1, 0.8f, 0, 1});
    outlines.SetFloat("_innerThickness", 0.05f);
    outlines.SetFloat("_outerThickness", 0.1f);
    // All three bodies get the same block, so any difference in their hulls comes from the layer
    // alone.
    Body("Plain").SetPropertyBlock(outlines);
    Body("Inner", {1, 0, 0}, kInnerOutlineLayer).SetPropertyBlock(outlines);
    Body("Both", {2, 0, 0}, kOuterOutlineLayer).SetPropertyBlock(outlines);
    Build();

    const auto& hulls = list.Of(MeshPass::Outline, MeshKind::Box);
    ASSERT_EQ(hulls.size(), 3u) << "layer 0: none; layer 8: inner; layer 13: outer and inner";
    // The x translation identifies the owner: 1 is "Inner" with its single hull, 2 is "Both",
    // whose outer hull is listed before its inner one.
    EXPECT_FLOAT_EQ(hulls[0].model[3].x, 1.0f);
    EXPECT_EQ(hulls[0].base, glm::vec4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(hulls[0].params.x, 0.05f);
    EXPECT_FLOAT_EQ(hulls[1].model[3].x, 2.0f);
    EXPECT_EQ(hulls[1].base, glm::vec4(1, 0.8f, 0, 1));
    // params.x is how far the hull grows. The outer hull adds both thicknesses, 0.05 + 0.1 = 0.15,
    // so that a band 0.1 wide is left beyond the inner hull.
    EXPECT_FLOAT_EQ(hulls[1].params.x, 0.15f) << "the outer band lies outside the inner one";
    EXPECT_FLOAT_EQ(hulls[2].params.x, 0.05f);

    // Thickness zero (outlines faded out) draws nothing.
    PropertyBlock off = outlines;
    off.SetFloat("_innerThickness", 0.0f);
    off.SetFloat("_outerThickness", 0.0f);
    // "Plain" keeps its old block, with thickness above zero, because its layer yields no hulls
    // anyway.
    for (GameObject* o : {world.Find("Inner"), world.Find("Both")}) o->GetComponent<Renderer>()->SetPropertyBlock(off);
    Build();
    EXPECT_TRUE(list.Of(MeshPass::Outline, MeshKind::Box).empty());
}

TEST_F(FrameBuilderTest, InactiveSubtreesDisabledRenderersAndNonePrimitivesAreSkipped) {
    GameObject& parent = world.CreateObject("Rig");
    parent.transform().SetPosition({3, 0, 0});
    GameObject& arm = world.CreateObject("Arm", &parent.transform());
    // A local offset of (0, 1, 0) under a parent at (3, 0, 0) has to come out at (3, 1, 0) in the
    // world.
    arm.transform().localPosition = {0, 1, 0};
    arm.AddComponent<Renderer>()->mesh = PrimitiveMesh::Sphere;
    GameObject& cone = world.CreateObject("Hat", &parent.transform());
    cone.AddComponent<Renderer>();
    // The renderer's mesh is left at its default, which would put the hat among the boxes if the
    // shape did not take precedence.
    cone.AddComponent<MeshShape>()->shape = MeshKind::Cone;
    Body("Hidden").gameObject().SetActive(false);
    Body("Off").SetEnabled(false);
    Body("Nothing").mesh = PrimitiveMesh::None;
    Build();

    ASSERT_EQ(list.Of(MeshPass::Opaque, MeshKind::Sphere).size(), 1u);
    const glm::vec4 armAt = list.Of(MeshPass::Opaque, MeshKind::Sphere)[0].model[3];
    EXPECT_EQ(glm::vec3(armAt), glm::vec3(3, 1, 0)) << "world matrices compose down the tree";
    EXPECT_EQ(list.Of(MeshPass::Opaque, MeshKind::Cone).size(), 1u) << "a MeshShape overrides the primitive";
    // Covers four objects at once: the hat, the body on an inactive object, the one with a
    // disabled renderer and the one whose primitive is None.
    EXPECT_TRUE(list.Of(MeshPass::Opaque, MeshKind::Box).empty());

    // Deactivating the parent alone must take the arm and the hat with it, although both are still
    // active themselves.
    parent.SetActive(false);
    Build();
    EXPECT_EQ(list.InstanceCount(MeshPass::Opaque), 0u);
}

TEST_F(FrameBuilderTest, ParticlesBecomeCameraFacingQuadsInTheirBlend) {
    GameObject& sparks = world.CreateObject("Sparks");
    auto* ps = sparks.AddComponent<ParticleSystem>();
    // Continuous emission is switched off in both systems, so the burst sizes, 5 and 3, are the
    // exact particle counts.
    ps->emissionRate = 0.0f;
    ps->bursts = {{0.0f, 5}};
    ps->startSize = {0.5f, 0.5f};
    ps->startColor = {1, 0.5f, 0, 1};
    sparks.AddComponent<ParticleLook>()->blend = ParticleBlend::Additive;
    GameObject& dust = world.CreateObject("Dust");
    auto* ds = dust.AddComponent<ParticleSystem>();
    ds->emissionRate = 0.0f;
    ds->bursts = {{0.0f, 3}};
    ps->Play();
    ds->Play();
    // The bursts are due at time 0 but need a step to be emitted; building straight after Play
    // would find no particles.
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(ps->particleCount(), 5u);
    Build();

    // Each particle gives four vertices: 20 for the sparks and 12 for the dust. The dust has no
    // ParticleLook and is expected in the alpha list.
    ASSERT_EQ(list.fxAdditive.size(), 5u * 4);
    ASSERT_EQ(list.fxAlpha.size(), 3u * 4);
    // The quad's edges lie along the camera's right and up: it faces the camera.
    const glm::vec3 right = world.Find("Main Camera")->transform().right();
    // Vertices 0 and 1 of a quad span its bottom or top edge, so their distance is the particle's
    // size, 0.5, and their direction the camera's right.
    const glm::vec3 edge = list.fxAdditive[1].position - list.fxAdditive[0].position;
    EXPECT_NEAR(glm::length(edge), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(glm::normalize(edge), right), 1.0f, 1e-4f);
    EXPECT_EQ(glm::vec3(list.fxAdditive[0].color), glm::vec3(1, 0.5f, 0));
}

TEST_F(FrameBuilderTest, TrailsAreRibbonsFadingTowardsTheirTail) {
    GameObject& coin = world.CreateObject("Coin");
    auto* trail = coin.AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.0f;
    trail->width = 0.4f;
    // The coin moves before each step so that the step sees the new position. Ten steps of 0.05 s
    // make 0.5 s, half of the trail's time.
    for (int i = 0; i < 10; ++i) {
        coin.transform().SetPosition({0.2f * static_cast<float>(i), 0, 0});
        world.Step(0.05f);
    }
    ASSERT_GE(trail->pointCount(), 2u);
    Build();
    ASSERT_GE(list.fxAlpha.size(), 4u);
    ASSERT_EQ(list.fxAlpha.size() % 4, 0u);
    // The ribbon runs from tail to head, so the first vertex is the faintest and the last one has
    // full alpha.
    EXPECT_LT(list.fxAlpha.front().color.a, list.fxAlpha.back().color.a);
    EXPECT_FLOAT_EQ(list.fxAlpha.back().color.a, 1.0f) << "the head is the object itself";
}

TEST_F(FrameBuilderTest, InterfaceQuadsCarryGroupAlphaFillsAndText) {
    GameObject& hud = world.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& bar = world.CreateObject("Bar", &hud.transform());
    auto* rt = bar.AddComponent<RectTransform>();
    // With anchors and pivot at the bottom-left, the local position (10, 10) is the bar's lower
    // corner, and the size of 100 by 20 puts the opposite corner at (110, 30).
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = {100, 20};
    bar.transform().localPosition = {10, 10, 0};
    bar.AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* img = bar.AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial;
    img->SetFillAmount(0.3f);
    img->SetColor({0, 1, 0, 0.8f});
    GameObject& label = world.CreateObject("Label", &bar.transform());
    label.AddComponent<Text>()->text = "HP 10";
    Build();

    ASSERT_GE(list.ui.size(), 4u);
    const UiVertex& v0 = list.ui[0];
    EXPECT_EQ(v0.position, glm::vec2(10, 10));
    EXPECT_EQ(list.ui[2].position, glm::vec2(110, 30));
    EXPECT_FLOAT_EQ(v0.color.a, 0.4f) << "image alpha times group alpha";
    // fill.x names the kind of fill, 3 for this radial one, and fill.y carries the amount.
    EXPECT_EQ(v0.fill, glm::vec2(3.0f, 0.3f));
    ASSERT_TRUE(atlas.fontLoaded());
    // "HP 10" has four visible glyphs; with the bar's own quad that makes 4 * 5 = 20 vertices.
    EXPECT_EQ(list.ui.size(), 4u * (1 + 4)) << "one quad per visible glyph, none for the space";
    // Starts at 4 to skip the bar's quad. The label has neither a rect nor a group of its own, so
    // it must stay within the bar's 10 to 110 and take the bar's group alpha of 0.5.
    for (std::size_t i = 4; i < list.ui.size(); ++i) {
        EXPECT_GE(list.ui[i].position.x, 10.0f - 1e-3f);
        EXPECT_LE(list.ui[i].position.x, 110.0f + 1e-3f);
        EXPECT_FLOAT_EQ(list.ui[i].color.a, 0.5f);
    }

    bar.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    Build();
    EXPECT_TRUE(list.ui.empty()) << "a group faded to nothing hides its subtree";
}

TEST_F(FrameBuilderTest, WorldSpaceCanvasesProjectThroughTheCameraAndDrawBelowScreenOnes) {
    GameObject& screen = world.CreateObject("Screen");
    // A low sort order would put this canvas first if the order were compared across render modes,
    // which is what the test rules out.
    screen.AddComponent<Canvas>()->sortOrder = -5;
    screen.AddComponent<Image>();
    GameObject& tag = world.CreateObject("PriceTag");
    auto* c = tag.AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::WorldSpace;
    auto* rt = tag.AddComponent<RectTransform>();
    rt->sizeDelta = {1, 1};
    tag.AddComponent<Image>()->SetColor({1, 0, 1, 1});
    Build();

    ASSERT_EQ(list.ui.size(), 8u);
    EXPECT_EQ(list.ui[0].color, glm::vec4(1, 0, 1, 1)) << "world-space first, whatever the sort order";
    const Camera& cam = *world.Find("Main Camera")->GetComponent<Camera>();
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    // Vertices 0 and 2 are opposite corners, so their average is the middle of the projected quad,
    // within half a pixel of the projected centre.
    const glm::vec2 mid = (list.ui[0].position + list.ui[2].position) * 0.5f;
    EXPECT_NEAR(mid.x, centre.x, 0.5f);
    EXPECT_NEAR(mid.y, centre.y, 0.5f);

    tag.transform().SetPosition({0, 0, -20}); // behind the camera
    Build();
    // The four vertices left are the screen canvas's image; the tag's quad is dropped whole.
    EXPECT_EQ(list.ui.size(), 4u);
}

TEST_F(FrameBuilderTest, ATypicalArenaFrameNeedsAHandfulOfDraws) {
    // 30 units of three parts each, props, ground, outlines on heroes, effects and a HUD.
    for (int i = 0; i < 30; ++i) {
        // The first four bodies are on the outline layer. All thirty carry thicknesses, but the
        // others get no hulls.
        const int layer = i < 4 ? kOuterOutlineLayer : 0;
        Renderer& body = Body("Body", {static_cast<float>(i % 6), 0, static_cast<float>(i / 6)}, layer);
        body.mesh = PrimitiveMesh::Capsule;
        PropertyBlock b;
        b.SetFloat("_innerThickness", 0.05f);
        b.SetFloat("_outerThickness", 0.1f);
        body.SetPropertyBlock(b);
        Body("Head", {0, 1, 0}).mesh = PrimitiveMesh::Sphere;
        Body("Weapon", {0, 1, 0});
    }
    Body("Ground").mesh = PrimitiveMesh::Plane;
    GameObject& hud = world.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    hud.AddComponent<Text>()->text = "Wave 2";
    GameObject& fx = world.CreateObject("Fx");
    auto* ps = fx.AddComponent<ParticleSystem>();
    ps->bursts = {{0.0f, 20}};
    ps->Play();
    world.Step(1.0f / 60.0f);
    Build();
    // sky + capsule, sphere, box, plane opaque + capsule outline + alpha effects + interface
    EXPECT_EQ(list.DrawCalls(), 8);
}

TEST_F(FrameBuilderTest, GeneratedMeshesDrawOncePerMeshAndTakeTheHorizonAsTheirFog) {
    GameObject& ground = world.CreateObject("Ground");
    ground.AddComponent<Renderer>()->color = {0.3f, 0.6f, 0.3f, 1};
    ground.AddComponent<GroundDisc>();
    GameObject& copy = world.Instantiate(ground); // shares the original's mesh
    GameObject& other = world.CreateObject("Small");
    other.AddComponent<Renderer>();
    // A different radius needs different geometry, so this disc gets a group of its own.
    other.AddComponent<GroundDisc>()->radius = 20.0f;
    settings.defaultSky.horizon = {0.9f, 0.7f, 0.5f, 1};
    Build();
    ASSERT_EQ(list.generatedCount, 2u);
    EXPECT_EQ(list.generated[0].instances.size(), 2u) << "the copy batches with the original";
    EXPECT_EQ(list.generated[1].instances.size(), 1u);
    EXPECT_EQ(list.generated[0].instances[0].fog, glm::vec4(0.9f, 0.7f, 0.5f, 0.0f))
        << "the sky's horizon, at the block's fog strength";
    EXPECT_TRUE(list.Of(MeshPass::Opaque, MeshKind::Box).empty()) << "not drawn as the renderer's primitive too";
    // One call for the sky and one for each of the two groups, whatever number of instances a
    // group holds.
    EXPECT_EQ(list.DrawCalls(), 1 + 2);

    copy.SetActive(false);
    other.SetActive(false);
    Build();
    EXPECT_EQ(list.generatedCount, 1u) << "last frame's groups do not linger";
    EXPECT_EQ(list.DrawCalls(), 1 + 1);
}

} // namespace
} // namespace br
