/*
 * Covers what a unit shows and plays when it is hit, healed, killed, faded or outlined, and the
 * footsteps of a walking object. Damage and Heal on the unit raise events that the effects
 * component answers with sounds, particles and values in the renderers' property blocks. The
 * fixture authors everything on an inactive object, then activates it so that the component finds
 * its renderers and unit. Flashes, fades and outlines advance only with World::Step, so the tests
 * count frames and read the blocks or the audio device's record of plays.
 */
#include "../combat/CombatFixture.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "units/FootstepController.h"
#include "units/UnitVFX.h"

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;
// A power of two is exact in binary, so frame times add up without rounding and the half cycle of
// 0.125 s is precisely 4 frames.
constexpr float kDt = 1.0f / 32.0f;

struct UnitVFXTest : CombatFixture {
    UnitCore* unit = nullptr;
    UnitVFX* vfx = nullptr;
    Renderer* body = nullptr;
    Renderer* sparks = nullptr;
    ParticleSystem* heal = nullptr;
    std::unique_ptr<AudioClipAsset> deathClip = MakeClip("Death");

    void SetUp() override {
        CombatFixture::SetUp();
        GameObject& g = Object("Troll", {2, 0, 0}, kEnemyLayer);
        GameObject& model = Object("Body", {2, 1, 0}, kEnemyLayer, &g.transform());
        body = model.AddComponent<Renderer>();
        GameObject& fx = Object("Sparks", {2, 1, 0}, kEnemyLayer, &g.transform());
        sparks = fx.AddComponent<Renderer>();
        // Set before the unit is activated, because the effects component sorts out particle
        // renderers when it collects the ones it will write to.
        sparks->kind = RendererKind::Particle;
        heal = fx.AddComponent<ParticleSystem>();
        heal->playOnAwake = false;
        g.SetActive(false);
        unit = g.AddComponent<UnitCore>();
        vfx = g.AddComponent<UnitVFX>();
        vfx->flashCount = 2;
        vfx->flashDelay = 0.25f;
        vfx->hitSound = hitClip.get();
        vfx->deathSound = deathClip.get();
        vfx->deathEffectRecipe = &hitRecipe;
        vfx->healEffect = heal;
        g.SetActive(true);
    }
    // Reads the value from the body's own property block, so it tests what reached the renderer
    // rather than the component's internal state.
    float Flash() const { return body->propertyBlock().GetFloat("_flash"); }
};

TEST_F(UnitVFXTest, AHitFlashesForTheFirstHalfOfEachCycleAndALaterHitDoesNotRestartIt) {
    ASSERT_EQ(vfx->renderers.size(), 1u); // the particle renderer is left out
    world->Step(kDt); // hits land inside frames: the flash counts the frame it starts in
    unit->Damage(1.0f);
    EXPECT_EQ(body->propertyBlock().GetColor("_flashColor"), glm::vec4(1.0f));
    // Cycles of 0.25 s at 1/32 s a frame: lit for 4 frames, dark for 4, lit for 4, then dark.
    std::string seen = Flash() > 0.5f ? "1" : "0";
    for (int frame = 1; frame < 16; ++frame) {
        // Frame 6 falls in the first dark half. A restarted flash would light up here, whereas the
        // pattern goes on unchanged and only the hit sound plays a second time.
        if (frame == 6) unit->Damage(1.0f); // during the flash
        world->Step(kDt);
        seen += Flash() > 0.5f ? "1" : "0";
    }
    EXPECT_EQ(seen, "1111000011110000");
    world->Step(kDt); // the last dark half is over
    // Two cycles of 0.25 s take 16 frames, and the routine ends on the step after them.
    EXPECT_FALSE(vfx->flashRoutine.running());
    EXPECT_EQ(Sounds(), (Names{"Hit", "Hit"}));
    EXPECT_EQ(device.plays()[0].volumeScale, 1.25f);
    EXPECT_TRUE(sparks->propertyBlock().isEmpty());
}

TEST_F(UnitVFXTest, DeathPlacesTheEffectAboveTheUnitAndPlaysItsSoundAndHealsPlayTheParticles) {
    unit->Heal(1.0f); // at full health: refused, nothing plays
    EXPECT_FALSE(heal->isPlaying());
    // Brings health down to 8 of 10 so that the next heal is accepted and its event starts the
    // particles.
    unit->Damage(2.0f);
    unit->Heal(1.0f);
    EXPECT_TRUE(heal->isPlaying());
    // Forgets the earlier hit, leaving only the sounds of the killing one: the hit first, then the
    // death.
    device.ClearPlays();
    unit->Damage(100.0f);
    EXPECT_EQ(Sounds(), (Names{"Hit", "Death"}));
    ASSERT_EQ(hitPool().actives.size(), 1u);
    // The unit stands at height 0, so the effect taken from the pool appears one unit above it.
    EXPECT_EQ(hitPool().actives[0]->transform().position(), glm::vec3(2, 1, 0));
}

TEST_F(UnitVFXTest, AFadeReplacesTheFlashAndEndsOnItsTargetColour) {
    unit->Damage(1.0f);
    // Alpha 0 at the end means that the flash amount fades out while the colour stays on the
    // accent.
    const glm::vec4 accent{0.2f, 0.6f, 1.0f, 0.0f};
    vfx->FadeWithFlash(glm::vec4(1.0f), accent, 0.5f);
    // One step of 0.25 s is half of the fade, taking alpha from 1 to 0.5. The tolerance allows for
    // one frame of difference, which is 1/32 / 0.5 = 0.0625.
    world->Step(kDt * 8);
    EXPECT_NEAR(Flash(), 0.5f, 0.07f); // half way, alpha drives the amount
    // Another 0.375 s carries the fade past its end, so the exact target values can be expected
    // and the next hit is free to flash.
    for (int i = 0; i < 12; ++i) world->Step(kDt);
    EXPECT_EQ(body->propertyBlock().GetColor("_flashColor"), accent);
    EXPECT_EQ(Flash(), 0.0f);
    // With the fade over, hits flash again.
    unit->Damage(1.0f);
    EXPECT_EQ(Flash(), 1.0f);
}

TEST_F(UnitVFXTest, OutlinesFadeInToTheirThicknessAndTheOuterOneWinsTheLayer) {
    vfx->FadeInOutlines(0.02f, 0.05f, glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1), 0.25f);
    // Ten frames are 0.3125 s, a little more than the fade of 0.25 s.
    for (int i = 0; i < 10; ++i) world->Step(kDt);
    EXPECT_FLOAT_EQ(body->propertyBlock().GetFloat("_innerThickness"), 0.02f);
    EXPECT_FLOAT_EQ(body->propertyBlock().GetFloat("_outerThickness"), 0.05f);
    EXPECT_EQ(body->propertyBlock().GetColor("_outerOutlineColor"), glm::vec4(0, 0, 1, 1));
    // An active outer outline gives layer 13 whether or not the inner one is on; the inner alone
    // gives 8, and neither gives 0.
    const struct {
        bool inner, outer;
        int layer;
    } cases[] = {{true, true, 13}, {true, false, 8}, {false, true, 13}, {false, false, 0}};
    for (const auto& c : cases) {
        vfx->ToggleOutline(c.inner, c.outer);
        EXPECT_EQ(body->gameObject().layer(), c.layer);
        EXPECT_EQ(sparks->gameObject().layer(), kEnemyLayer); // not a mesh renderer
    }
}

TEST_F(UnitVFXTest, HitsFadesAndOutlinesWriteIntoBlocksMadeWhenTheUnitWasSoNoneOfThemAllocates) {
    // Storage that had to grow would move: the same address before and after is the same block.
    const auto* ownColors = vfx->propertyBlock.colors().data();
    const auto* ownFloats = vfx->propertyBlock.floats().data();
    const auto* bodyColors = body->propertyBlock().colors().data();
    const auto* bodyFloats = body->propertyBlock().floats().data();
    ASSERT_NE(bodyColors, nullptr);
    ASSERT_NE(bodyFloats, nullptr);
    unit->Damage(1.0f);
    // 20 frames are 0.625 s, longer than the whole flash of 0.5 s, so the flash has run its full
    // course before the fade starts.
    for (int i = 0; i < 20; ++i) world->Step(kDt);
    vfx->FadeWithFlash(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 0, 0), 0.25f);
    vfx->FadeInOutlines(0.02f, 0.05f, glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1), 0.25f);
    for (int i = 0; i < 10; ++i) world->Step(kDt);
    // Still three entries of each kind after all effects have run: each write found an entry made
    // in advance. An effect that writes a new property needs its entry there from the start too,
    // or the storage may grow and move.
    EXPECT_EQ(vfx->propertyBlock.colors().size(), 3u) << "every colour the effects write";
    EXPECT_EQ(vfx->propertyBlock.floats().size(), 3u) << "every float the effects write";
    EXPECT_EQ(vfx->propertyBlock.colors().data(), ownColors);
    EXPECT_EQ(vfx->propertyBlock.floats().data(), ownFloats);
    EXPECT_EQ(body->propertyBlock().colors().data(), bodyColors);
    EXPECT_EQ(body->propertyBlock().floats().data(), bodyFloats);
    EXPECT_TRUE(sparks->propertyBlock().isEmpty());
}

TEST_F(UnitVFXTest, FootstepsComeEveryFourTenthsOfASecondGiveOrTakeFivePercentOnlyWhileWalking) {
    GameObject& walker = Object("Walker", {0, 0, 0});
    auto* steps = walker.AddComponent<FootstepController>();
    std::unique_ptr<AudioClipAsset> step = MakeClip("Step");
    steps->stepSound = step.get();
    device.ClearPlays();
    const float dt = 1.0f / 100.0f;
    for (int i = 0; i < 500; ++i) {
        // 0.05 units in each frame of 0.01 s is a walk of 5 units per second.
        walker.transform().Translate({0.05f, 0, 0});
        world->Step(dt);
    }
    const auto plays = device.plays();
    // The longest gap is 0.42 s plus one frame, 0.43 s, so the 5 simulated seconds hold at least
    // 11 steps.
    ASSERT_GE(plays.size(), 11u);
    for (std::size_t i = 1; i < plays.size(); ++i) {
        const double gap = plays[i].time - plays[i - 1].time;
        EXPECT_GE(gap, 0.38 - 1e-3);
        // 0.38 and 0.42 are 0.4 less and plus five percent. A step can only sound on a frame, so
        // it may come up to one frame late but not early.
        EXPECT_LE(gap, 0.42 + dt + 1e-3);
        EXPECT_EQ(plays[i].volumeScale, 0.35f);
    }
    device.ClearPlays();
    // Two seconds would hold at least four steps if standing still did not silence them.
    for (int i = 0; i < 200; ++i) world->Step(dt); // standing
    EXPECT_TRUE(device.plays().empty());
}

} // namespace
} // namespace br::game::test
