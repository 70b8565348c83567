// The boat arena and its conveyor: the start (chains, shake, the slow camera), the rocking, the
// three phases of the ride and their easing, the looping scenery, the chest and the landing.
#include "ArenasFixture.h"

#include "arenas/BoatArena.h"
#include "arenas/Conveyable.h"
#include "arenas/LevelConveyorController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;
using Phase = LevelConveyorController::Phase;

/// What the fixture built for one boat ride.
struct TestBoat {
    // The pointers here are borrowed: the objects belong to the world, and this struct only lets a
    // test reach them.
    BoatArena* arena = nullptr;
    LevelConveyorController* conveyor = nullptr;
    UnitCollisionSignaller* trigger = nullptr;
    // The moorings are what the arena knows as boatChains, a single object that it scales, whereas
    // `chains` below are the separate objects that it switches off at the start.
    GameObject *anchor = nullptr, *blocker = nullptr, *endingObstacle = nullptr, *ambience = nullptr,
               *moorings = nullptr, *secondPart = nullptr, *scenery = nullptr, *midpoint = nullptr,
               *endpoint = nullptr, *raft = nullptr;
    std::vector<GameObject*> chains;
    std::vector<ParticleSystem*> bursts;
    // The last piece starts half a unit short of the -280 bound, so even a short ride carries it
    // past.
    std::vector<Conveyable*> pieces; ///< local z -180, -230, -279.5 below a parent at z 230
    ChestController* chest = nullptr;
    ParticleSystem* smoke = nullptr;
    std::vector<UnitCore*> enemies; ///< the one wave
};

// Adds a boat and its conveyor to the arena fixture. Its Enter and Clear take a TestBoat and hide
// the base versions, which take a TestArena.
struct BoatArenaTest : ArenasFixture {
    // Each sound has a name of its own, so Count can tell the chain burst, the landing, the thud
    // and the chest drop apart.
    std::unique_ptr<AudioClipAsset> boomClip = MakeClip("Boom"), landClip = MakeClip("Land"),
                                    thudClip = MakeClip("Thud"), dropClip = MakeClip("Drop");

    /// A raft at the origin, its arena with one wave of two trolls, and a conveyor at speed 10
    /// whose midpoint lies 20 ahead of the raft and endpoint 60 ahead.
    TestBoat Boat() {
        // The scope covers the whole build, because the components are added first and given their
        // references afterwards. By the time Boat returns, the arena has already acted on those
        // references: it has closed the ending obstacle.
        World::BuildScope scope(*world);
        TestBoat b;
        b.raft = &Object("Raft", {0, 0, 0});
        GameObject& root = Object("Boat", {0, 0, 0});
        root.AddComponent<BoxCollider>()->isTrigger = true;
        b.trigger = root.AddComponent<UnitCollisionSignaller>();
        b.trigger->collisionMask = Mask(kHeroLayer);
        root.AddComponent<ImpulseSource>();
        b.anchor = &Object("Anchor", {0, 14, -12}, 0, &root.transform());
        b.blocker = &Object("Blocker", {0, 0, -6}, 0, &root.transform());
        b.endingObstacle = &Object("Bow", {0, 0, 6}, 0, &root.transform());
        b.endingObstacle->SetActive(false); // the arena closes it itself
        b.ambience = &Object("Ambience", {}, 0, &root.transform());
        // Starts switched off so that a test can see the arena switch it on.
        b.ambience->SetActive(false);
        b.moorings = &Object("Moorings", {}, 0, &root.transform());
        // Begins nearly flat, so that the bounce to full height at the start of the ride is a
        // visible change.
        b.moorings->transform().localScale = {1, 0.2f, 1};
        for (int i = 0; i < 2; ++i) {
            b.chains.push_back(&Object("Chain" + std::to_string(i), {i ? 3.0f : -3.0f, 0, -5}, 0, &root.transform()));
            b.bursts.push_back(&Effect("Burst" + std::to_string(i), root.transform()));
        }
        GameObject& chestObject = Object("Chest", {0, 20, 2}, 0, &root.transform());
        b.chest = chestObject.AddComponent<ChestController>();
        b.smoke = &Effect("Smoke", root.transform());
        GameObject& waves = Object("Waves", {}, 0, &root.transform());
        GameObject& wave = Object("Wave1", {}, 0, &waves.transform());
        for (int i = 0; i < 2; ++i)
            b.enemies.push_back(&Enemy("Troll" + std::to_string(i), wave.transform(), {i ? 2.0f : -2.0f, 0, 3}));
        // Kept outside the boat's root and left active, since the arena itself has to put it away
        // after its first frame.
        b.secondPart = &Object("SecondPart", {0, 0, 30});
        b.arena = root.AddComponent<BoatArena>();
        b.arena->summoningSound = summonClip.get();
        b.arena->summoningCircleRecipe = &circleRecipe;
        b.arena->arenaCamTransform = b.anchor;
        b.arena->waveParent = &waves;
        b.arena->navmeshObstacle = b.blocker;
        b.arena->endingSound = landClip.get();
        b.arena->impactSound = thudClip.get();
        b.arena->ambianceObject = b.ambience;
        b.arena->endingObstacle = b.endingObstacle;
        b.arena->boatChains = b.moorings;
        b.arena->chest = b.chest;
        b.arena->chestDropSound = dropClip.get();
        b.arena->chestSmoke = b.smoke;
        b.arena->secondPartObjects = b.secondPart;
        b.arena->explosionSound = boomClip.get();
        for (GameObject* c : b.chains) b.arena->chains.emplace_back(c);
        for (ParticleSystem* p : b.bursts) b.arena->chainExplosions.emplace_back(p);
        // The anchor is built without a rotation, so the 45 degrees of pitch seen in the rocking
        // test come from this value.
        b.arena->camStartingRotation = {45, 0, 0};

        b.scenery = &Object("Scenery", {0, 0, 0});
        b.midpoint = &Object("Midpoint", {0, 0, 20});
        b.endpoint = &Object("Endpoint", {0, 0, 60});
        GameObject& loop = Object("Loop", {0, 0, 230});
        // The loop's parent stands at z 230 and Object is given world positions, so 230 + z yields
        // the local z wanted: the pieces stand at world z 50, 0 and -49.5.
        for (float z : {-180.0f, -230.0f, -279.5f}) {
            GameObject& piece = Object("Piece" + std::to_string(static_cast<int>(-z)), {4, 0, 230 + z}, 0, &loop.transform());
            b.pieces.push_back(piece.AddComponent<Conveyable>());
        }
        GameObject& belt = Object("Conveyor", {});
        b.conveyor = belt.AddComponent<LevelConveyorController>();
        // Sets the scale for the ride tests: the departure's speed stays below this value, and one
        // frame at full speed covers 10 / 60, about 0.17 units.
        b.conveyor->travelSpeed = 10.0f;
        b.conveyor->boatArena = b.arena;
        b.conveyor->levelMesh = b.scenery;
        b.conveyor->midpoint = b.midpoint;
        b.conveyor->endpoint = b.endpoint;
        b.conveyor->raft = b.raft;
        b.conveyor->conveyableParent = &loop;
        return b;
    }

    // Raises the trigger's event directly, so whatever the start does at once is done when this
    // returns, without a frame being stepped.
    void Enter(TestBoat& b) { b.trigger->UnitCollisionEvent.Raise(*leader.core); }
    static void Clear(const TestBoat& b) {
        for (UnitCore* e : b.enemies) e->Damage(1000.0f);
    }
    /// Steps frames until `done` holds or `limit` seconds have passed; true if it held.
    template <class Pred> bool RunUntil(Pred done, float limit) {
        // The condition is tested before each frame and once more after the loop, so one that is
        // met by the last allowed frame still counts, and one that already holds steps nothing.
        for (int i = 0, n = static_cast<int>(limit / kDt); i < n && !done(); ++i) Run(kDt);
        return done();
    }
    // Counts how often a clip of this name occurs in the fixture's record of sounds.
    int Count(const std::string& clip) const {
        const std::vector<std::string> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), clip));
    }
};

TEST_F(BoatArenaTest, TheStartBurstsTheChainsKeepsTheCameraOnTheCourseAndStartsTheRide) {
    TestBoat b = Boat();
    EXPECT_TRUE(b.endingObstacle->activeSelf()) << "the way off the raft is closed from creation";
    // The second part is watched over two single frames: it must be active through the first, so
    // that it can set itself up, and gone by the second.
    Run(kDt);
    EXPECT_TRUE(b.secondPart->activeSelf()) << "the second part makes itself on the first frame";
    Run(kDt);
    EXPECT_FALSE(b.secondPart->activeSelf()) << "and is put away on the second";

    // Set inside the handler, so that the test fails if the start is never announced; otherwise
    // the expectations in there would be skipped unnoticed.
    bool checked = false;
    b.arena->ArenaStartedEvent.Subscribe([&] {
        checked = true;
        EXPECT_EQ(cam->arenaCam.get(), nullptr) << "the anchor is taken back";
        EXPECT_FLOAT_EQ(cam->lerpCoeff, BoatArena::kRideLerpCoeff);
        EXPECT_TRUE(b.blocker->activeSelf());
        EXPECT_TRUE(b.ambience->activeSelf());
        for (GameObject* c : b.chains) EXPECT_FALSE(c->activeSelf());
        for (ParticleSystem* p : b.bursts) EXPECT_TRUE(p->isPlaying());
        // The conveyor must react to the same start, and the ride must already be under way by the
        // time this later subscriber is called.
        EXPECT_EQ(b.conveyor->phase(), Phase::Departure) << "the conveyor heard the start before this";
    });
    Enter(b);
    // The repeated contact must change nothing, hence exactly one burst, one summoning sound and
    // one start below.
    Enter(b);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Count("Boom"), 1);
    EXPECT_EQ(Count("Summon"), 1);
    ASSERT_EQ(Lines("started").size(), 1u);
    Run(0.6f);
    EXPECT_NEAR(b.moorings->transform().localScale.y, 1.0f, 1e-4f) << "the moorings bounce to full scale";
}

// The camera stays on the course for DelayedCam's second, then eases to the rocking anchor at the
// slow coefficient, and is back on the course at the normal one from the landing.
TEST_F(BoatArenaTest, TheCameraWaitsASecondThenEasesSlowlyToTheAnchorAndReturnsAtTheLanding) {
    TestBoat b = Boat();
    Run(0.1f);
    Enter(b);
    // 58 frames without the anchor, then three more, so the switch has to come within one frame or
    // so of the full second.
    Run(1.0f - 2 * kDt);
    EXPECT_EQ(cam->arenaCam.get(), nullptr);
    Run(3 * kDt);
    ASSERT_EQ(cam->arenaCam.get(), b.anchor);
    EXPECT_FLOAT_EQ(cam->lerpCoeff, 1.0f);
    const glm::vec3 before = cam->transform().position();
    // The distance is taken just before a single frame, so that the share closed can be compared
    // with dt times the coefficient: 1/60 x 1, about 1.7 percent. Rocking only turns the anchor,
    // so its position is a steady target.
    const float gap = glm::length(b.anchor->transform().position() - before);
    Run(kDt);
    const float closed = gap - glm::length(b.anchor->transform().position() - cam->transform().position());
    EXPECT_NEAR(closed / gap, kDt * 1.0f, 1e-3f) << "one frame closes dt x 1 of the gap";

    Clear(b);
    ASSERT_TRUE(RunUntil([&] { return b.arena->hasLanded(); }, 30.0f));
    EXPECT_EQ(cam->arenaCam.get(), nullptr);
    EXPECT_FLOAT_EQ(cam->lerpCoeff, CamPathFollower::kDefaultLerpCoeff);
}

// The amplitude follows its target by dt x 0.5 a frame and the anchor rolls by sin(t) x amplitude.
TEST_F(BoatArenaTest, TheAnchorRocksOnlyOnceStartedAndCalmsTowardNothingOnceCleared) {
    TestBoat b = Boat();
    // Kept to show that the arena leaves the anchor exactly as it was until a hero comes aboard.
    const glm::quat authored = b.anchor->transform().rotation();
    Run(1.0f);
    EXPECT_EQ(b.anchor->transform().rotation(), authored) << "no rocking before the start";
    EXPECT_EQ(b.arena->currentRotationStrength, 0.0f);

    Enter(b);
    float expected = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Run(kDt);
        // Repeats the easing frame by frame instead of using a closed formula, so it matches what
        // the arena adds up. With a target of 2 and a step of 1/120 of the gap, 120 frames reach 2
        // x (1 - (119/120)^120), about 1.27.
        expected += (2.0f - expected) * kDt * 0.5f;
    }
    EXPECT_NEAR(b.arena->currentRotationStrength, expected, 1e-4f);
    const float roll = static_cast<float>(std::sin(world->time().time)) * expected;
    const glm::vec3 e = b.anchor->transform().eulerAngles();
    EXPECT_NEAR(e.x, 45.0f, 1e-3f);
    // The angle may be reported as 359 where the roll is -1; taking the remainder by 360 treats
    // the two as equal.
    EXPECT_NEAR(std::remainder(e.z - roll, 360.0f), 0.0f, 1e-3f);

    Clear(b);
    // Clearing sets the target to zero at once, while the current strength follows it only frame
    // by frame.
    EXPECT_EQ(b.arena->rotationStrength, 0.0f);
    const float atEnd = b.arena->currentRotationStrength;
    Run(kDt);
    EXPECT_NEAR(b.arena->currentRotationStrength, atEnd * (1.0f - kDt * 0.5f), 1e-5f) << "eases, does not jump";
    // 240 frames at 119/120 each leave about 13 percent, below the fifth allowed. Shrinking by a
    // fraction gets close to zero without reaching it, which is why the last check still expects a
    // positive value.
    Run(4.0f);
    EXPECT_LT(b.arena->currentRotationStrength, atEnd * 0.2f);
    EXPECT_GT(b.arena->currentRotationStrength, 0.0f);
}

// A piece loops only when Convey leaves it below -280: to -175, x and y as they were; it moves
// along its own axes.
TEST_F(BoatArenaTest, ConveyMovesAPieceAlongItsOwnAxesAndLoopsItPastTheBound) {
    // `z` is the starting local z, `yaw` the piece's turn in degrees, `step` how far it is
    // conveyed along its own -z, and `expectZ` the local z it should end at.
    struct Case {
        float z, yaw, step, expectZ;
    };
    const Case cases[] = {
        {-200.0f, 0.0f, 1.0f, -201.0f},  // plain slide
        {-279.5f, 0.0f, 0.4f, -279.9f},  // still inside
        {-279.5f, 0.0f, 0.6f, -175.0f},  // past the bound: looped, overshoot dropped
        {-279.5f, 180.0f, 0.6f, -278.9f}, // turned round: its own -z is the parent's +z
    };
    World::BuildScope scope(*world);
    GameObject& parent = Object("Loop", {0, 0, 100});
    for (const Case& c : cases) {
        // The 100 makes up for the parent's own z, so that c.z becomes the piece's local z.
        GameObject& g = Object("Piece", {3, 1, 100 + c.z}, 0, &parent.transform());
        g.transform().localRotation = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
        auto* piece = g.AddComponent<Conveyable>();
        // Called directly, without a conveyor or a frame, so the step is exact. In the third case
        // -279.5 - 0.6 gives -280.1, which is past -280, and the piece lands on -175 rather than
        // -175.1.
        piece->Convey({0, 0, -c.step});
        EXPECT_NEAR(g.transform().localPosition.z, c.expectZ, 1e-3f) << c.z << " by " << c.step << " yaw " << c.yaw;
        EXPECT_NEAR(g.transform().localPosition.x, 3.0f, 1e-4f);
        EXPECT_NEAR(g.transform().localPosition.y, 1.0f, 1e-4f);
    }
}

// Departure, voyage, arrival, in that order; an arena cleared during the departure skips the
// voyage. The scenery moves in the departure and the arrival only, the loop wraps in the voyage
// only, and the ride ends with the endpoint at the raft.
TEST_F(BoatArenaTest, TheRideDepartsLoopsAndArrivesInOrderSkippingTheLoopIfClearedEarly) {
    // One ride: when its wave is killed and which phases it must then go through, each listed once
    // in order.
    struct Case {
        const char* name;
        float clearAt; ///< seconds after the start
        std::vector<Phase> phases;
    };
    const Case cases[] = {
        {"cleared while looping", 8.0f, {Phase::Departure, Phase::Voyage, Phase::Arrival, Phase::Finished}},
        {"cleared while departing", 0.5f, {Phase::Departure, Phase::Arrival, Phase::Finished}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoat b = Boat(); // one ride after the other in the same world: each has its own objects
        Run(0.1f);
        Enter(b);
        // Read straight after the entry, before any frame, so the departure is on record from the
        // start.
        std::vector<Phase> seen{b.conveyor->phase()};
        bool clearedYet = false, wrappedOutsideVoyage = false, sceneryMovedInVoyage = false, speedRose = true;
        float lastSpeed = 0.0f, slowestLoopZ = 0.0f;
        const double start = world->time().time;
        // The limit of 3600 frames, one minute of game time, keeps a ride that never finishes from
        // hanging the test; the phase list would then lack Finished and fail.
        for (int i = 0; i < 60 * 60 && b.conveyor->phase() != Phase::Finished; ++i) {
            if (!clearedYet && world->time().time - start >= c.clearAt) {
                Clear(b);
                clearedYet = true;
            }
            // Positions are taken before the frame and compared after it, while the phase is read
            // after it; a frame that changes the phase is therefore judged by the phase it ends
            // in.
            const float sceneryZ = b.scenery->transform().position().z;
            const float lastPieceZ = b.pieces[2]->transform().localPosition.z;
            Run(kDt);
            const Phase now = b.conveyor->phase();
            if (now != seen.back()) seen.push_back(now);
            const float pieceZ = b.pieces[2]->transform().localPosition.z;
            // Pieces travel toward smaller z, so a z that grew within one frame can only mean that
            // the piece was looped back.
            if (pieceZ > lastPieceZ && now != Phase::Voyage) wrappedOutsideVoyage = true;
            if (now == Phase::Voyage && b.scenery->transform().position().z != sceneryZ) sceneryMovedInVoyage = true;
            if (now == Phase::Departure) {
                speedRose = speedRose && b.conveyor->speed() >= lastSpeed;
                lastSpeed = b.conveyor->speed();
                // The lowest z of the last piece during the departure. Falling below the bound
                // without jumping back proves that the departure moves the pieces without looping
                // them.
                slowestLoopZ = std::min(slowestLoopZ, pieceZ);
            }
        }
        EXPECT_EQ(seen.front(), Phase::Departure);
        EXPECT_EQ(std::vector<Phase>(seen.begin(), seen.end()), c.phases);
        EXPECT_FALSE(wrappedOutsideVoyage) << "departure and arrival move the pieces plainly";
        EXPECT_FALSE(sceneryMovedInVoyage) << "the level scenery stands still while looping";
        EXPECT_TRUE(speedRose) << "the departure accelerates";
        EXPECT_LT(slowestLoopZ, Conveyable::kWrapBelow) << "the departure carried a piece past the bound unlooped";
        EXPECT_LE(b.endpoint->transform().position().z, b.raft->transform().position().z);
        // The ride stops on the first frame that brings the endpoint level with the raft or past
        // it. At under 10 units per second that frame overshoots by less than 0.17, well within
        // the one unit allowed.
        EXPECT_GT(b.endpoint->transform().position().z, b.raft->transform().position().z - 1.0f) << "stops at the raft";
        EXPECT_LE(b.midpoint->transform().position().z, 0.0f);
        // The endpoint starts at 60 and the scenery at 0. If the endpoint stops at -0.1, both have
        // moved 60.1 and the scenery must be at -60.1.
        EXPECT_NEAR(b.scenery->transform().position().z, -(60.0f - b.endpoint->transform().position().z), 1e-3f)
            << "the scenery slid exactly as far as the endpoint";
        // The distance travelled grows with the scenery only, so time spent looping in the voyage
        // does not add to it.
        EXPECT_NEAR(b.conveyor->travelled(), -b.scenery->transform().position().z, 1e-3f);
        EXPECT_TRUE(b.arena->hasLanded());
    }
}

// The arrival starts at the departure's speed and decays by dt x 0.1 a frame.
TEST_F(BoatArenaTest, TheArrivalSlowsFromTheDeparturesSpeedByATenthPerSecond) {
    TestBoat b = Boat();
    Enter(b);
    // Clearing before the first frame leaves no voyage, so the speed read below is the one the
    // departure reached at the midpoint.
    Clear(b); // during the departure: the arrival follows it at once
    ASSERT_TRUE(RunUntil([&] { return b.conveyor->phase() == Phase::Arrival; }, 10.0f));
    const float departed = b.conveyor->speed();
    // Well on its way to the travel speed of 10 but not there yet, which shows that the arrival
    // takes over the actual speed rather than starting from the full one.
    EXPECT_GT(departed, 5.0f);
    EXPECT_LT(departed, 10.0f);
    Run(kDt);
    float expected = departed * (1.0f - kDt * 0.1f);
    EXPECT_NEAR(b.conveyor->speed(), expected, 1e-4f);
    Run(1.0f);
    // Run(1.0f) steps 60 frames, so the factor of 599/600 is applied 60 times here to match.
    for (int i = 0; i < 60; ++i) expected *= 1.0f - kDt * 0.1f;
    EXPECT_NEAR(b.conveyor->speed(), expected, 1e-3f);
}

TEST_F(BoatArenaTest, ClearingDropsTheChestWithoutEndingTheLevelAndTheLandingOpensTheWayOn) {
    TestBoat b = Boat();
    Run(0.1f);
    Enter(b);
    // Past the three seconds to the release, so the wave is awake, and with the raft still far
    // from its endpoint.
    Run(5.0f);
    Clear(b);
    EXPECT_EQ(Count("Drop"), 1);
    ASSERT_EQ(Lines("ended").size(), 1u);
    // The 0.75 s of the fall plus two frames of room. The raft must still be afloat at this point,
    // which separates what clearing does from what landing does.
    Run(0.75f + 2 * kDt);
    EXPECT_NEAR(b.chest->transform().localPosition.y, BoatArena::kChestRestHeight, 1e-4f);
    EXPECT_TRUE(b.smoke->isPlaying()) << "dust as it lands";
    EXPECT_FALSE(b.arena->hasLanded());
    EXPECT_TRUE(b.endingObstacle->activeSelf()) << "cleared, but still afloat";
    EXPECT_FALSE(b.secondPart->activeSelf());

    // The chest is opened during the ride. At least 40 units were left when the wave died, more
    // than four seconds at under 10 per second, so the two seconds after which a level-ending
    // chest acts have passed by the landing.
    b.chest->OpenChest();
    b.chest->OnChestOpen();
    ASSERT_TRUE(RunUntil([&] { return b.arena->hasLanded(); }, 30.0f));
    EXPECT_TRUE(GameManager::instance(*world)->isLevelActive) << "the reward chest does not end the level";
    // Everything up to the sounds is checked without another frame, so the landing must have
    // switched it all by the time hasLanded turns true; only the moorings take time.
    EXPECT_TRUE(b.secondPart->activeSelf());
    EXPECT_FALSE(b.endingObstacle->activeSelf());
    EXPECT_TRUE(b.blocker->activeSelf()) << "the way back stays closed";
    EXPECT_FALSE(b.ambience->activeSelf());
    for (ParticleSystem* p : b.bursts) EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(Count("Land"), 1);
    EXPECT_EQ(Count("Thud"), 1);
    Run(0.6f);
    EXPECT_NEAR(b.moorings->transform().localScale.y, 0.0f, 1e-4f) << "the moorings flatten";
    // Only the height is flattened; the width has to stay as it was.
    EXPECT_NEAR(b.moorings->transform().localScale.x, 1.0f, 1e-4f);
}

} // namespace
} // namespace br::game::test
