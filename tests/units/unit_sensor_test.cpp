/*
 * Tests the sensor that gathers units from overlap shapes, and the component that swaps its
 * line-of-sight layers after an attack. Sense queries the shapes found on the sensor object and
 * below it, maps each collider to a unit on the same object, drops duplicates and applies the
 * height and line-of-sight filters. It then sorts by distance from the eye if asked to. The result
 * is one list owned by the sensor and refilled by the next call. Queries read the physics world,
 * so colliders added or moved outside a frame are synchronised by hand in several tests.
 */
#include "UnitsFixture.h"

#include "combat/MeleeAttack.h"
#include "units/SensorShifter.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace br::game::test {
namespace {

using Names = std::vector<std::string>;
using UnitSensorTest = UnitsFixture;

TEST_F(UnitSensorTest, ReportsEachUnitOnceAndOnlyForCollidersOnTheUnitsOwnObject) {
    Unit("TwoBodies", {2, 0, 0});
    // A second collider on the unit's own object, inside the second shape only.
    GameObject& extra = Object("Extra", {6, 0, 0}, kEnemyLayer);
    extra.AddComponent<SphereCollider>()->radius = 0.5f;
    // A weapon below another unit: its collider is in reach, the unit itself is not.
    UnitCore& far = Unit("Far", {20, 0, 0});
    GameObject& weapon = Object("Weapon", {2, 0, 2}, kEnemyLayer, &far.transform());
    weapon.AddComponent<SphereCollider>()->radius = 0.5f;
    // A collider without a unit.
    Object("Rock", {0, 0, 3}, kEnemyLayer).AddComponent<SphereCollider>()->radius = 0.5f;
    // No frame has run yet, so the colliders made above are handed to the physics world before the
    // sensor looks for them.
    physics->SyncTransforms();

    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    // This sphere reaches 4 units from the origin, and the second spans x from 1 to 7, so
    // TwoBodies at x 2 lies in both. Extra, at x 6, is an object without a UnitCore and adds no
    // entry, just like Rock.
    SphereShape(eye, 4.0f);
    GameObject& second = Object("Second", {4, 0, 0}, 0, &eye.transform());
    SphereShape(second, 3.0f);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    // Both shapes must have been collected, the one on the child too, or the duplicate check below
    // would prove nothing.
    ASSERT_EQ(sensor.sensorPrimitives.size(), 2u);

    // Both shapes see TwoBodies; it is one entry.
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"TwoBodies"});
}

TEST_F(UnitSensorTest, LooksOnlyForItsTargetLayers) {
    Unit("Hero", {1, 0, 0}, kHeroLayer);
    Unit("Enemy", {-1, 0, 0}, kEnemyLayer);
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 3.0f);
    EXPECT_EQ(NamesOf(Sensor(eye, Mask(kHeroLayer)).Sense()), Names{"Hero"});
}

TEST_F(UnitSensorTest, WithLimitHeightIgnoresUnitsStandingAboveTheEye) {
    struct Case {
        float unitHeight;
        bool limitHeight;
        bool reported;
    };
    // The eye is at height 0 and the comparison is strict: a unit at exactly 0 is still reported,
    // one at 0.5 is not. The last row shows that the same ledge is seen once the limit is off.
    const Case cases[] = {{0.5f, true, false}, {0.0f, true, true}, {-0.5f, true, true}, {0.5f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.unitHeight << " limit " << c.limitHeight);
        NewWorld();
        Unit("Ledge", {2, c.unitHeight, 0});
        GameObject& eye = SensorObject("Eye", {0, 0, 0});
        // Large enough to reach the unit at each tested height, so that only the limit can leave
        // it out.
        SphereShape(eye, 4.0f);
        UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer), {}, false, c.limitHeight);
        EXPECT_EQ(sensor.Sense().size(), c.reported ? 1u : 0u);
    }
}

TEST_F(UnitSensorTest, AWallOnABlockerLayerHidesAUnitUnlessItIsBelowTheLineToOneUnitAboveItsFeet) {
    // Eye at height 1, unit's feet at 0: the line of sight runs level at height 1.
    Unit("Behind", {6, 0, 0});
    Unit("Beyond", {6, 0, 6}); // behind the low wall only
    // Centre and full size: the wall covers z from -1 to 1 and reaches up to 2.5, so it cuts the
    // level line to Behind.
    Wall("Tall", {3, 1, 0}, {0.5f, 3, 2});
    Wall("Low", {3, 0, 6}, {0.5f, 1.4f, 2}); // top at 0.7, below the line
    GameObject& eye = SensorObject("Eye", {0, 1, 0});
    SphereShape(eye, 12.0f);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer), Mask(kWallLayer));

    Names seen = NamesOf(sensor.Sense());
    EXPECT_EQ(seen, Names{"Beyond"});
    // The same wall off the blocker layers hides nothing.
    sensor.lineOfSightBlockers = Mask(kHeroLayer);
    seen = NamesOf(sensor.Sense());
    // Sorting by distance is off and both units come from one shape, so their order is not defined
    // and is settled here before comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Names{"Behind", "Beyond"}));
}

TEST_F(UnitSensorTest, SortsByDistanceFromTheEyeOrKeepsTheOrderOfDiscovery) {
    // One shape per unit, in hierarchy order, so that discovery order is known; two units are
    // the smallest crowd that needs sorting.
    struct Case {
        std::vector<float> distances; ///< in discovery order
        Names discovered, sorted;
    };
    const Case cases[] = {
        {{3.0f, 1.0f, 2.0f}, {"At3", "At1", "At2"}, {"At1", "At2", "At3"}},
        {{2.0f, 1.0f}, {"At2", "At1"}, {"At1", "At2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.discovered));
        NewWorld();
        GameObject& eye = SensorObject("Eye", {0, 0, 0});
        for (float d : c.distances) {
            const std::string name = "At" + std::to_string(static_cast<int>(d));
            // The tenfold z sets neighbouring units more than 10 apart, so each small shape can
            // catch its own unit only. The distance from the eye still grows with d, which keeps
            // the expected order.
            Unit(name, {d, 0, 10 * d});
            GameObject& shape = Object("Shape" + name, {d, 0, 10 * d}, 0, &eye.transform());
            SphereShape(shape, 0.5f);
        }
        UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
        EXPECT_EQ(NamesOf(sensor.Sense()), c.discovered);
        // The same sensor is asked again with only this flag changed, so the difference in order
        // comes from the sort alone.
        sensor.sortUnitsByDistance = true;
        EXPECT_EQ(NamesOf(sensor.Sense()), c.sorted);
    }
    // Distances are squared distances from the eye of the last query.
    NewWorld();
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 4.0f);
    Unit("Near", {1, 0, 0});
    Unit("Far", {0, 0, 3});
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    sensor.sortUnitsByDistance = true;
    const UnitList& list = sensor.Sense();
    ASSERT_EQ(NamesOf(list), (Names{"Near", "Far"}));
    // Near has a squared distance of 1 and Far of 9, which gives -1, then 1 with the arguments
    // swapped, and 0 for a unit against itself. The values rest on the eye position kept from the
    // query above, so Sense has to run before Compare.
    EXPECT_EQ(sensor.Compare(*list[0], *list[1]), -1);
    EXPECT_EQ(sensor.Compare(*list[1], *list[0]), 1);
    EXPECT_EQ(sensor.Compare(*list[1], *list[1]), 0);
}

TEST_F(UnitSensorTest, MeasuresFromTheAuthoredEyeRatherThanTheSensorObject) {
    Unit("NearSensor", {1, 0, 0});
    Unit("NearEye", {-3, 0, 0});
    // From this head NearEye is 0.5 away and NearSensor 4.5; from the sensor object they are 3 and
    // 1. The two measures give opposite orders, so the result shows which one was used.
    GameObject& eyeObject = Object("Head", {-3.5f, 0, 0});
    GameObject& sensorObject = SensorObject("Sensor", {0, 0, 0});
    SphereShape(sensorObject, 5.0f);
    // Inactive while the fields are filled in, so that the eye is already assigned when the sensor
    // is created.
    sensorObject.SetActive(false);
    auto* sensor = sensorObject.AddComponent<UnitSensor>();
    sensor->targetLayers = Mask(kEnemyLayer);
    sensor->sortUnitsByDistance = true;
    sensor->eyePosition = &eyeObject;
    sensorObject.SetActive(true);
    EXPECT_EQ(NamesOf(sensor->Sense()), (Names{"NearEye", "NearSensor"}));
    EXPECT_EQ(sensor->pos, glm::vec3(-3.5f, 0, 0));
}

TEST_F(UnitSensorTest, AFullBufferDropsTheSurplus) {
    // All five stand within 2 units of the centre and would fit the sphere. Its buffer holds 3
    // colliders, and which of the units make it in is left open on purpose by checking only the
    // count.
    for (int i = 0; i < 5; ++i) Unit("U" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0});
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 5.0f, 3);
    EXPECT_EQ(Sensor(eye, Mask(kEnemyLayer)).Sense().size(), 3u);

    // Lengths below 3 are raised to 3.
    GameObject& small = SensorObject("Small", {0, 0, 0});
    SphereShape(small, 5.0f, 1);
    EXPECT_EQ(Sensor(small, Mask(kEnemyLayer)).Sense().size(), 3u);
}

TEST_F(UnitSensorTest, ABoxShapeIsItsTransformScaledAndTurned) {
    Unit("Ahead", {0, 0, 3});
    Unit("Aside", {3, 0, 0});
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    // A unit cube scaled to 4 along z and centred at z 2 is half a unit wide to each side, so it
    // holds Ahead at z 3 and misses Aside at x 3.
    GameObject& box = Object("Box", {0, 0, 2}, 0, &eye.transform());
    box.transform().localScale = {1, 1, 4}; // a long thin box along +z, from z 0 to 4
    box.SetActive(false);
    box.AddComponent<BoxSensorPrimitive>();
    box.SetActive(true);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"Ahead"});

    // Turned a quarter about the sensor, the box now lies along +x.
    eye.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"Aside"});
}

TEST_F(UnitSensorTest, ReusesItsOwnListAndFindsNothingWithoutShapes) {
    Unit("A", {1, 0, 0});
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 3.0f);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    UnitList& first = sensor.Sense();
    // Emptying the returned list must not affect later queries. Since the same list comes back
    // each time, a caller that needs an earlier result beyond the next Sense has to copy it.
    first.clear(); // callers may take entries out
    UnitList& second = sensor.Sense();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.size(), 1u);

    GameObject& bare = SensorObject("Bare", {0, 0, 0});
    EXPECT_TRUE(Sensor(bare, Mask(kEnemyLayer)).Sense().empty());
}

TEST_F(UnitSensorTest, ReportsAUnitThatDiedThisFrameUntilItIsGone) {
    UnitCore& victim = Unit("Victim", {1, 0, 0});
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 3.0f);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    // Death queues the object for removal at the end of the frame. Until then its collider and
    // core still exist, so whoever uses the list can meet a unit that is already dead.
    ASSERT_TRUE(victim.Damage(100.0f));
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"Victim"});
    Frames(2);
    EXPECT_TRUE(sensor.Sense().empty());
}

TEST_F(UnitSensorTest, FollowsAUnitCoreThatComesOrGoesOnASensedObjectAndCopiesReportThemselves) {
    // A plain collider, sensed once as no unit; then it becomes a unit, then stops being one.
    GameObject& body = Object("Body", {1, 0, 0}, kEnemyLayer);
    body.AddComponent<SphereCollider>()->radius = 0.5f;
    physics->SyncTransforms();
    GameObject& eye = SensorObject("Eye", {0, 0, 0});
    SphereShape(eye, 3.0f);
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer));
    // This first empty answer matters: anything the sensor remembers about the collider having no
    // unit must be dropped as soon as a core is added below.
    EXPECT_TRUE(sensor.Sense().empty());
    UnitCore* core = body.AddComponent<UnitCore>();
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"Body"});
    // Destruction takes effect with the frame, so one has to run before the sensor is asked again.
    // Body keeps its collider and from here on counts as no unit.
    world->Destroy(*core);
    Frames(1);
    EXPECT_TRUE(sensor.Sense().empty());

    // A collider added to a unit after its core counts for it.
    UnitCore& late = Unit("Late", {-1, 0, 0});
    GameObject& lateObject = late.gameObject();
    // The unit loses the collider it was made with and gets another one, so the link from collider
    // to unit must also form when the core is the older of the two.
    world->Destroy(*lateObject.GetComponent<SphereCollider>());
    Frames(1);
    EXPECT_TRUE(sensor.Sense().empty());
    lateObject.AddComponent<SphereCollider>()->radius = 0.5f;
    physics->SyncTransforms();
    EXPECT_EQ(NamesOf(sensor.Sense()), Names{"Late"});

    // A copy of a sensed unit is reported as the copy, not as its original.
    GameObject& copy = world->Instantiate(lateObject, glm::vec3(0, 0, 2), glm::quat(1, 0, 0, 0));
    copy.name = "Copy";
    // With the original gone, the single remaining entry must be the copy with its own core. A
    // link copied along with the collider would still point to the old unit.
    world->Destroy(lateObject);
    Frames(1);
    physics->SyncTransforms();
    const UnitList& seen = sensor.Sense();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], copy.GetComponent<UnitCore>());
}

// --- Sensor shifter ------------------------------------------------------------------------------

TEST_F(UnitSensorTest, ShifterUsesTheActiveBlockersForTwoSecondsAfterEachAttack) {
    GameObject& unit = Object("Unit", {0, 0, 0});
    auto* attack = unit.AddComponent<MeleeAttack>();
    GameObject& eye = Object("Eye", {0, 0, 0}, 0, &unit.transform());
    UnitSensor& sensor = Sensor(eye, Mask(kEnemyLayer), Mask(kHeroLayer));
    // The shifter is added while the eye is inactive so that its two masks are set before it
    // starts. On activation it replaces the sensor's hero mask with the resting one.
    eye.SetActive(false);
    auto* shifter = eye.AddComponent<SensorShifter>();
    shifter->activeLayers = Mask(kEnemyLayer);
    shifter->deactiveLayers = Mask(kWallLayer);
    eye.SetActive(true);
    EXPECT_EQ(sensor.lineOfSightBlockers, Mask(kWallLayer)); // at rest from the start

    const float dt = 0.02f;
    UnitList none;
    struct Sample {
        float time;
        LayerMask expected;
    };
    // Steps the world along a timeline, raising attacks and checking samples when their time
    // comes. An attack goes before a sample of the same time, so the sample at 0 already sees the
    // switch. The small tolerance absorbs the rounding that builds up from adding 0.02 again and
    // again.
    auto run = [&](const std::vector<float>& attacks, const std::vector<Sample>& samples) {
        float t = 0.0f;
        std::size_t nextAttack = 0, nextSample = 0;
        while (nextSample < samples.size()) {
            if (nextAttack < attacks.size() && t >= attacks[nextAttack] - 1e-4f) {
                attack->InvokeAttackEvent(none);
                ++nextAttack;
            }
            if (t >= samples[nextSample].time - 1e-4f) {
                SCOPED_TRACE(testing::Message() << "t " << samples[nextSample].time);
                EXPECT_EQ(sensor.lineOfSightBlockers, samples[nextSample].expected);
                ++nextSample;
            }
            world->Step(dt);
            t += dt;
        }
    };
    run({0.0f}, {{0.0f, Mask(kEnemyLayer)}, {1.9f, Mask(kEnemyLayer)}, {2.1f, Mask(kWallLayer)}, {2.6f, Mask(kWallLayer)}});
    // The second attack starts the two seconds anew: the active layers last until 1.5 + 2 = 3.5,
    // where the first attack alone would have ended them at 2. The run before ended at 2.6, past
    // its own window, so this one begins at rest.
    run({0.0f, 1.5f}, {{1.0f, Mask(kEnemyLayer)}, {3.4f, Mask(kEnemyLayer)}, {3.6f, Mask(kWallLayer)}});
}

} // namespace
} // namespace br::game::test
