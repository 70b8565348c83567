/*
 * Draws a small scene with real OpenGL calls into an offscreen surface and checks the pixels read
 * back, once with desktop OpenGL and once with OpenGL ES. A test changes the scene, calls Shoot to
 * step, draw and read the picture, and then samples it by screen point or by a world point
 * projected through the camera. Each shot overwrites the one pixel buffer, so colours to be
 * compared between pictures are copied out before the next shot. Most checks compare channels or
 * allow a margin rather than ask for exact colours.
 */
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/core/Reflection.h"
#include "platform/fx/GeneratedMesh.h"
#include "platform/fx/GroundDisc.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/Sky.h"
#include "platform/math/MathUtil.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshLook.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/EglOffscreenSurface.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace br {
namespace {

// The size of the surface, the pixel buffer and all the index arithmetic below. Fixed screen
// points such as (160, 179) also assume it.
constexpr glm::ivec2 kSize{320, 180};

/// A small arena without a display: ground, a red box, a camera, a HUD square.
class PictureTest : public ::testing::TestWithParam<bool> {
protected:
    // The order matters: the surface brings the OpenGL context that the renderer's Init needs, and
    // the render system is given the finished renderer. The test parameter is true for OpenGL ES.
    void SetUp() override {
        std::string error;
        surface = EglOffscreenSurface::Create(kSize, error, GetParam());
        ASSERT_TRUE(surface) << error;
        ASSERT_EQ(surface->gles(), GetParam()) << "this machine's Mesa offers both APIs";
        gl = std::make_unique<GlRenderer>();
        ASSERT_TRUE(gl->Init(error)) << error;
        render = std::make_unique<RenderSystem>(world, [this] { return surface->drawableSize(); }, gl.get());

        GameObject& cam = world.CreateObject("Main Camera");
        camera = cam.AddComponent<Camera>();
        // Subtracting the eye point from the target gives the look direction, so the camera at (0,
        // 3, -6) looks at the box's middle, (0, 0.5, 0).
        cam.transform().SetPositionAndRotation({0, 3, -6}, math::LookRotation(glm::vec3(0, 0.5f, 0) - glm::vec3(0, 3, -6)));
        GameObject& ground = world.CreateObject("Ground");
        auto* g = ground.AddComponent<Renderer>();
        g->mesh = PrimitiveMesh::Plane;
        g->color = {0.35f, 0.6f, 0.3f, 1};
        GameObject& box = world.CreateObject("Box");
        // At half its height the unit box stands on the ground at y = 0. Its face towards the
        // camera lies at z = -0.5, where many checks sample it.
        box.transform().SetPosition({0, 0.5f, 0});
        boxRenderer = box.AddComponent<Renderer>();
        boxRenderer->color = {0.9f, 0.1f, 0.1f, 1};
    }

    // The context has to be bound before the step, because the step is what draws the frame. The
    // pixels are read after presenting, and the file name carries the API so that the two runs do
    // not overwrite each other's picture.
    void Shoot(const char* name) {
        surface->Bind();
        world.Step(1.0f / 60.0f);
        surface->Present();
        gl->ReadPixels(kSize.x, kSize.y, pixels);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "every call valid for this API";
        WritePng(std::filesystem::path(BR_BINARY_DIR) / (std::string(name) + (GetParam() ? "-gles.png" : "-gl.png")),
                 kSize.x, kSize.y, pixels);
    }
    /// The pixel at screen point (x right, y up from the bottom-left).
    glm::vec3 Pixel(glm::vec2 p) const {
        // Rows are stored from the top while screen y counts from the bottom: y = 0 reads row 179
        // and y = 179 reads row 0. The point must lie within the picture, as nothing clamps it.
        const int x = static_cast<int>(p.x), y = kSize.y - 1 - static_cast<int>(p.y);
        const std::uint8_t* px = &pixels[(static_cast<std::size_t>(y) * kSize.x + static_cast<std::size_t>(x)) * 4];
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
    // Uses the camera as it stands now on the picture last taken, so the camera must not move
    // between Shoot and this call. It returns whatever was drawn at that pixel, which may be
    // something in front of the point.
    glm::vec3 PixelAt(glm::vec3 point) const {
        const glm::vec3 s = camera->WorldToScreenPoint(point);
        return Pixel({s.x, s.y});
    }

    // Members are destroyed in reverse order: the render system before the renderer it points to,
    // the renderer before the surface with its context, and the world last. Keep this order when
    // adding members.
    World world;
    std::unique_ptr<EglOffscreenSurface> surface;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<RenderSystem> render;
    // These two are owned by their objects in the world; the fixture only borrows them.
    Camera* camera = nullptr;
    Renderer* boxRenderer = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_P(PictureTest, ShowsTheBoxInItsColourAtItsProjectedCentreOverGroundAndSky) {
    Shoot("arena");
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize.x) * kSize.y * 4);
    // Packs red, green and blue into one integer per pixel and leaves alpha out, so the set counts
    // distinct visible colours.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        colours.insert(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u) << "not one flat colour";

    // The side facing the camera is in the toon shade or the light: red either way.
    const glm::vec3 box = PixelAt({0, 0.5f, -0.5f});
    EXPECT_GT(box.r, 0.45f);
    EXPECT_LT(box.g, 0.25f);
    EXPECT_LT(box.b, 0.3f);
    // The box ends at x = 0.5, so x = 2.5 is open ground, clear of it.
    const glm::vec3 ground = PixelAt({2.5f, 0, 0});
    EXPECT_GT(ground.g, ground.r) << "green ground beside the box";
    const glm::vec3 sky = Pixel({160, 178});
    EXPECT_GT(sky.b, sky.r) << "blue sky above the horizon";
    EXPECT_EQ(render->lastDrawCalls(), 3) << "sky, boxes, planes";
}

TEST_P(PictureTest, TheScenesSkyMaterialPaintsTheBackground) {
    SkyMaterial night;
    night.topColor = {0.05f, 0.05f, 0.2f, 1};
    night.horizonColor = {0.4f, 0.2f, 0.5f, 1};
    night.bottomColor = {0.1f, 0.1f, 0.1f, 1};
    night.exponent = 1.0f;
    // The settings get the address of a local material. Each test that does this sets the sky back
    // to null before the material goes out of scope, as the world outlives the test body.
    RenderSettings::Of(world).SetSky(&night);
    // Look up 45 degrees: the top of the picture nears the zenith, its bottom the horizon.
    camera->transform().SetRotation(math::LookRotation({0, 1, 1}));
    Shoot("night");
    const glm::vec3 top = Pixel({160, 179});
    const glm::vec3 low = Pixel({160, 0});
    EXPECT_LT(top.r, 0.2f);
    EXPECT_LT(top.g, 0.2f);
    EXPECT_GT(low.r, top.r + 0.1f) << "the horizon colour rises towards the horizon";
    EXPECT_GT(low.r, low.g);
    RenderSettings::Of(world).SetSky(nullptr);
}

TEST_P(PictureTest, TheSkyFillsOnlyWhatNoMeshCoversAndShowsThroughSeeThroughOnes) {
    // Look up into the sky with the box straight ahead: nothing opaque behind it but the sky.
    camera->transform().SetRotation(math::LookRotation({0, 1, 1}));
    // Four units from the camera's position along its view direction, which puts the box in the
    // middle of the picture.
    boxRenderer->transform().SetPosition(glm::vec3(0, 3, -6) + glm::normalize(glm::vec3(0, 1, 1)) * 4.0f);
    const glm::vec3 centre = boxRenderer->transform().position();
    Shoot("box-in-sky");
    // Near the upper left corner, well away from the box in the middle.
    const glm::vec3 sky = Pixel({20, 170});
    const glm::vec3 solid = PixelAt(centre);
    EXPECT_GT(solid.r, 0.45f) << "the sky does not paint over a mesh";
    EXPECT_LT(solid.b, 0.3f);

    PropertyBlock fade;
    fade.SetFloat("_alpha", 0.5f);
    boxRenderer->SetPropertyBlock(fade);
    Shoot("faded-box-in-sky");
    const glm::vec3 half = PixelAt(centre);
    // The two checks work together: red above the sky's proves the box is still drawn, and blue
    // above the solid box's proves it no longer hides what is behind it.
    EXPECT_GT(half.r, sky.r + 0.15f) << "a see-through mesh in front of the sky still shows";
    EXPECT_GT(half.b, solid.b + 0.1f) << "and the sky shows through it";
}

TEST_P(PictureTest, HitFlashTintFogAndAlphaChangeTheBoxsPixels) {
    PropertyBlock flash;
    flash.SetFloat("_flash", 1.0f);
    flash.SetColor("_flashColor", {1, 1, 1, 1});
    boxRenderer->SetPropertyBlock(flash);
    Shoot("flash");
    // If the smallest of the three channels exceeds 0.9, all of them do, so the face is close to
    // pure white.
    EXPECT_GT(glm::min(glm::min(PixelAt({0, 0.5f, -0.5f}).r, PixelAt({0, 0.5f, -0.5f}).g), PixelAt({0, 0.5f, -0.5f}).b),
              0.9f)
        << "a full flash covers the unit in its colour";

    // A new block replaces the former one whole, so the flash does not carry over into this
    // picture.
    PropertyBlock fog;
    fog.SetColor("_fogColor", {0, 0, 1, 1});
    // The box's face is about 6 units from the camera, sqrt(2.5² + 5.5²), far past a fog end of 1.
    render->settings().fogStart = 0.0f;
    render->settings().fogEnd = 1.0f; // everything past one unit is all fog
    boxRenderer->SetPropertyBlock(fog);
    Shoot("fog");
    const glm::vec3 fogged = PixelAt({0, 0.5f, -0.5f});
    EXPECT_GT(fogged.b, 0.9f);
    EXPECT_LT(fogged.r, 0.1f);

    PropertyBlock fade;
    fade.SetFloat("_alpha", 0.5f);
    boxRenderer->SetPropertyBlock(fade);
    // Moves the fog end out again; otherwise the thick fog of the last picture would swallow the
    // ground that the next checks compare with.
    render->settings().fogEnd = 90.0f;
    Shoot("fade");
    const glm::vec3 half = PixelAt({0, 0.5f, -0.5f});
    const glm::vec3 behind = PixelAt({2.5f, 0.0f, 0.0f});
    EXPECT_GT(half.g, 0.2f) << "the ground shows through a half-faded prop";
    EXPECT_GT(half.r, behind.r + 0.1f) << "but the prop is still there";
}

TEST_P(PictureTest, OuterOutlineLayerDrawsABandAroundTheSilhouette) {
    PropertyBlock outlines;
    outlines.SetColor("_innerOutlineColor", {0, 0, 0, 1});
    outlines.SetColor("_outerOutlineColor", {0.1f, 0.2f, 1, 1});
    outlines.SetFloat("_innerThickness", 0.05f);
    outlines.SetFloat("_outerThickness", 0.15f);
    // The block is set while the box is still on its first layer, so the first picture shows that
    // thicknesses alone draw no outline.
    boxRenderer->SetPropertyBlock(outlines);
    // The box's side is at x = 0.5. The inner band reaches 0.55 and the outer one 0.5 + 0.05 +
    // 0.15 = 0.70, so 0.62 falls in the outer band and the later sample at 0.525 in the inner one.
    const glm::vec3 besideBox{0.62f, 0.5f, -0.5f}; // 0.12 to the right of the box's front face
    Shoot("no-outline");
    const glm::vec3 before = PixelAt(besideBox);
    EXPECT_GT(before.g, before.b) << "ground there without an outline";

    boxRenderer->gameObject().SetLayer(13);
    Shoot("outline");
    const glm::vec3 band = PixelAt(besideBox);
    EXPECT_GT(band.b, 0.8f);
    EXPECT_LT(band.r, 0.2f);
    const glm::vec3 inner = PixelAt({0.525f, 0.5f, -0.5f});
    EXPECT_LT(inner.r + inner.g + inner.b, 0.3f) << "the black inner band hugs the surface";
    EXPECT_GT(PixelAt({0, 0.5f, -0.5f}).r, 0.45f) << "the box itself stays red";
}

TEST_P(PictureTest, ABlobShadowDarkensTheGroundUnderTheBoxOnly) {
    // Beside the box's foot (the box hides the ground right under it), and well outside the disc.
    const glm::vec3 nearFoot{0.75f, 0.0f, 0.0f}, away{2.5f, 0.0f, 0.0f};
    Shoot("no-shadow");
    const glm::vec3 litNear = PixelAt(nearFoot), litAway = PixelAt(away);

    auto* blob = boxRenderer->gameObject().AddComponent<BlobShadow>();
    // A radius of 1.2 covers the sample by the foot, 0.75 from the centre, and ends well short of
    // the far one at 2.5.
    blob->radius = 1.2f;
    // The box's middle is at y = 0.5, so an offset of -0.5 brings the disc down to the ground at y
    // = 0.
    blob->groundOffset = -0.5f; // the box's origin is its middle
    blob->color = {0, 0, 0, 0.6f};
    Shoot("shadow");
    const glm::vec3 shaded = PixelAt(nearFoot);
    EXPECT_LT(shaded.g, litNear.g * 0.8f) << "the ground by the foot is darker";
    EXPECT_GT(shaded.g, shaded.r) << "but still the green ground, not a black hole";
    EXPECT_NEAR(PixelAt(away).g, litAway.g, 0.02f) << "the disc ends within its radius";
    EXPECT_GT(PixelAt({0, 0.5f, -0.5f}).r, 0.45f) << "the box stands on its shadow, not under it";
}

TEST_P(PictureTest, ASkyThatNamesASunLightsTheSceneInItsColour) {
    Shoot("white-sun");
    const glm::vec3 white = PixelAt({2.5f, 0, 0});
    SkyMaterial dusk;
    dusk.sunColor = {1.0f, 0.3f, 0.1f, 1.0f};
    RenderSettings::Of(world).SetSky(&dusk);
    Shoot("red-sun");
    const glm::vec3 red = PixelAt({2.5f, 0, 0});
    EXPECT_LT(red.g, white.g * 0.5f) << "green ground under a red sun loses its green";
    // Compares the ratio of red to green, which shows a shift in hue and not just a darker
    // picture. The lower bound of 0.001 keeps a green of zero from dividing by zero.
    EXPECT_GT(red.r / std::max(red.g, 1e-3f), white.r / std::max(white.g, 1e-3f));

    // Changes the material in place without calling SetSky again: the settings point at this
    // object, so the next frame picks the change up.
    dusk.sunColor = {0, 0, 0, 0}; // unset again: the lighting's own sun
    Shoot("unset-sun");
    EXPECT_NEAR(PixelAt({2.5f, 0, 0}).g, white.g, 0.01f);
    RenderSettings::Of(world).SetSky(nullptr);
}

TEST_P(PictureTest, AnEffectsLayerMeshKeepsItsColourUnderANightSunAndFog) {
    SkyMaterial night;
    night.sunColor = {0.2f, 0.25f, 0.5f, 1.0f};
    night.fogStart = 0.0f;
    // At about 6 units from the camera the box is well beyond the fog end of 2.
    night.fogEnd = 2.0f; // the box stands in thick fog of the horizon colour
    night.horizonColor = {0.1f, 0.1f, 0.3f, 1.0f};
    RenderSettings::Of(world).SetSky(&night);
    Shoot("night-box");
    const glm::vec3 scenery = PixelAt({0, 0.5f, -0.5f});
    EXPECT_LT(scenery.r, 0.4f) << "a scenery box sinks into the night";

    boxRenderer->gameObject().SetLayer(1);
    Shoot("night-telegraph");
    const glm::vec3 signal = PixelAt({0, 0.5f, -0.5f});
    // The box's own colour is (0.9, 0.1, 0.1), and it must come through almost unchanged, within
    // 0.03 or about 8 steps of 255, despite the dim sun and the fog.
    EXPECT_NEAR(signal.r, 0.9f, 0.03f) << "the effects layer shows its authored red";
    EXPECT_NEAR(signal.g, 0.1f, 0.03f);
    RenderSettings::Of(world).SetSky(nullptr);
}

TEST_P(PictureTest, ScreenSpaceImagesDrawOnTopWithTheirFill) {
    GameObject& hud = world.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& bar = world.CreateObject("Bar", &hud.transform());
    auto* rt = bar.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {100, 20};
    bar.transform().localPosition = {10, 10, 0};
    auto* img = bar.AddComponent<Image>();
    img->SetColor({1, 1, 0, 1});
    img->type = ImageType::Filled;
    // The bar spans x from 10 to 110, so half of it ends at x = 60: the sample at 30 is inside the
    // fill and the one at 90 past it.
    img->SetFillAmount(0.5f);
    Shoot("hud");
    EXPECT_GT(Pixel({30, 20}).r, 0.95f);
    EXPECT_GT(Pixel({30, 20}).g, 0.95f);
    EXPECT_LT(Pixel({30, 20}).b, 0.05f);
    // Rearranged, this asks that green minus blue stay below 0.8. The bar's yellow would give a
    // difference of 1 and fail.
    EXPECT_LT(Pixel({90, 20}).g + 0.2f, 1.0f + Pixel({90, 20}).b) << "past the fill the scene shows";
}

/// Two flat strips side by side on the ground, left one red, right one blue, in vertex colours.
class Stripes final : public GeneratedMesh {
    BR_COMPONENT(Stripes)
public:
    static void Describe(TypeBuilder<Stripes>&) {}
    void Make() {
        auto mesh = std::make_shared<MeshData>();
        const glm::vec3 up{0, 1, 0};
        // Each strip is 1.5 wide and starts at its x0, so they cover -1.5 to 0 and 0 to 1.5 and
        // meet without overlapping.
        for (const auto& [x0, colour] : {std::pair{-1.5f, glm::vec4(1, 0, 0, 1)}, std::pair{0.0f, glm::vec4(0, 0, 1, 1)}}) {
            // Taken before the strip's four vertices are added, so it is the index of its first
            // corner: 0 for the red strip, 4 for the blue one.
            const auto base = static_cast<std::uint16_t>(mesh->vertices.size());
            // The corners land at z from -3 to -1, in front of the box's place, and at y = 0.05,
            // just above the ground so that the two surfaces do not fight over depth.
            for (const glm::vec2 corner : {glm::vec2(0, -1), glm::vec2(1.5f, -1), glm::vec2(1.5f, 1), glm::vec2(0, 1)})
                mesh->vertices.push_back({{x0 + corner.x, 0.05f, corner.y - 2.0f}, up, up, colour});
            // Counter-clockwise seen from above.
            mesh->indices.insert(mesh->indices.end(), {base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                                                      base, static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)});
        }
        SetMesh(std::move(mesh));
    }
};

TEST_P(PictureTest, AGeneratedMeshDrawsInItsVertexColoursTimesTheRenderersColour) {
    // Hides the box so that it adds no draw call to the count checked at the end.
    boxRenderer->gameObject().SetActive(false);
    GameObject& o = world.CreateObject("Stripes");
    o.AddComponent<Renderer>()->color = {1, 1, 0.5f, 1}; // halves the blue
    o.AddComponent<Stripes>()->Make();
    Shoot("stripes");
    // The middles of the two strips: 0.75 to either side of x = 0, at z = -2.
    const glm::vec3 left = PixelAt({-0.75f, 0.05f, -2.0f}), right = PixelAt({0.75f, 0.05f, -2.0f});
    EXPECT_GT(left.r, 0.6f);
    EXPECT_LT(left.g + left.b, 0.1f);
    EXPECT_LT(right.r + right.g, 0.1f);
    EXPECT_GT(right.b, 0.3f);
    EXPECT_LT(right.b, 0.6f) << "the renderer's colour multiplies the vertex colour";
    EXPECT_EQ(render->lastDrawCalls(), 3) << "sky, ground, the strips in one call";
}

/// The largest change between neighbouring rows of one column, bottom to top.
float LargestStepUpColumn(const std::vector<std::uint8_t>& rgba, int x) {
    float largest = 0.0f;
    auto at = [&](int row) {
        const std::uint8_t* px = &rgba[(static_cast<std::size_t>(row) * kSize.x + static_cast<std::size_t>(x)) * 4];
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    };
    for (int row = 1; row < kSize.y; ++row) {
        // The absolute difference makes the direction of travel irrelevant. Summing the three
        // channels gives a range of 0 to 3, so a limit of 0.12 is about 0.04 a channel for a grey
        // step.
        const glm::vec3 d = glm::abs(at(row) - at(row - 1));
        largest = std::max(largest, d.r + d.g + d.b);
    }
    return largest;
}

TEST_P(PictureTest, AGroundDiscMeltsIntoTheHorizonWhereAPlateShowsItsEdge) {
    // A camera a few units up looking along the ground, as the menu does: the horizon is in view.
    // A narrow view gives the horizon as many pixels a degree as a phone screen does.
    boxRenderer->gameObject().SetActive(false);
    camera->fieldOfView = 20.0f;
    camera->transform().SetPositionAndRotation({0, 6, 0}, math::LookRotation({0, -0.05f, 1}));
    GameObject& plate = *world.Find("Ground");
    plate.transform().localScale = {30, 1, 30}; // 300 units across: far wider than any play area
    Shoot("plate-edge");
    const float plateStep = LargestStepUpColumn(pixels, kSize.x / 2);
    EXPECT_GT(plateStep, 0.25f) << "the plate ends in a hard line against the sky";

    plate.SetActive(false);
    GameObject& disc = world.CreateObject("Horizon");
    auto* r = disc.AddComponent<Renderer>();
    // The same colour as the plate's, so a smaller step cannot come from a closer match between
    // ground and sky colours.
    r->color = {0.35f, 0.6f, 0.3f, 1};
    disc.AddComponent<GroundDisc>();
    Shoot("ground-disc");
    EXPECT_LT(LargestStepUpColumn(pixels, kSize.x / 2), 0.12f) << "ground to sky in a gentle gradient";
    EXPECT_GT(Pixel({160, 5}).g, Pixel({160, 5}).r + 0.1f) << "still green ground at the bottom";

    // Once nothing draws it (its scene gone), the upload is let go after a few seconds.
    EXPECT_EQ(gl->generatedMeshesHeld(), 1u);
    disc.SetActive(false);
    // Draws frames without stepping the world. At 60 frames a second, 320 of them would last a
    // little over five seconds.
    for (int frame = 0; frame < 320; ++frame) render->RenderNow();
    EXPECT_EQ(gl->generatedMeshesHeld(), 0u);
}

TEST_P(PictureTest, BatchingKeepsThePictureAndCutsTheDraws) {
    // A fence of boxes and a row of spheres: two shapes, thirty props.
    for (int i = 0; i < 20; ++i) {
        GameObject& post = world.CreateObject("Post");
        post.transform().SetPosition({-4.0f + 0.4f * static_cast<float>(i), 0.4f, 2.0f});
        post.transform().localScale = {0.2f, 0.8f, 0.2f};
        post.AddComponent<Renderer>()->color = {0.6f, 0.4f, 0.2f, 1};
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& bush = world.CreateObject("Bush");
        bush.transform().SetPosition({-3.0f + 0.7f * static_cast<float>(i), 0.3f, -1.5f});
        auto* r = bush.AddComponent<Renderer>();
        r->mesh = PrimitiveMesh::Sphere;
        // Each sphere gets a slightly different green, from 0.6 to 0.78, so a batch that used one
        // colour for all its instances would change the picture.
        r->color = {0.2f, 0.6f + 0.02f * static_cast<float>(i), 0.2f, 1};
    }
    Shoot("batched");
    // A copy, because the second shot writes into the same buffer.
    const std::vector<std::uint8_t> batched = pixels;
    const int batchedCalls = render->lastDrawCalls();
    gl->SetBatching(false);
    Shoot("unbatched");
    // Compares every byte without tolerance. That works because nothing in the scene moves in the
    // step between the two shots.
    EXPECT_EQ(pixels, batched) << "the same picture, draw by draw";
    EXPECT_EQ(batchedCalls, 4) << "sky, boxes, spheres, ground";
    // 33 calls against 4 when batched: the sky, 20 posts and the fixture's box, 10 spheres and the
    // ground.
    EXPECT_EQ(render->lastDrawCalls(), 1 + 21 + 10 + 1) << "one call per box (the fixture's and the posts) and sphere";
}

// Runs every test above twice. The generator's text becomes part of the test name, so it must be
// unique for each parameter and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(OpenGl, PictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Es30" : "Core33"; });

} // namespace
} // namespace br
