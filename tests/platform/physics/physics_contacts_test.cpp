#include "PhysicsScene.h"

#include <gtest/gtest.h>

namespace br {
namespace {

using test::PhysicsScene;
using Names = std::vector<std::string>;

// Moves its object a fixed step along x every frame, as a script or an agent would.
class Walker final : public Behaviour {
    BR_COMPONENT(Walker)
public:
    glm::vec3 step{0.5f, 0, 0};
    void OnUpdate() override { transform().Translate(step); }
};

TEST(PhysicsContacts, ABeginIsReportedOnceToBothObjectsWhileTheyStayInTouch) {
    PhysicsScene s;
    s.Box("zone", {0, 0, 0}, glm::vec3(2.0f), 0, /*trigger*/ true);
    auto& unit = s.Sphere("unit", {-3, 0, 0}, 0.5f);
    s.Frames(2);
    EXPECT_TRUE(s.log.empty());
    unit.transform().SetPosition({0, 0, 0});
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zone>unit", "unit>zone"}));
    unit.transform().SetPosition({0.3f, 0, 0}); // moving about inside reports nothing new
    s.Frames(5);
    EXPECT_EQ(s.log.size(), 2u);
}

TEST(PhysicsContacts, LeavingAndEnteringAgainReportsAgain) {
    PhysicsScene s;
    s.Box("zone", {0, 0, 0}, glm::vec3(2.0f), 0, true);
    auto& unit = s.Sphere("unit", {0, 0, 0}, 0.5f);
    s.Frames(1);
    ASSERT_EQ(s.log.size(), 2u);
    // Just outside: the surfaces are 0.01 apart, close enough for Bullet to keep its contact points.
    unit.transform().SetPosition({1.51f, 0, 0});
    s.Frames(1);
    unit.transform().SetPosition({1.4f, 0, 0});
    s.Frames(1);
    EXPECT_EQ(s.log.size(), 4u) << "a near miss ends the contact";
    unit.transform().SetPosition({20, 0, 0});
    s.Frames(3);
    unit.transform().SetPosition({0, 0, 0});
    s.Frames(1);
    EXPECT_EQ(s.log.size(), 6u);
}

TEST(PhysicsContacts, OnlyPairsWithATriggerOnLayersThatTouchAreReported) {
    LayerCollisionMatrix matrix;
    matrix.SetCollision(1, 2, false);
    PhysicsScene s(matrix);
    // Pairs of neighbours, each placed overlapping.
    s.Box("solidA", {0, 0, 0}, glm::vec3(1), 0);
    s.Box("solidB", {0.5f, 0, 0}, glm::vec3(1), 0);
    s.Box("triggerA", {10, 0, 0}, glm::vec3(1), 0, true);
    s.Box("triggerB", {10.5f, 0, 0}, glm::vec3(1), 0, true);
    s.Box("blocked", {20, 0, 0}, glm::vec3(1), 1, true);
    s.Box("blockedUnit", {20.5f, 0, 0}, glm::vec3(1), 2);
    s.Box("allowed", {30, 0, 0}, glm::vec3(1), 1, true);
    s.Box("allowedUnit", {30.5f, 0, 0}, glm::vec3(1), 3);
    s.Frames(2);
    EXPECT_EQ(s.log, (Names{"triggerA>triggerB", "triggerB>triggerA", "allowed>allowedUnit", "allowedUnit>allowed"}));

    // The table can change at run time: the blocked pair now touches.
    matrix.SetCollision(1, 2, true);
    s.physics.SetLayerMatrix(matrix);
    s.log.clear();
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"blocked>blockedUnit", "blockedUnit>blocked"}));
}

// Runs one scene where three units walk into two zones in the same frame.
Names RunCrowd() {
    PhysicsScene s;
    auto& late = s.Sphere("late", {-5, 0, 0.2f}, 0.3f);
    s.Box("zoneB", {0, 0, 0}, glm::vec3(2), 0, true);
    auto& early = s.Sphere("early", {-5, 0, -0.2f}, 0.3f);
    s.Box("zoneA", {0.5f, 0, 0}, glm::vec3(2), 0, true);
    auto& middle = s.Sphere("middle", {-5, 0, 0}, 0.3f);
    s.Frames(1);
    for (Collider* c : {static_cast<Collider*>(&late), static_cast<Collider*>(&early), static_cast<Collider*>(&middle)})
        c->transform().Translate({5.2f, 0, 0});
    s.Frames(1);
    return s.log;
}

TEST(PhysicsContacts, PairsBeginningTogetherAreReportedInTheOrderTheirCollidersJoined) {
    const Names log = RunCrowd();
    // Joined: late(1) zoneB(2) early(3) zoneA(4) middle(5). The two zones overlap from the start.
    const Names expected = {"zoneB>zoneA", "zoneA>zoneB", // first frame
                            "late>zoneB",  "zoneB>late",  "late>zoneA",   "zoneA>late",  "zoneB>early",
                            "early>zoneB", "zoneB>middle", "middle>zoneB", "early>zoneA", "zoneA>early",
                            "zoneA>middle", "middle>zoneA"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(RunCrowd(), log) << "a second run gives the same order";
}

TEST(PhysicsContacts, AKinematicBodyMovedByScriptTouchesATrigger) {
    PhysicsScene s;
    s.Box("zone", {3, 0, 0}, glm::vec3(1), 0, true);
    GameObject& mover = s.Object("mover", {0, 0, 0});
    s.With<CapsuleCollider>(mover);
    auto* rb = mover.AddComponent<Rigidbody>();
    rb->isKinematic = true;
    mover.AddComponent<Walker>();
    EXPECT_EQ(mover.GetComponent<CapsuleCollider>()->attachedRigidbody(), rb);
    // Contacts are looked for before frame steps: on frame k the capsule (radius 0.5) stands at
    // 0.5 (k - 1) and reaches the zone's face at 2.5 on frame 5.
    s.Frames(4);
    EXPECT_TRUE(s.log.empty());
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zone>mover", "mover>zone"}));
    EXPECT_EQ(s.physics.dynamicsStepCount(), 0u) << "nothing here needs dynamics";
    EXPECT_NEAR(mover.transform().position().x, 2.5f, 1e-5f) << "kinematic bodies stay where script puts them";
}

TEST(PhysicsContacts, ACollidersThatLeftTheWorldIsForgottenAndReportsAgainOnReturn) {
    PhysicsScene s;
    s.Box("zone", {0, 0, 0}, glm::vec3(2), 0, true);
    auto& unit = s.Sphere("unit", {0, 0, 0}, 0.5f);
    unit.SetEnabled(false);
    s.Frames(2);
    EXPECT_TRUE(s.log.empty()) << "a disabled collider touches nothing";
    unit.SetEnabled(true);
    s.Frames(1);
    EXPECT_EQ(s.log.size(), 2u);
    unit.gameObject().SetActive(false);
    s.Frames(1);
    unit.gameObject().SetActive(true);
    s.Frames(1);
    EXPECT_EQ(s.log.size(), 4u) << "back in the world inside the zone: a new contact";
    // Switched off and on within one frame still counts as leaving.
    unit.SetEnabled(false);
    unit.SetEnabled(true);
    s.Frames(1);
    EXPECT_EQ(s.log.size(), 6u);
}

TEST(PhysicsContacts, OnlyEnabledBehavioursHear) {
    PhysicsScene s;
    s.Box("zone", {0, 0, 0}, glm::vec3(2), 0, true);
    GameObject& unit = s.Object("unit", {0, 0, 0});
    auto& quiet = *unit.AddComponent<test::ContactLog>();
    quiet.log = &s.log;
    quiet.SetEnabled(false);
    s.With<SphereCollider>(unit, false, /*listen*/ false);
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zone>unit"}));
}

// On its first contact, does something drastic to the other object.
class Reaction final : public Behaviour {
    BR_COMPONENT(Reaction)
public:
    enum class Kind { None, DeactivateOther, DestroyOther, DeactivateSelf, SpawnInside } kind = Kind::None;
    int heard = 0;
    void OnTriggerEnter(Component& other) override {
        ++heard;
        switch (kind) {
        case Kind::None: break;
        case Kind::DeactivateOther: other.gameObject().SetActive(false); break;
        case Kind::DestroyOther: world().Destroy(other.gameObject()); break;
        case Kind::DeactivateSelf: gameObject().SetActive(false); break;
        case Kind::SpawnInside: {
            GameObject& g = world().CreateObject("spawned");
            g.transform().SetPosition(transform().position());
            g.AddComponent<SphereCollider>();
            kind = Kind::None;
            break;
        }
        }
    }
};

TEST(PhysicsContacts, HooksMaySwitchOffDestroyOrSpawnCollidersDuringTheReport) {
    using K = Reaction::Kind;
    struct Case {
        K kind;
        int zoneHears;              // contacts the zone's reaction sees over three frames
        std::size_t logAfter;       // lines in the log after the first frame
        std::size_t collidersAfter; // colliders in the world after three frames
    } const cases[] = {
        // The zone hears first (it joined first) and switches the first unit off: the unit hears
        // nothing of that contact, the second unit's contact goes ahead.
        {K::DeactivateOther, 2, 2, 1},
        // Destroyed objects stay until the end of the frame: both units still hear.
        {K::DestroyOther, 2, 4, 1},
        // The zone switches itself off on its first contact: the rest of its reports are dropped.
        {K::DeactivateSelf, 1, 1, 2},
        // A collider spawned inside the zone joins at once and is reported next frame.
        {K::SpawnInside, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PhysicsScene s;
        auto& zone = s.Box("zone", {0, 0, 0}, glm::vec3(4), 0, true);
        auto* reaction = zone.gameObject().AddComponent<Reaction>();
        reaction->kind = c.kind;
        s.Sphere("u1", {-0.5f, 0, 0}, 0.5f);
        s.Sphere("u2", {0.5f, 0, 0}, 0.5f);
        s.Frames(1);
        EXPECT_EQ(s.log.size(), c.logAfter);
        s.Frames(2);
        EXPECT_EQ(reaction->heard, c.zoneHears);
        EXPECT_EQ(s.physics.colliderCount(), c.collidersAfter);
    }
}

TEST(PhysicsContacts, StillCollidersStartAndEndContactsWhenTheirSizeLayerTableOrPoseChanges) {
    LayerCollisionMatrix matrix;
    PhysicsScene s(matrix);
    // A zone resting on the level's ground mesh, and a crate beside it: nothing here moves by itself.
    auto& ground = s.With<MeshCollider>(s.Object("ground", {0, -0.5f, 0}));
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    test::BoxMesh(glm::vec3(20, 1, 20), v, idx);
    ground.SetMesh(v, idx);
    auto& zone = s.Box("zone", {0, 0.5f, 0}, glm::vec3(2, 1.2f, 2), 1, true);
    auto& crate = s.Box("crate", {1.2f, 0.5f, 0}, glm::vec3(1), 2);
    s.Frames(3);
    EXPECT_EQ(s.log, (Names{"ground>zone", "zone>ground", "zone>crate", "crate>zone"}));

    s.log.clear();
    zone.size = glm::vec3(1, 0.8f, 1); // shrinks off the crate, and up off the ground (bottom at 0.1)
    s.Frames(2);
    zone.size = glm::vec3(2, 1.2f, 2);
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"ground>zone", "zone>ground", "zone>crate", "crate>zone"}));

    s.log.clear();
    matrix.SetCollision(1, 2, false);
    s.physics.SetLayerMatrix(matrix);
    s.Frames(2);
    matrix.SetCollision(1, 2, true);
    s.physics.SetLayerMatrix(matrix);
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zone>crate", "crate>zone"})) << "the table came between them and went";

    s.log.clear();
    crate.transform().SetPosition({5, 0.5f, 0});
    s.Frames(2);
    crate.transform().SetPosition({1.2f, 0.5f, 0});
    s.Frames(2);
    EXPECT_EQ(s.log, (Names{"zone>crate", "crate>zone"}));
}

TEST(PhysicsContacts, ADestroyedObjectInsideATriggerLeavesNoTrace) {
    PhysicsScene s;
    s.Box("zone", {0, 0, 0}, glm::vec3(2), 0, true);
    auto& unit = s.Sphere("unit", {0, 0, 0}, 0.5f);
    s.Frames(1);
    s.world.Destroy(unit.gameObject());
    s.Frames(2);
    EXPECT_EQ(s.physics.colliderCount(), 1u);
    s.Sphere("next", {0, 0, 0}, 0.5f);
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zone>unit", "unit>zone", "zone>next", "next>zone"}));
}

TEST(PhysicsContacts, ATriggerOnAMovingBodyFallingOntoAUnitReportsIt) {
    PhysicsScene s;
    s.Box("unit", {0, 0, 0}, glm::vec3(2, 1, 2));
    GameObject& drop = s.Object("drop", {0, 2, 0});
    s.With<SphereCollider>(drop, /*trigger*/ true).radius = 0.5f;
    drop.AddComponent<Rigidbody>();
    s.Frames(60);
    EXPECT_EQ(s.log, (Names{"unit>drop", "drop>unit"}));
    EXPECT_LT(drop.transform().position().y, 0.0f) << "a trigger falls through what it touches";
}


// A kinematic body with a contact log, as a parent for child colliders.
GameObject& KinematicBody(PhysicsScene& s, const std::string& name, const glm::vec3& p, Transform* parent = nullptr) {
    GameObject& g = s.Object(name, p, 0, parent);
    g.AddComponent<test::ContactLog>()->log = &s.log;
    g.AddComponent<Rigidbody>()->isKinematic = true;
    return g;
}

TEST(PhysicsContacts, ABodysObjectHearsEveryContactOfTheCollidersBelowItOncePerPair) {
    PhysicsScene s;
    GameObject& zones = KinematicBody(s, "zones", {0, 0, 0});
    // Two child triggers that overlap between x = 1 and x = 2.
    s.With<BoxCollider>(s.Object("zoneA", {0, 0, 0}, 0, &zones.transform()), true).size = glm::vec3(4, 2, 2);
    s.With<BoxCollider>(s.Object("zoneB", {3, 0, 0}, 0, &zones.transform()), true).size = glm::vec3(4, 2, 2);
    // A unit whose collider is a child of its own body.
    GameObject& hero = KinematicBody(s, "hero", {-5, 0, 0});
    s.With<SphereCollider>(s.Object("feet", {-5, 0, 0}, 0, &hero.transform())).radius = 0.25f;
    s.physics.SyncTransforms();
    s.Frames(1);
    EXPECT_TRUE(s.log.empty()) << "the parts of one body never touch each other";

    hero.transform().SetPosition({-1, 0, 0}); // into zoneA only
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zoneA>feet", "zones>feet", "feet>zoneA", "hero>zoneA"}));
    s.log.clear();
    hero.transform().SetPosition({1.5f, 0, 0}); // into zoneB too, still in zoneA
    s.Frames(1);
    EXPECT_EQ(s.log, (Names{"zoneB>feet", "zones>feet", "feet>zoneB", "hero>zoneB"}));
    s.log.clear();
    hero.transform().SetPosition({1.6f, 0, 0});
    s.Frames(3);
    EXPECT_TRUE(s.log.empty()) << "staying in reports nothing";
}

TEST(PhysicsContacts, OnlyTheNearestEnabledBodyAboveAColliderHearsAndABodysOwnColliderTellsItOnce) {
    PhysicsScene s;
    GameObject& outer = KinematicBody(s, "outer", {0, 0, 0});
    GameObject& inner = KinematicBody(s, "inner", {0, 0, 0}, &outer.transform());
    inner.AddComponent<SphereCollider>()->isTrigger = true; // the body's own shape
    GameObject& part = s.Object("part", {0, 0, 0}, 0, &inner.transform());
    s.With<SphereCollider>(part, true);
    auto& unit = s.Sphere("unit", {10, 0, 0}, 0.5f);
    auto enter = [&] {
        s.log.clear();
        unit.transform().SetPosition({10, 0, 0});
        s.Frames(1);
        unit.transform().SetPosition({0, 0, 0});
        s.Frames(1);
        return s.log;
    };
    EXPECT_EQ(enter(), (Names{"inner>unit", "unit>inner", "part>unit", "inner>unit", "unit>part"}));
    // Without the inner body both colliders are parts of the outer one.
    inner.GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(enter(), (Names{"inner>unit", "outer>unit", "unit>inner", "part>unit", "outer>unit", "unit>part"}));
}

TEST(PhysicsContacts, APartThatSwitchesItselfOffTakesItsBodysReportWithIt) {
    PhysicsScene s;
    GameObject& zones = KinematicBody(s, "zones", {0, 0, 0});
    GameObject& zone = s.Object("zone", {0, 0, 0}, 0, &zones.transform());
    s.With<BoxCollider>(zone, true).size = glm::vec3(2);
    zone.AddComponent<Reaction>()->kind = Reaction::Kind::DeactivateSelf;
    s.Sphere("unit", {0, 0, 0}, 0.5f);
    s.Frames(2);
    EXPECT_EQ(s.log, (Names{"zone>unit"}));
}

} // namespace
} // namespace br
