// The level-ending arena: its start, its waves, the summoning circles, the chest and the ending.
#include "ArenasFixture.h"

#include "flow/GameManager.h"
#include "platform/camera/CameraSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ArenaTest : ArenasFixture {};

// The checks on the arena's state sit inside the ArenaStartedEvent handler, because they are about
// what is already set when the event is raised, not what is set afterwards. The ownStarts count
// proves that the handler ran, and ran once.
TEST_F(ArenaTest, TheFirstContactStartsTheArenaInOrderAndLaterContactsDoNothing) {
    TestArena a = Arena({2, 1});
    EXPECT_FALSE(a.blocker->activeSelf()) << "the blocker waits for the start";
    EXPECT_FALSE(a.flag->activeSelf()) << "the flag is hidden until the start";
    for (UnitCore* e : a.waves[0]) EXPECT_FALSE(e->gameObject().activeSelf()) << "wave enemies are dormant";
    int ownStarts = 0;
    a.arena->ArenaStartedEvent.Subscribe([&] {
        ++ownStarts;
        EXPECT_EQ(cam->arenaCam.get(), a.anchor) << "the anchor is set before the announcement";
        EXPECT_TRUE(a.blocker->activeSelf());
        EXPECT_TRUE(a.flag->activeSelf());
    });

    // A different hero half a second later and then the first one again: neither may restart the
    // arena, so the line, circle and sound counts below must be those of a single start.
    TestHero second = Member("Second", HeroType::Ranger, HeroTier::T1, {1, 0, -8});
    Enter(a, *leader.core);
    Run(0.5f);
    Enter(a, *second.core);
    Enter(a, *leader.core);

    EXPECT_EQ(ownStarts, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].what, "wave") << "the wave is summoned first";
    // The detail reads index/enemies with the index from zero, so 0/2 is the first wave with its
    // two enemies.
    EXPECT_EQ(lines[0].detail, "0/2");
    EXPECT_EQ(lines[1].what, "started");
    EXPECT_EQ(PoolOf(circleRecipe).actives.size(), 2u) << "one circle per enemy of the first wave, once";
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Summon"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "FlagDrop"), 1);
}

TEST_F(ArenaTest, TheFlagFallsToItsRestingHeightAndBouncesBackToFullHeight) {
    TestArena a = Arena({1});
    Enter(a, *leader.core);
    // The fall takes 0.75 s, which is 45 frames; the extra frame leaves room for the tween to
    // finish. The fixture hangs the flag at local height 10, so reaching the rest height means it
    // really fell.
    Run(0.75f + kDt);
    EXPECT_NEAR(a.flag->transform().localPosition.y, ArenaController::kRestHeight, 1e-4f);
    EXPECT_LT(a.flag->transform().localScale.y, 0.6f) << "squashed as it lands";
    Run(0.8f);
    EXPECT_NEAR(a.flag->transform().localScale.y, 1.0f, 1e-4f);
}

TEST_F(ArenaTest, AWaveIsReleasedAllInOneFrameAboutThreeSecondsAfterItsSummoningChasingTheLeader) {
    TestArena a = Arena({3});
    Enter(a, *leader.core);
    // Plain auto copies the list, so circles[i] keeps standing for enemy i however the pool
    // changes its own list later.
    const auto circles = PoolOf(circleRecipe).actives; // in the enemies' order
    ASSERT_EQ(circles.size(), 3u);
    const glm::vec3 at = a.waves[0][1]->transform().position();
    const glm::vec3 placed = circles[1]->transform().position();
    EXPECT_NEAR(placed.y - at.y, ArenaSpawnerPoolable::kRaise, 1e-5f);
    EXPECT_NEAR(placed.x, at.x, 1e-5f);
    // The fixture's template puts the Renderer on a child of the silhouette, the Body object, so
    // the fade is read from child 0.
    const Renderer& part = *trollSilhouette(*circles[0])->transform().GetChild(0)->gameObject().GetComponent<Renderer>();
    // The address of the colour storage is noted before any fade and compared again once the fade
    // is done; a reallocation in between would normally show as a different address.
    const auto* room = part.propertyBlock().colors().data();
    EXPECT_NE(room, nullptr) << "the fade's colour has its room from the circle's creation";

    // The runs add up from the summoning: 0.9 s shows no silhouette yet, 1.1 s is in the middle of
    // the fade, 1.4 s has it at full white, 2.8 s is before the release and 3.2 s is after it.
    Run(0.9f);
    EXPECT_FALSE(trollSilhouette(*circles[0])->activeSelf()) << "only the circle for the first second";
    Run(0.2f);
    const float fading = part.propertyBlock().GetColor(ArenaSpawnerPoolable::kColorProperty).a;
    EXPECT_TRUE(trollSilhouette(*circles[0])->activeSelf());
    EXPECT_FALSE(harpySilhouette(*circles[0])->activeSelf()) << "a troll shows the troll's silhouette only";
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    Run(0.3f);
    EXPECT_EQ(part.propertyBlock().GetColor(ArenaSpawnerPoolable::kColorProperty), glm::vec4(1.0f));
    EXPECT_EQ(part.propertyBlock().colors().data(), room) << "the fade wrote into that room, allocating nothing";

    Run(1.4f); // 2.8 s after the summoning
    EXPECT_TRUE(Lines("spawned").empty());
    Run(0.4f);
    const auto spawned = Lines("spawned");
    ASSERT_EQ(spawned.size(), 3u);
    for (const ArenaLine& l : spawned) {
        // Each release must carry the same frame number as the first one. The time check below
        // compares with the world's clock directly, which works because the hero entered before
        // this test stepped a frame.
        EXPECT_EQ(l.frame, spawned[0].frame) << l.detail;
        EXPECT_NEAR(l.time, 3.0, 2.5 * kDt);
    }
    for (UnitCore* e : a.waves[0]) {
        EXPECT_TRUE(e->gameObject().activeSelf());
        EXPECT_TRUE(static_cast<EnemyBrain*>(e->brain.get())->isChasing()) << e->gameObject().name;
    }
    EXPECT_FALSE(trollSilhouette(*circles[0])->activeSelf()) << "the silhouette goes at the release";
    EXPECT_EQ(PoolOf(circleRecipe).actives.size(), 3u) << "the circles play out";
    // This brings the clock to 6.2 s after the summoning, just past the release at about 3 s plus
    // the 3 s for which a circle lives on.
    Run(3.0f);
    EXPECT_TRUE(PoolOf(circleRecipe).actives.empty()) << "back in their pool 3 s after the release";
}

TEST_F(ArenaTest, EachWaveIsSummonedInTheFrameTheLastEnemyOfThePreviousDiesAndTheChestFallsAfterTheLast) {
    TestArena a = Arena({2, 1, 2});
    Enter(a, *leader.core);
    // A bit more than the three seconds between summoning and release, so the wave is awake when
    // it is killed. The later runs of 3.2 s do the same for waves 2 and 3.
    Run(3.2f);
    a.waves[0][0]->Damage(1000.0f);
    EXPECT_EQ(Lines("wave").size(), 1u) << "one enemy of wave 1 is still standing";
    a.waves[0][1]->Damage(1000.0f);
    // No frame is stepped between the killing blow and this check, so the next wave has to be
    // announced from within the Damage call itself.
    ASSERT_EQ(Lines("wave").size(), 2u) << "wave 2 comes inside the death of wave 1's last enemy";
    EXPECT_EQ(Lines("wave")[1].detail, "1/1");
    Run(3.2f);
    Clear(a, 1);
    ASSERT_EQ(Lines("wave").size(), 3u);
    EXPECT_EQ(Lines("wave")[2].detail, "2/2");
    Run(3.2f);
    // Noted before the last wave dies, so that the exact comparison below shows that the drop has
    // been announced and its sound played while the chest itself has not moved yet.
    const glm::vec3 high = a.chest->transform().localPosition;
    EXPECT_TRUE(Lines("ended").empty());
    Clear(a, 2);
    ASSERT_EQ(Lines("ended").size(), 1u);
    EXPECT_EQ(Lines("ended")[0].frame, frame) << "the chest falls in the frame of the last death";
    EXPECT_EQ(Sounds().back(), "ChestDrop");
    EXPECT_EQ(a.chest->transform().localPosition, high) << "the fall starts with the tweens of this frame";

    auto* cams = world->service<CameraSystem>();
    // Taken before the chest lands, so that shakes already listed are not mistaken for the one the
    // landing adds.
    const std::size_t shakes = cams->impulses().size();
    Run(0.75f + kDt);
    EXPECT_NEAR(a.chest->transform().localPosition.y, ArenaController::kRestHeight, 1e-4f);
    EXPECT_EQ(cams->impulses().size(), shakes + 1) << "the landing shakes the camera";
    EXPECT_TRUE(a.smoke->isPlaying());
}

TEST_F(ArenaTest, AnArenaWithoutWavesEndsOneSecondAfterItStarts) {
    TestArena a = Arena({});
    EXPECT_FALSE(a.arena->hasEnemies);
    // Waiting before the entry makes the start differ from the world's time zero, so the one
    // second measured below can only count from the hero's contact.
    Run(0.5f);
    Enter(a, *leader.core);
    const double started = world->time().time;
    Run(0.95f);
    EXPECT_TRUE(Lines("ended").empty());
    // Together with the 0.95 s above this reaches 1.05 s after the start, so the ending is caught
    // between two checks on either side of one second.
    Run(0.1f);
    ASSERT_EQ(Lines("ended").size(), 1u);
    EXPECT_NEAR(Lines("ended")[0].time - started, 1.0, 1.5 * kDt);
    EXPECT_TRUE(Lines("wave").empty());
    EXPECT_EQ(Sounds().back(), "ChestDrop");
}

TEST_F(ArenaTest, EnemiesKilledBeforeTheirReleaseCountOnceAndAreNotReleased) {
    // Waves of 2, 1 and 1, with one enemy of wave 1 and the whole of wave 3 killed while dormant.
    // That leaves W1E2 and then W2E1 to fight, and the arena must end after those two although it
    // has three waves.
    TestArena a = Arena({2, 1, 1});
    Enter(a, *leader.core);
    Run(1.0f);
    a.waves[0][0]->Damage(1000.0f); // a blast reaches it while it is dormant
    a.waves[2][0]->Damage(1000.0f); // and one of the last wave, long before its turn
    EXPECT_EQ(Lines("wave").size(), 1u);
    Run(2.5f);
    ASSERT_EQ(Lines("spawned").size(), 1u) << "the circle of a dead enemy releases nobody";
    EXPECT_EQ(Lines("spawned")[0].detail, "W1E2");
    a.waves[0][1]->Damage(1000.0f);
    // A second death counted here would throw off the tally of enemies left, and with it the
    // moment when the next wave or the ending comes.
    a.waves[0][1]->Damage(1000.0f); // a dead unit takes no second death
    ASSERT_EQ(Lines("wave").size(), 2u);
    Run(3.5f);
    EXPECT_TRUE(Lines("ended").empty());
    Clear(a, 1);
    EXPECT_EQ(Lines("wave").size(), 2u) << "the emptied last wave is not summoned";
    EXPECT_EQ(Lines("ended").size(), 1u) << "it counted already: clearing wave 2 ends the arena";
    // Long enough for every circle to run its course, including the one whose enemy was dead
    // before its release; that circle must go back to the pool as well.
    Run(6.0f);
    EXPECT_TRUE(PoolOf(circleRecipe).actives.empty());
}

TEST_F(ArenaTest, AWaveKilledWhileDormantSummonsTheNextAtOnce) {
    TestArena a = Arena({1, 1});
    Enter(a, *leader.core);
    // Half a second in, the enemy is still dormant and its circle is still playing. The second
    // wave is summoned at that moment and gets its own three seconds, while the first circle goes
    // on and releases nobody.
    Run(0.5f);
    Clear(a, 0);
    ASSERT_EQ(Lines("wave").size(), 2u);
    Run(3.0f);
    ASSERT_EQ(Lines("spawned").size(), 1u);
    EXPECT_EQ(Lines("spawned")[0].detail, "W2E1");
}

TEST_F(ArenaTest, OpeningTheChestPullsTheLootLeftToTheLeaderAtSpeedFiftyAndEndsTheLevelTwoSecondsLater) {
    TestArena a = Arena({});
    std::vector<VacuumController*> vacuums;
    // Two coins and a diamond, because the arena holds a separate recipe for each kind of loot and
    // has to pull from both pools.
    for (auto [recipe, at] : {std::pair{&coinRecipe, glm::vec3(6, 0, 6)}, std::pair{&coinRecipe, glm::vec3(-6, 0, 6)},
                              std::pair{&diamondRecipe, glm::vec3(0, 0, 9)}}) {
        auto* item = pools->Request<BaseCollectible>(recipe);
        item->transform().SetPosition(at);
        vacuums.push_back(item->vacuum.get());
    }
    Enter(a, *leader.core);
    // Without waves the arena ends at 1 s and the chest needs 0.75 s to fall, so after 2 s it is
    // resting on the ground when it opens.
    Run(2.0f);
    a.chest->OnChestOpen(); // the animation's opening moment
    // Counted from the opening, the checks fall at 0.95 s and 1.05 s around the start of the pull,
    // then at 1.95 s and 2.05 s around the end of the level.
    Run(0.95f);
    for (VacuumController* v : vacuums) EXPECT_FALSE(v->target) << "nothing flies during the first second";
    Run(0.1f);
    for (VacuumController* v : vacuums) {
        EXPECT_EQ(v->target.get(), leader.core);
        EXPECT_EQ(v->vacuumSpeed, ArenaController::kVacuumSpeed);
    }
    EXPECT_TRUE(game->isLevelActive);
    Run(0.9f);
    EXPECT_TRUE(game->isLevelActive);
    Run(0.1f);
    EXPECT_FALSE(game->isLevelActive);
    EXPECT_TRUE(game->isLevelSuccessful);
}

TEST_F(ArenaTest, AnArenaAlongTheWayOpensTheRoadOnWhenClearedAndItsChestDoesNotEndTheLevel) {
    TestArena a = Arena({1});
    // Arena() builds the level-ending kind, so the flag is changed here, before the hero enters.
    a.arena->endsLevel = false;
    Enter(a, *leader.core);
    Run(3.2f);
    ASSERT_EQ(cam->arenaCam.get(), a.anchor);
    ASSERT_TRUE(a.blocker->activeSelf());
    Clear(a, 0);
    // Checked straight after the kill without stepping a frame: camera, blocker and ending all
    // change inside the last enemy's death.
    EXPECT_EQ(cam->arenaCam.get(), nullptr) << "the camera goes back to the course";
    EXPECT_FALSE(a.blocker->activeSelf()) << "the way on is open";
    EXPECT_EQ(Lines("ended").size(), 1u);
    EXPECT_EQ(Sounds().back(), "ChestDrop") << "its chest still falls as a reward";
    // Gives the chest time to finish its 0.75 s fall before it is opened.
    Run(1.0f);
    a.chest->OnChestOpen();
    // Half a second more than the two seconds after which a level-ending arena's chest would have
    // ended the level.
    Run(2.5f);
    EXPECT_TRUE(game->isLevelActive) << "only the level's last arena ends it";
}

} // namespace
} // namespace br::game::test
