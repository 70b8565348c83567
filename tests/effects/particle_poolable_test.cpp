/*
 * Follows pooled particle effects through their life: filled silently, started with a sound on
 * request, and returned to the pool when their particles have died. A template built in the assets
 * world goes into a recipe, the manager makes copies from it, and the tests step the world to let
 * them finish. Templates must be complete before the pools are built.
 */
#include "EffectsFixture.h"

#include "effects/DeathEffectPoolable.h"
#include "effects/ParticlePoolable.h"
#include "platform/math/MathUtil.h"

#include <cmath>

namespace br::game::test {
namespace {

using ParticlePoolableTest = EffectsFixture;

AudioClipAsset ClipNamed(const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // The samples are silent because the recording device is asked only for the clip's name and
    // volume scale.
    clip->samples.assign(64, 0.0f);
    return AudioClipAsset(clip);
}

TEST_F(ParticlePoolableTest, PlaysWithItsSoundWhenHandedOutAndReturnsItselfOnceItsParticlesAreGone) {
    AudioClipAsset hit = ClipNamed("Hit");
    GameObject& prefab = EffectTemplate<ParticlePoolable>("HitEffect");
    prefab.GetComponent<ParticlePoolable>()->audioClip = &hit;
    PoolRecipe& recipe = Recipe(prefab, 2);
    BuildPools();
    Pool& pool = *manager->GetPool(&recipe);
    RunFor(0.5f);
    EXPECT_TRUE(device.plays().empty()) << "filling the pool plays nothing";
    for (std::size_t i = 0; i < pool.queue().size(); ++i) {
        auto* effect = dynamic_cast<ParticlePoolable*>(pool.queue()[i]);
        ASSERT_TRUE(effect->particle);
        EXPECT_EQ(effect->particle->particleCount(), 0u);
    }

    auto* effect = manager->Request<ParticlePoolable>(&recipe);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(device.plays().size(), 1u);
    EXPECT_EQ(device.plays()[0].clip, "Hit");
    EXPECT_FLOAT_EQ(device.plays()[0].volumeScale, 1.0f);
    // The burst is due at time 0, so the first step after the request emits all six particles.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(effect->particle->particleCount(), 6u);
    EXPECT_FALSE(effect->insidePool);

    RunFor(0.5f);
    EXPECT_TRUE(effect->insidePool) << "back once the last particle died";
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_EQ(pool.queue().size(), 2u);
    EXPECT_TRUE(pool.actives.empty());

    // Handed out again, first in first out: the copy that waited longest, with its own sound.
    manager->Request<ParticlePoolable>(&recipe);
    // The first effect went to the back of the queue when it returned, behind the copy that was
    // never used. The request above takes that other copy, and this one gets the first effect
    // again.
    EXPECT_EQ(manager->Request<ParticlePoolable>(&recipe), effect);
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(effect->particle->particleCount(), 6u);
    EXPECT_EQ(device.plays().size(), 3u);
}

TEST_F(ParticlePoolableTest, ADeathEffectIsTiltedAndTurnedByWholeDegreesWithNoRoll) {
    PoolRecipe& recipe = Recipe(EffectTemplate<DeathEffectPoolable>("DeathEffect"), 1, PoolType::Static);
    BuildPools();
    // A fixed seed makes the 300 draws the same on each run, so the spread checks at the end
    // cannot fail by chance.
    world->random().Seed(7);
    float minTilt = 0.0f, maxTurn = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // Nothing is handed back here: the static pool holds one copy, and each request takes it
        // again with a fresh rotation.
        auto* effect = manager->Request<DeathEffectPoolable>(&recipe);
        const glm::quat q = effect->transform().rotation();
        // Rebuild the rotation from whole numbers in range: it must be one of them.
        const glm::vec3 e = math::ToEuler(q);
        const float tilt = std::round(e.x);
        // Brings a negative angle into the range 0 to 360 before the check: -90 becomes 270.
        const float turn = std::round(std::fmod(e.y + 360.0f, 360.0f));
        ASSERT_GE(tilt, -59.0f);
        ASSERT_LE(tilt, 0.0f);
        ASSERT_GE(turn, 0.0f);
        ASSERT_LE(turn, 359.0f);
        const glm::quat rebuilt = math::Euler({tilt, turn, 0.0f});
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        ASSERT_GT(std::abs(glm::dot(q, rebuilt)), 0.99999f) << e.x << " " << e.y << " " << e.z;
        minTilt = std::min(minTilt, tilt);
        maxTurn = std::max(maxTurn, turn);
    }
    EXPECT_LE(minTilt, -55.0f) << "the draws spread over the range";
    EXPECT_GE(maxTurn, 340.0f);
}

} // namespace
} // namespace br::game::test
