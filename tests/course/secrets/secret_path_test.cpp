/*
 * Drives secret paths through the fixture by passing a hero through their entrances, then checks
 * what follows: colliders, camera tracking, tally icon, label, sounds, torches and fading props.
 * One pass toggles the path, so the first enters and the next leaves. A toggle is refused within a
 * quarter second of the last one or of the level's start, which is why game time runs before a
 * pass that is meant to count. First-time effects are told from repeated ones by letting the label
 * and the icon's pulse end before passing again.
 */
#include "SecretsFixture.h"

#include <functional>

namespace br::game::test {
namespace {

using Strings = std::vector<std::string>;
using TrackingState = LevelTrackManager::TrackingState;

// The plain secrets are entered and left here, and the follower of the toggle test starts here
// too. The special secret's cases bring their own points.
constexpr glm::vec3 kAtEntrance{15, 0, 2};

struct SecretPathTest : SecretsFixture {};

// Each axis is compared on its own, so a failure names the axis, and a point may lie up to `tol`
// off on all three at once.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(SecretPathTest, EnteringTracksThePathWithTheRoadsHeadingAndSwapsTheCollidersAndLeavingUndoesBoth) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    // Half a second gets past the quarter second at the level's start in which a pass does
    // nothing.
    RunFor(0.5f);
    // True only with both colliders on. The checks for "off" use `||` under EXPECT_FALSE instead,
    // because negating this lambda would also accept a set with one collider left on.
    auto onPathColliders = [&] { return s.onPathFloor->enabled() && s.onPathWall->enabled(); };
    EXPECT_FALSE(s.onPathFloor->enabled() || s.onPathWall->enabled()) << "off the path from creation";
    EXPECT_TRUE(s.offPathBlock->enabled());

    Pass(s, kAtEntrance);
    EXPECT_TRUE(s.path->isActive);
    EXPECT_EQ(track->trackingState, TrackingState::SecretPath);
    EXPECT_EQ(track->activeSecretPath.get(), s.path->path.get());
    // The fixture's road runs along +X, so this is the road's heading at the entrance.
    ExpectNear(track->frozenHeading, {1, 0, 0});
    EXPECT_TRUE(onPathColliders()) << "a collider below an inactive object belongs to its set too";
    EXPECT_FALSE(s.offPathBlock->enabled());
    // Up the winding path the camera keeps the road's heading.
    hero.core->transform().SetPosition({15, 0, 12});
    // Both are left uninitialised, so the ASSERT on the next line has to stop the test before they
    // are read if nothing is tracked.
    glm::vec3 pos, heading;
    ASSERT_TRUE(track->GetPositionAndHeadingForPlayer(pos, heading));
    ExpectNear(pos, {15, 0, 12}); // on the path, where the road would give (15, 0, 3)
    ExpectNear(heading, {1, 0, 0});

    // Without this wait the second pass would fall within a quarter second of the first and the
    // path would stay active.
    RunFor(0.5f);
    Pass(s, kAtEntrance);
    EXPECT_FALSE(s.path->isActive);
    EXPECT_EQ(track->trackingState, TrackingState::MainRoad);
    EXPECT_FALSE(s.onPathFloor->enabled() || s.onPathWall->enabled());
    EXPECT_TRUE(s.offPathBlock->enabled());
    // Comparing the whole list checks the order and rules out extra events. The leave that ends
    // the first visit counts as "first" as well.
    EXPECT_EQ(heard, (Strings{"entered Grove Chest first", "left Grove Chest first"}));
}

TEST_F(SecretPathTest, EnteringAndLeavingTwiceFindsTheSecretOnce) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    RunFor(0.5f);
    Pass(s, kAtEntrance);
    EXPECT_TRUE(LabelShown());
    EXPECT_EQ(Plays("SecretFound"), 1);
    EXPECT_EQ(Plays("Torch"), 1);
    Image* icon = tally->chestIcon.get();
    EXPECT_EQ(icon->sprite.get(), &chestFound);
    // The pulse has the icon enlarged here. Its return to 1.0 is expected further down, so a scale
    // of 1.75 serves as the sign of a fresh marking.
    EXPECT_EQ(icon->transform().localScale, glm::vec3(1.75f));
    // The flag is down as soon as the first entry is handled, although the leave that ends this
    // visit is still reported as a first one.
    EXPECT_FALSE(s.path->fistTime);

    // If either were still running, the checks below could not tell a second showing from what
    // remained of the first.
    RunFor(4.5f); // the label's show and the icon's pulse are over
    // This pass leaves the path. The one after the sprite is cleared is the second entry, the one
    // that must find nothing new.
    Pass(s, kAtEntrance);
    RunFor(0.5f);
    icon->sprite = nullptr; // a second marking would put the found picture back
    Pass(s, kAtEntrance);
    Frames(1);
    EXPECT_FALSE(LabelShown());
    EXPECT_EQ(Plays("SecretFound"), 1);
    EXPECT_EQ(Plays("Torch"), 1);
    EXPECT_EQ(icon->sprite.get(), nullptr);
    EXPECT_EQ(icon->transform().localScale, glm::vec3(1.0f));
    RunFor(0.5f);
    Pass(s, kAtEntrance);
    // Two full visits give four events, and the suffix is gone from both events of the second
    // visit.
    EXPECT_EQ(heard, (Strings{"entered Grove Chest first", "left Grove Chest first", "entered Grove Chest",
                              "left Grove Chest"}));
}

// Waits add up from step to step. The passes fall at 0.2 s (refused), 0.3 s (enters), 0.5 s (0.2 s
// after the toggle, refused) and 0.6 s (leaves). The last one is accepted only 0.1 s after a
// refused pass, so a refusal must not restart the quarter second.
TEST_F(SecretPathTest, OnlyTheActiveHeroTogglesThePathAndNotWithinAQuarterSecondOfTheLastToggle) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    // The follower stands right at the entrance, so being out of place cannot be the reason its
    // pass is ignored.
    TestHero follower = Hero("Ranger", {.type = HeroType::Ranger, .at = kAtEntrance});
    struct Step {
        const char* what;
        float wait; ///< seconds of game time before the pass
        bool byFollower;
        bool active; ///< after the pass
    };
    const Step steps[] = {
        {"in the level's first quarter second", 0.2f, false, false},
        {"first pass", 0.1f, false, true},
        {"0.2 s after the toggle", 0.2f, false, true},
        {"0.3 s after the toggle", 0.1f, false, false},
        {"a follower, not the active hero", 0.5f, true, false},
        {"the active hero right after the follower", 0.0f, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        RunFor(step.wait);
        // The event is raised by hand with the follower's core. It comes 0.5 s after the last
        // toggle, so only the choice of hero can refuse it, and the zero wait of the next step
        // shows that it did not restart the quarter second either.
        if (step.byFollower) s.entrance->UnitCollisionEvent.Raise(*follower.core);
        else Pass(s, kAtEntrance);
        EXPECT_EQ(s.path->isActive, step.active);
    }
}

// A fade takes one second and runs linearly: 0.5 s in, the alpha is about 0.5, and 0.55 s later
// the 1.05 s elapsed are past the end, so the value is exactly 0 or 1. The look is a tint in the
// renderer's property block, which the first fade overwrites.
TEST_F(SecretPathTest, APropFadesOutOnEntryAndBackOnLeavingAndWearsTheDifficultyLookOnlyUntilItsFirstFade) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    EXPECT_EQ(s.fader->gameObject().layer(), SecretPathPropFader::kSecretPathFaderLayer);
    EXPECT_EQ(s.fader->secretPath.get(), s.path);
    RunFor(0.5f);
    const int tint = PropertyBlock::PropertyToID("_tint");
    EXPECT_EQ(s.prop->propertyBlock().GetColor(tint), kTint);
    EXPECT_EQ(s.leaves->propertyBlock().GetColor(tint), kTint) << "the prop's mesh children wear the look too";
    EXPECT_FALSE(s.sparkle->HasPropertyBlock()) << "particles never take a tint";

    Pass(s, kAtEntrance);
    EXPECT_EQ(Alpha(*s.prop), 1.0f) << "the fade writes its first value at once";
    RunFor(0.5f);
    EXPECT_NEAR(Alpha(*s.prop), 0.5f, 0.02f);
    // The block is replaced as a whole, not merged, so the tint has to be gone and not merely
    // covered by the alpha.
    EXPECT_FALSE(s.prop->propertyBlock().HasColor(tint)) << "the fade's block replaces the look";
    EXPECT_EQ(s.leaves->propertyBlock().GetColor(tint), kTint) << "only the prop's own renderer fades";
    RunFor(0.55f);
    EXPECT_EQ(Alpha(*s.prop), 0.0f);

    Pass(s, kAtEntrance);
    RunFor(0.5f);
    EXPECT_NEAR(Alpha(*s.prop), 0.5f, 0.02f);
    RunFor(0.55f);
    EXPECT_EQ(Alpha(*s.prop), 1.0f);
}

// Entering at 0 s starts a fade from 1 to 0 that ends at 1.0 s; leaving at 0.3 s starts one from 0
// to 1 that ends at 1.3 s. The first check falls at 1.1 s, when only the second fade still writes
// and stands at 0.8. At 1.35 s it has ended on 1.
TEST_F(SecretPathTest, LeavingWithinASecondOfEnteringRunsBothFadesAndTheLaterEndsOnOpaque) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    RunFor(0.5f);
    Pass(s, kAtEntrance);
    // Short enough to overlap the first fade, yet longer than the quarter second in which a second
    // toggle is refused.
    RunFor(0.3f);
    Pass(s, kAtEntrance); // back towards opaque from 0, over a second from now
    RunFor(0.8f);         // the fade out is over; the fade in is 0.8 s along
    EXPECT_NEAR(Alpha(*s.prop), 0.8f, 0.02f);
    RunFor(0.25f);
    EXPECT_EQ(Alpha(*s.prop), 1.0f);
}

TEST_F(SecretPathTest, ATorchLightsOnTheFirstEntryAndIsNeverPutOutOrLitAgain) {
    TestSecret s = Secret("Grove", SecretType::Chest);
    RunFor(0.5f);
    EXPECT_FALSE(s.flame->isEmitting() || s.embers->isEmitting());
    Pass(s, kAtEntrance);
    EXPECT_TRUE(s.torch->alreadyLit);
    EXPECT_TRUE(s.flame->isEmitting());
    EXPECT_TRUE(s.embers->isEmitting()) << "with its children";
    RunFor(0.5f);
    Pass(s, kAtEntrance);
    RunFor(0.5f);
    EXPECT_TRUE(s.flame->isEmitting()) << "leaving leaves it burning";

    // Putting the flame out by hand makes a relighting visible: if it still burned, the entry
    // below would pass whether or not the torch were lit again.
    s.flame->Stop(true, StopBehavior::StopEmittingAndClear);
    Pass(s, kAtEntrance);
    EXPECT_FALSE(s.flame->isEmitting()) << "lit once only";
}

// One way into the special secret. The two types are always the two different sides, so the entry
// and the trigger mark different icons.
struct SpecialWay {
    const char* name;
    glm::vec3 enteredAt;
    SecretType atEntry;   ///< what the path counts as and marks found at entry
    SecretType atTrigger; ///< what its own trigger marks found
};
struct SpecialSecretTest : SecretsFixture, ::testing::WithParamInterface<SpecialWay> {};

TEST_P(SpecialSecretTest, ItCountsAsTheSideItWasEnteredFromAndItsOwnTriggerFindsTheOtherOnce) {
    const SpecialWay& c = GetParam();
    // Authored as a shortcut in both cases, so the merchant case shows that the side entered from
    // overrides the authored type.
    TestSecret s = Secret("Hollow", SecretType::Shortcut, true);
    RunFor(0.5f);
    Pass(s, c.enteredAt);
    EXPECT_EQ(s.path->secretType, c.atEntry);
    EXPECT_EQ(s.special->shortcutFlag, c.atEntry == SecretType::Shortcut);
    // The event already carries the new type, so the side has to be settled before listeners are
    // told of the entry.
    EXPECT_EQ(heard, (Strings{"entered Hollow " + std::string(EnumName(c.atEntry)) + " first"}));
    Image* entryIcon = tally->IconOf(c.atEntry);
    Image* triggerIcon = tally->IconOf(c.atTrigger);
    EXPECT_EQ(entryIcon->transform().localScale, glm::vec3(1.75f));
    EXPECT_EQ(triggerIcon->transform().localScale, glm::vec3(1.0f)) << "not found yet";
    EXPECT_EQ(Plays("SecretFound"), 1);

    // Lets the entry's label and pulse end, so that what shows after the trigger is the trigger's
    // own doing.
    RunFor(4.5f);
    EXPECT_FALSE(LabelShown());
    s.specialTrigger->UnitCollisionEvent.Raise(*hero.core);
    EXPECT_EQ(triggerIcon->transform().localScale, glm::vec3(1.75f));
    EXPECT_TRUE(LabelShown());
    // The one play counted here is the entry's.
    EXPECT_EQ(Plays("SecretFound"), 1) << "the trigger shows the label but plays nothing";

    RunFor(4.5f);
    // Clearing the sprite exposes a second marking, which would set the found picture again.
    triggerIcon->sprite = nullptr;
    s.specialTrigger->UnitCollisionEvent.Raise(*hero.core);
    EXPECT_EQ(triggerIcon->sprite.get(), nullptr) << "the trigger reacts once";
    EXPECT_FALSE(LabelShown());
}

// The two points lie 28 apart along Z, one for each side. The lambda turns each name into a test
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, SpecialSecretTest,
    ::testing::Values(SpecialWay{"ByTheShortcut", {15, 0, 3}, SecretType::Shortcut, SecretType::Merchant},
                      SpecialWay{"ByTheMerchant", {15, 0, 31}, SecretType::Merchant, SecretType::Shortcut}),
    [](const ::testing::TestParamInfo<SpecialWay>& way) { return std::string(way.param.name); });

// The special secret counts twice, as shortcut and as merchant, so two secrets make 1 + 2 = 3. The
// merchant icon shows although no secret here was authored as a merchant.
TEST_F(SecretPathTest, AChestSecretAndASpecialSecretAuthoredAsAShortcutShowAllThreeIconsOnTheThirdBackground) {
    Secret("Grove", SecretType::Chest);
    Secret("Hollow", SecretType::Shortcut, true);
    Frames(1);
    for (SecretType type : {SecretType::Chest, SecretType::Merchant, SecretType::Shortcut})
        EXPECT_TRUE(tally->IconOf(type)->gameObject().activeSelf()) << EnumName(type);
    EXPECT_EQ(tally->bgCount, 3);
    EXPECT_FALSE(tally->bgs[0]->activeSelf() || tally->bgs[1]->activeSelf());
    // The background for a count of n sits at index n - 1, so a count of 3 turns on bgs[2] and
    // leaves the other two off.
    EXPECT_TRUE(tally->bgs[2]->activeSelf());
}

} // namespace
} // namespace br::game::test
