/*
 * Steps small physics worlds by fixed frames and compares bodies with motion worked out by hand.
 * Most scenes come from PhysicsScene, whose frame lasts as long as one dynamics step, so a frame
 * count converts directly into speeds and distances. Bodies are changed through their components
 * or transforms between frames, and the next frame carries the change into the simulation. Some
 * effects, such as which body a collider belongs to, are checked before any frame runs. The last
 * test leaves the physics world out altogether.
 */
#include "PhysicsScene.h"

#include "platform/core/Logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace br {
namespace {

using test::PhysicsScene;

// Matches the default frame length of PhysicsScene::Frames, so one frame there is one dynamics
// step in the sums below.
constexpr float kDt = 1.0f / 60.0f;

// Makes a solid box with a body and no contact log. The body starts out moving, with gravity on;
// tests that want it otherwise change it before the first frame.
GameObject& Body(PhysicsScene& s, const std::string& name, const glm::vec3& p, float mass = 1.0f) {
    GameObject& g = s.Object(name, p);
    s.With<BoxCollider>(g, false, false);
    g.AddComponent<Rigidbody>()->mass = mass;
    return g;
}

TEST(PhysicsBodies, AMovingBodyFallsUnderGravityAndMovesItsObject) {
    PhysicsScene s;
    GameObject& rock = Body(s, "rock", {0, 100, 0});
    auto& rb = *rock.GetComponent<Rigidbody>();
    s.Frames(60);
    // One second of free fall on 60 semi-implicit Euler steps: v = -g, y = -g dt^2 (1 + ... + 60).
    const float expectedDrop = 9.81f * kDt * kDt * (60.0f * 61.0f / 2.0f);
    EXPECT_NEAR(rock.transform().position().y, 100.0f - expectedDrop, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(s.physics.dynamicsStepCount(), 60u);
    // The collider follows the body: queries find it down there.
    EXPECT_EQ(s.SphereNames(rock.transform().position(), 0.1f).size(), 1u);
    EXPECT_TRUE(s.SphereNames({0, 100, 0}, 0.1f).empty());
}

// The step counter shows whether dynamics ran at all. Kinematic bodies and plain colliders must
// not cause steps, and neither must a moving body that is inactive or a world whose time stands
// still.
TEST(PhysicsBodies, DynamicsStepOnlyWhileAMovingBodyIsInTheWorld) {
    PhysicsScene s;
    GameObject& still = Body(s, "still", {0, 5, 0});
    still.GetComponent<Rigidbody>()->isKinematic = true;
    s.Box("ground", {0, 0, 0}, glm::vec3(10, 1, 10));
    s.Frames(10);
    EXPECT_EQ(s.physics.dynamicsStepCount(), 0u);
    EXPECT_EQ(s.physics.movingBodyCount(), 0u);
    EXPECT_FLOAT_EQ(still.transform().position().y, 5.0f) << "kinematic bodies do not fall";

    GameObject& floating = Body(s, "floating", {5, 5, 0});
    floating.GetComponent<Rigidbody>()->useGravity = false;
    s.Frames(10);
    EXPECT_EQ(s.physics.movingBodyCount(), 1u);
    // Ten and not twenty: the frames before this body joined added nothing.
    EXPECT_EQ(s.physics.dynamicsStepCount(), 10u);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 5.0f) << "without gravity a body at rest stays";

    floating.SetActive(false);
    s.Frames(10);
    EXPECT_EQ(s.physics.dynamicsStepCount(), 10u) << "the only moving body left the world";

    // Paused: no time passes, nothing is stepped.
    floating.SetActive(true);
    // The body is back in the world, so the stopped clock is the one thing left that can hold the
    // counter.
    s.world.SetTimeScale(0.0f);
    s.Frames(5);
    EXPECT_EQ(s.physics.dynamicsStepCount(), 10u);
}

// Forces and torques are given as accelerations: 0.1 and 50 mass units must end up at the same
// speed. The bodies stand 10 apart and are 4 long, so they do not touch.
TEST(PhysicsBodies, ForcesAndTorquesAreAccelerationsWhateverTheMass) {
    PhysicsSettings noGravity;
    noGravity.gravity = glm::vec3(0.0f);
    PhysicsScene s({}, noGravity);
    const float masses[] = {0.1f, 1.0f, 50.0f};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        GameObject& g = Body(s, "b" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0}, masses[i]);
        // A long box: its inertia differs a lot between axes and between masses.
        g.GetComponent<BoxCollider>()->size = glm::vec3(4, 0.5f, 1);
        auto* rb = g.GetComponent<Rigidbody>();
        // Drag would take a little off the spin and spoil the exact figure of 30 / 60 = 0.5.
        rb->angularDrag = 0.0f;
        rb->AddForce({0, 0, 60});
        rb->AddForce({0, 0, 60}); // calls add up
        rb->AddTorque({0, 30, 0});
        bodies.push_back(rb);
    }
    s.Frames(1);
    for (Rigidbody* rb : bodies) {
        SCOPED_TRACE(rb->mass);
        // Two pushes of 60 make 120, and over one step of 1/60 s that is a speed of 2.
        EXPECT_NEAR(rb->velocity().z, 120.0f * kDt, 1e-4f);
        EXPECT_NEAR(rb->angularVelocity().y, 30.0f * kDt, 1e-4f);
    }
    s.Frames(1);
    // A force that was kept for the second step would have brought the speed to 4.
    EXPECT_NEAR(bodies[0]->velocity().z, 2.0f, 1e-4f) << "a force is used up by one step";

    // A kinematic body ignores them.
    bodies[1]->isKinematic = true;
    // No frame runs between the two switches. If the push were stored instead of dropped, it would
    // add 600 / 60 = 10 and the speed would be 12. The earlier speed of 2 must also survive the
    // round trip.
    bodies[1]->AddForce({0, 0, 600});
    bodies[1]->isKinematic = false;
    s.Frames(1);
    EXPECT_NEAR(bodies[1]->velocity().z, 2.0f, 1e-4f);
}

TEST(PhysicsBodies, AFallingBodyComesToRestOnTheGround) {
    PhysicsScene s;
    s.Box("ground", {0, -0.5f, 0}, glm::vec3(20, 1, 20));
    GameObject& ball = s.Object("ball", {0, 3, 0});
    s.With<SphereCollider>(ball, false, false).radius = 0.5f;
    ball.AddComponent<Rigidbody>();
    s.Frames(180);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST(PhysicsBodies, AKinematicPieceBreaksLooseWhenItsBodyAndMeshColliderAreSwitched) {
    PhysicsScene s;
    s.Box("ground", {0, -0.5f, 0}, glm::vec3(20, 1, 20));
    GameObject& piece = s.Object("piece", {0, 2, 0});
    auto& mesh = s.With<MeshCollider>(piece, false, false);
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    test::BoxMesh(glm::vec3(1.0f), v, idx);
    mesh.SetMesh(v, idx); // not convex: a moving body collides as its hull
    // The collider is off before the body is added, so the body starts with no active shape, and
    // the shape must find it later.
    mesh.SetEnabled(false);
    auto& rb = *piece.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    s.Frames(5);
    EXPECT_FLOAT_EQ(piece.transform().position().y, 2.0f);

    // All in one frame, in this order: body loose, a push, the collider on, smooth motion.
    rb.isKinematic = false;
    rb.AddForce({0, 0, 120});
    rb.AddTorque({0, 60, 0});
    mesh.SetEnabled(true);
    rb.interpolate = true;
    // The link is there as soon as the collider is enabled, without waiting for a frame.
    EXPECT_EQ(mesh.attachedRigidbody(), &rb);
    s.Frames(1);
    EXPECT_EQ(s.physics.movingBodyCount(), 1u);
    // 120 / 60 = 2, with a wider tolerance than in the plain force test.
    EXPECT_NEAR(rb.velocity().z, 2.0f, 0.05f);
    s.Frames(240);
    // It slid and spun, and then lies on the ground on one of its faces.
    EXPECT_GT(piece.transform().position().z, 0.5f);
    // A unit cube lying on a face has its centre at 0.5; balanced on an edge it would be at about
    // 0.71, far outside the tolerance.
    EXPECT_NEAR(piece.transform().position().y, 0.5f, 0.05f);
}

// Heights of a falling body over frames that are half a dynamics step long.
std::vector<float> HalfStepHeights(bool interpolate) {
    PhysicsScene s;
    GameObject& g = Body(s, "b", {0, 10, 0});
    g.GetComponent<Rigidbody>()->interpolate = interpolate;
    std::vector<float> heights;
    for (int i = 0; i < 12; ++i) {
        // Two frames make up one step, so dynamics runs on every second frame and twelve frames
        // hold six steps.
        s.world.Step(kDt / 2.0f);
        heights.push_back(g.transform().position().y);
    }
    return heights;
}

TEST(PhysicsBodies, InterpolationShowsTheBodyBetweenSteps) {
    const std::vector<float> plain = HalfStepHeights(false);
    const std::vector<float> smooth = HalfStepHeights(true);
    int plainMoves = 0, smoothMoves = 0;
    // Leaves out the first frames, where the fall is just starting. Indices 4 to 11 give eight
    // comparisons, which is where the 4 and the 8 below come from.
    for (std::size_t i = 4; i < plain.size(); ++i) {
        plainMoves += plain[i] != plain[i - 1];
        // Asks for a strictly lower height, not just a different one: a smoothed body that jumped
        // back up would not be counted.
        smoothMoves += smooth[i] < smooth[i - 1];
    }
    EXPECT_EQ(plainMoves, 4) << "without interpolation the object moves on every second frame only";
    EXPECT_EQ(smoothMoves, 8) << "with it, on every frame";
    EXPECT_GE(smooth.back(), plain.back()) << "interpolation shows the body up to one step behind";
}

// Child colliders must be moved to where the body's step left their parent before contacts are
// looked for. The tip hears the zone on its own account, and the solid fin checks that parts of
// one body do not collide with each other.
TEST(PhysicsBodies, CollidersOnAMovedBodysChildrenFollowBeforeContacts) {
    PhysicsScene s;
    s.Box("zone", {0, -3, 0}, glm::vec3(4, 1, 4), 0, true);
    GameObject& rock = Body(s, "rock", {0, 0, 0});
    GameObject& tip = s.Object("tip", {0, -0.5f, 0}, 0, &rock.transform());
    s.With<SphereCollider>(tip, /*trigger*/ true).radius = 0.1f;
    // A solid part overlapping the body's own box: parts of one body never push each other.
    GameObject& fin = s.Object("fin", {0.4f, 0, 0}, 0, &rock.transform());
    s.With<BoxCollider>(fin, false, false).size = glm::vec3(0.5f);
    // Falls about 2 units in 0.65 s; the tip reaches the zone's top (-2.5) a little before the box does.
    int frames = 0;
    // The limit of 120 frames ends the loop if the contact never comes; the assertion after it
    // then reports the failure.
    while (s.log.empty() && frames < 120) {
        s.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(s.log.empty());
    // Both sides log the contact. The zone would also log the rock's own box, so two lines mean
    // that the tip arrived alone.
    EXPECT_EQ(s.log, (std::vector<std::string>{"zone>tip", "tip>zone"}));
    // The zone's top is at -2.5 and the tip's radius is 0.1, so they touch once the tip's centre
    // is down to -2.4.
    EXPECT_LE(tip.transform().position().y, -2.4f);
    const glm::vec3 v = rock.GetComponent<Rigidbody>()->velocity();
    // The fin sits off centre at x = 0.4, so a push between the parts would show as sideways
    // speed.
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, -9.81f * kDt * static_cast<float>(frames), 1e-3f) << "free fall, unhindered by its parts";
}

TEST(PhysicsBodies, AScriptTeleportMovesAMovingBodyAndKeepsItsVelocity) {
    PhysicsSettings noGravity;
    noGravity.gravity = glm::vec3(0.0f);
    PhysicsScene s({}, noGravity);
    GameObject& g = Body(s, "b", {0, 0, 0});
    auto& rb = *g.GetComponent<Rigidbody>();
    rb.SetVelocity({6, 0, 0});
    s.Frames(10);
    // 6 units per second for 10/60 s is 1 unit.
    EXPECT_NEAR(g.transform().position().x, 1.0f, 1e-4f);
    // If the body ignored the written position and put its own back, the object would end near x =
    // 2 instead of 51.
    g.transform().SetPosition({50, 0, 0});
    s.Frames(10);
    EXPECT_NEAR(g.transform().position().x, 51.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 6.0f, 1e-4f);
}

TEST(PhysicsBodies, ARemovedBodyLeavesItsColliderStandingAlone) {
    PhysicsScene s;
    GameObject& g = Body(s, "b", {0, 10, 0});
    auto& box = *g.GetComponent<BoxCollider>();
    auto& rb = *g.GetComponent<Rigidbody>();
    s.Frames(10);
    const float y = g.transform().position().y;
    // Takes effect at once: the collider is let go but stays in the world as a standing shape, so
    // queries still find it where the body left it.
    rb.SetEnabled(false);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_TRUE(box.inWorld());
    s.Frames(10);
    EXPECT_FLOAT_EQ(g.transform().position().y, y);
    EXPECT_EQ(s.SphereNames(g.transform().position(), 0.1f).size(), 1u);
    rb.SetEnabled(true);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    s.Frames(1);
    EXPECT_LT(g.transform().position().y, y) << "it carries on falling with the speed it had";
    // Ten steps of falling give about -1.64 and one more gives -1.80. A body that restarted from
    // rest would show -0.16.
    EXPECT_LT(rb.velocity().y, -1.5f);
    s.world.Destroy(g);
    // The destroyed object is gone by the end of this frame, so the counts are read after it.
    s.Frames(1);
    EXPECT_EQ(s.physics.movingBodyCount(), 0u);
    EXPECT_EQ(s.physics.colliderCount(), 0u);
}

// Uses a bare World, since PhysicsScene always adds the physics service. Components must still
// work as objects do: they report once, stay out of any simulation and leave transforms alone.
TEST(PhysicsBodies, WithoutAPhysicsWorldCollidersAndBodiesSaySoOnceAndTouchNothing) {
    World world;
    std::vector<std::string> lines, contacts;
    // The sink writes into a local vector, so the previous one has to be put back before this test
    // returns. No fatal assertion stands in between that could skip it.
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    GameObject& zone = world.CreateObject("Zone");
    zone.AddComponent<test::ContactLog>()->log = &contacts;
    auto* trigger = zone.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    GameObject& rock = world.CreateObject("Rock");
    rock.transform().SetPosition({0, 10, 0});
    auto* rb = rock.AddComponent<Rigidbody>();
    // Off and on again makes the body try to join a second time; the expected list still holds one
    // line for it.
    rock.SetActive(false);
    rock.SetActive(true);
    GameObject& ball = world.CreateObject("Ball");
    ball.AddComponent<test::ContactLog>()->log = &contacts;
    ball.AddComponent<SphereCollider>();
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    Logger::SetSink(previous);
    // The lines come in the order in which the components were added.
    EXPECT_EQ(lines, (std::vector<std::string>{"BoxCollider on 'Zone' stays inert: its world has no PhysicsWorld",
                                               "Rigidbody on 'Rock' stays inert: its world has no PhysicsWorld",
                                               "SphereCollider on 'Ball' stays inert: its world has no PhysicsWorld"}));
    EXPECT_TRUE(contacts.empty()) << "the ball sits inside the zone, but nothing looks for contacts";
    EXPECT_FALSE(trigger->inWorld());
    EXPECT_FALSE(rb->inWorld());
    EXPECT_EQ(rock.transform().position(), glm::vec3(0, 10, 0)) << "nothing falls";
}

} // namespace
} // namespace br
