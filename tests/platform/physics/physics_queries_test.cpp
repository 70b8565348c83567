/*
 * Checks what overlap, line and ray queries find in a physics world, and when a change to an
 * object becomes visible to them. The query tests build a small scene, place shapes at distances
 * worked out by hand so that a query just reaches or just misses them, and compare the names or
 * counts that come back. A pose, size, scale or layer changed on a collider already in the world
 * is followed by SyncTransforms or a frame before the new state is expected, while switching a
 * collider on or off is expected to show at once. The last test leaves scenes aside and looks the
 * component types up in the type registry by name.
 */
#include "PhysicsScene.h"

#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace br {
namespace {

using test::PhysicsScene;
using Names = std::vector<std::string>;

// One object per shape kind, each with its surface 0.5 from its centre along +z, on its own layer.
struct ShapeRow {
    std::string name;
    int layer;
    float x;
};
// Layers and x positions repeat what BuildShapeRow passes, so change both together. The spacing of
// 10 keeps a query of radius 0.6 at one shape well away from its neighbours.
const ShapeRow kShapes[] = {{"box", 1, 0.0f}, {"sphere", 2, 10.0f}, {"capsule", 3, 20.0f}, {"mesh", 4, 30.0f}, {"hull", 5, 40.0f}};

// Builds the five shapes of kShapes. The capsule keeps its default direction, and the row relies
// on that not being z: with a height of 3 the surface would then lie 1.5 out along z instead of
// 0.5.
void BuildShapeRow(PhysicsScene& s) {
    s.Box("box", {0, 0, 0}, glm::vec3(1.0f), 1);
    s.Sphere("sphere", {10, 0, 0}, 0.5f, 2);
    auto& cap = s.With<CapsuleCollider>(s.Object("capsule", {20, 0, 0}, 3));
    cap.radius = 0.5f;
    cap.height = 3.0f;
    // The two rows share one unit cube mesh and differ only in the convex flag, so both kinds of
    // mesh collider face the same distance checks.
    for (auto [name, x, layer, convex] : {std::tuple{"mesh", 30.0f, 4, false}, std::tuple{"hull", 40.0f, 5, true}}) {
        auto& m = s.With<MeshCollider>(s.Object(name, {x, 0, 0}, layer));
        std::vector<glm::vec3> v;
        std::vector<int> idx;
        test::BoxMesh(glm::vec3(1.0f), v, idx);
        m.convex = convex;
        m.SetMesh(v, idx);
    }
    // The capsule and mesh sizes were set after their components joined the world, and queries
    // answer from the last synced state.
    s.physics.SyncTransforms();
}

TEST(PhysicsQueries, SphereOverlapFindsEveryShapeKindThatItTouchesOnItsMask) {
    PhysicsScene s;
    BuildShapeRow(s);
    ASSERT_EQ(s.physics.colliderCount(), 5u);
    for (const ShapeRow& row : kShapes) {
        SCOPED_TRACE(row.name);
        // A mask has one bit per layer, so layer 3 gives 8. The complement below leaves out just
        // this shape's layer, which shows that a miss there comes from the mask and not from
        // distance.
        const std::uint32_t own = 1u << row.layer;
        // The query's centre is 1.0 in front of the face: radius 0.6 reaches 0.1 into it, 0.4 stops short.
        EXPECT_EQ(s.SphereNames({row.x, 0, 1.0f}, 0.6f, own), Names{row.name});
        EXPECT_EQ(s.SphereNames({row.x, 0, 1.0f}, 0.4f, own), Names{});
        EXPECT_EQ(s.SphereNames({row.x, 0, 1.0f}, 0.6f, ~own), Names{});
    }
    // A query that spans the whole row with every layer finds all five, each once.
    Names all = s.SphereNames({20, 0, 0}, 25.0f);
    // Sorted because this test asks for the set of names, not for the order in which the query
    // lists them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Names{"box", "capsule", "hull", "mesh", "sphere"}));
}

// The sphere covers y from 1.3 to 1.7. Lying down, the bar reaches only y = 0.1; a quarter turn
// about z points its long half extent of 2 along y, so it then covers -2 to 2 and meets the
// sphere.
TEST(PhysicsQueries, BoxOverlapFollowsItsRotation) {
    PhysicsScene s;
    s.Sphere("above", {0, 1.5f, 0}, 0.2f);
    const glm::vec3 half(2.0f, 0.1f, 0.1f); // a long thin bar along x
    const glm::quat upright = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    Collider* out[4] = {};
    EXPECT_EQ(s.physics.OverlapBox({0, 0, 0}, half, glm::quat(1, 0, 0, 0), ~0u, out), 0);
    EXPECT_EQ(s.physics.OverlapBox({0, 0, 0}, half, upright, ~0u, out), 1);
    EXPECT_EQ(out[0]->gameObject().name, "above");
    // Same bar shifted along its own length: still on the sphere once stood up, not while lying.
    EXPECT_EQ(s.physics.OverlapBox({0, -0.5f, 0}, half, upright, ~0u, out), 1);
    // Centred at 3.9 the upright bar covers y from 1.9 to 5.9 and clears the sphere's top at 1.7
    // by 0.2. At -0.5 above it covered -2.5 to 1.5, which still reaches in.
    EXPECT_EQ(s.physics.OverlapBox({0, 3.9f, 0}, half, upright, ~0u, out), 0);
}

// All five spheres, centred from x = 0 to 1.2, overlap the query around 0.6. The returned count is
// the number of entries written, not the number of matches: 3 for a span of three, 5 with room to
// spare and 0 for an empty span.
TEST(PhysicsQueries, AFullBufferKeepsWhatFitsAndDropsTheRest) {
    PhysicsScene s;
    for (int i = 0; i < 5; ++i) s.Sphere("u" + std::to_string(i), {0.3f * static_cast<float>(i), 0, 0}, 0.5f);
    SphereCollider& marker = s.Sphere("marker", {50, 0, 0}, 0.1f); // far away: only marks the spare entry
    Collider* const sentinel = &marker;
    Collider* out[4] = {nullptr, nullptr, nullptr, sentinel};
    // The span covers three of the four entries, so a write past its end would replace the
    // sentinel in the fourth.
    EXPECT_EQ(s.physics.OverlapSphere({0.6f, 0, 0}, 1.0f, ~0u, std::span<Collider*>(out, 3)), 3);
    EXPECT_NE(out[0], out[1]);
    EXPECT_NE(out[1], out[2]);
    EXPECT_NE(out[0], out[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NE(out[i], nullptr);
    EXPECT_EQ(out[3], sentinel);

    Collider* roomy[8] = {};
    EXPECT_EQ(s.physics.OverlapSphere({0.6f, 0, 0}, 1.0f, ~0u, roomy), 5);
    EXPECT_EQ(s.physics.OverlapSphere({0.6f, 0, 0}, 1.0f, ~0u, std::span<Collider*>()), 0);
}

TEST(PhysicsQueries, AShortBufferHoldsTheFirstCollidersARoomyOneLists) {
    // Scattered so that the broadphase tree has depth; the query stops once its buffer is full.
    PhysicsScene s;
    // Steps of 7 modulo 11 spread x over 0 to 4 and modulo 5 spreads z over 0 to 1.6, and no two
    // of the 24 positions coincide. For example i = 3 gives 21 % 11 = 10, so x = 4.0, and z = 1.2.
    for (int i = 0; i < 24; ++i)
        s.Sphere("u" + std::to_string(i), {static_cast<float>((i * 7) % 11) * 0.4f, 0, static_cast<float>(i % 5) * 0.4f}, 0.5f);
    Collider* roomy[32] = {};
    const int all = s.physics.OverlapSphere({2, 0, 1}, 3.0f, ~0u, roomy);
    // More than 8 matches are needed so that even the longest short buffer below really is too
    // short.
    ASSERT_GT(all, 8);
    for (int length : {1, 3, 8}) {
        SCOPED_TRACE(length);
        Collider* out[8] = {};
        ASSERT_EQ(s.physics.OverlapSphere({2, 0, 1}, 3.0f, ~0u, std::span<Collider*>(out, static_cast<std::size_t>(length))), length);
        // Compared entry by entry, since the rule is about order too: a short buffer must hold the
        // same leading entries as the roomy one, not just any matches.
        for (int i = 0; i < length; ++i) EXPECT_EQ(out[i], roomy[i]);
    }
}

TEST(PhysicsQueries, TriggersTakePartOnlyWhenTheSettingOrTheQuerySaysSo) {
    PhysicsScene s;
    s.Box("volume", {0, 0, 5}, glm::vec3(4, 4, 1), 0, /*trigger*/ true);
    s.Box("wall", {0, 0, 10}, glm::vec3(4, 4, 1));
    RaycastHit hit;

    // The first two rows leave the choice to the world setting; the last two set the query against
    // it, and the query must win.
    struct Case {
        bool worldSetting;
        QueryTriggers query;
        const char* firstHit;
        std::size_t overlapCount;
    } const cases[] = {
        {false, QueryTriggers::WorldSetting, "wall", 1},
        {true, QueryTriggers::WorldSetting, "volume", 2},
        {false, QueryTriggers::Collide, "volume", 2},
        {true, QueryTriggers::Ignore, "wall", 1},
    };
    // Must come before the loop, which overwrites the setting in this same scene.
    EXPECT_FALSE(s.physics.settings().queriesHitTriggers) << "documented default";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.worldSetting << " " << static_cast<int>(c.query));
        s.physics.SetQueriesHitTriggers(c.worldSetting);
        ASSERT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20}, ~0u, hit, c.query));
        EXPECT_EQ(hit.collider->gameObject().name, c.firstHit);
        // The centre lies 2 from the volume's face at z = 5.5 and 2 from the wall's face at 9.5,
        // so radius 3 reaches both and the count depends on the trigger rule alone.
        EXPECT_EQ(s.SphereNames({0, 0, 7.5f}, 3.0f, ~0u, c.query).size(), c.overlapCount);
    }
}

TEST(PhysicsQueries, LineAndRayCastsReturnTheFirstHitOnTheirMask) {
    PhysicsScene s;
    s.Box("near", {0, 0, 5}, glm::vec3(4, 4, 1), 1);
    s.Box("far", {0, 0, 10}, glm::vec3(4, 4, 1), 2);
    RaycastHit hit;

    ASSERT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20}, ~0u, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "near");
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    ASSERT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20}, 1u << 2, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "far");
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);

    // The near wall's face is at z = 4.5, so the segment ends 0.1 before it.
    EXPECT_FALSE(s.physics.Linecast({0, 0, 0}, {0, 0, 4.4f}, ~0u, hit)) << "segment stops short";
    EXPECT_FALSE(s.physics.Linecast({0, 0, 0}, {0, 0, 20}, 1u << 7, hit)) << "nothing on that layer";
    // The direction has length 2. Were it not normalised, a maximum distance of 4.4 would reach z
    // = 8.8 and hit the wall, and the 4.5 expected below would come out as 2.25.
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 2}, 4.4f, ~0u, hit));
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 2}, 4.6f, ~0u, hit)) << "direction need not be unit length";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // From the far side, going back: the far wall comes first and its normal faces the origin.
    ASSERT_TRUE(s.physics.Linecast({0, 0, 20}, {0, 0, 0}, ~0u, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "far");
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
    // A line that starts inside the near wall does not hit it from inside.
    ASSERT_TRUE(s.physics.Linecast({0, 0, 5}, {0, 0, 20}, ~0u, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "far");
}

TEST(PhysicsQueries, CollidersFollowTheirObjectsPoseAndWorldScale) {
    PhysicsScene s;
    GameObject& parent = s.Object("rig", {0, 0, 0});
    parent.transform().localScale = glm::vec3(3.0f);
    GameObject& child = s.Object("body", {0, 0, 0}, 0, &parent.transform());
    auto& ball = s.With<SphereCollider>(child);
    ball.radius = 0.5f;
    s.physics.SyncTransforms();
    EXPECT_EQ(s.SphereNames({1.4f, 0, 0}, 0.01f), Names{"body"}) << "radius 0.5 at scale 3";

    parent.transform().localScale = glm::vec3(1.0f);
    // No sync has run since the scale changed, so the engine still holds the radius of 1.5. After
    // the next frame it is 0.5 and the same query misses.
    EXPECT_EQ(s.SphereNames({1.4f, 0, 0}, 0.01f), Names{"body"}) << "queries see the last synced state";
    s.Frames(1);
    EXPECT_EQ(s.SphereNames({1.4f, 0, 0}, 0.01f), Names{});

    // Moved and turned by script: a box's long side swings round with its object.
    auto& bar = s.Box("bar", {10, 0, 0}, glm::vec3(4, 0.2f, 0.2f));
    EXPECT_EQ(s.SphereNames({10, 1.8f, 0}, 0.05f), Names{});
    bar.transform().SetPosition({10, 0.5f, 0});
    bar.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    s.physics.SyncTransforms();
    // Turned and raised to y = 0.5, the bar covers y from -1.5 to 2.5 and so takes in 1.8, which
    // it missed while lying along x.
    EXPECT_EQ(s.SphereNames({10, 1.8f, 0}, 0.05f), Names{"bar"});
    // A centre offset is in the object's scaled space.
    bar.center = glm::vec3(0, 0, 1);
    bar.transform().localScale = glm::vec3(1, 1, 2);
    s.physics.SyncTransforms();
    EXPECT_EQ(s.SphereNames({10, 0.5f, 2.0f}, 0.05f), Names{"bar"});
}

// A collider deep in a hierarchy that sat still for frames, then sees one thing above it change:
// each change must reach the engine, whichever object up the chain it was made on.
TEST(PhysicsQueries, StillCollidersFollowAChangeAnywhereAboveThem) {
    struct Case {
        const char* what;
        void (*change)(Transform& level, Transform& group, Transform& other, Transform& prop);
        glm::vec3 expectedAt;
    };
    // The prop starts at (2, 0, 0). Moving the root by 5 gives x = 7, a quarter turn about y
    // carries +x to -z, and a scale of 2 doubles x to 4. The new parent stands at z = 20 and no
    // local value changes, so comparing local values alone would not notice that move.
    const Case cases[] = {
        {"the root's position, written directly",
         [](Transform& level, Transform&, Transform&, Transform&) { level.localPosition.x += 5.0f; }, {7, 0, 0}},
        {"a turn of the middle object",
         [](Transform&, Transform& group, Transform&, Transform&) {
             group.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
         },
         {0, 0, -2}},
        {"the middle object's scale",
         [](Transform&, Transform& group, Transform&, Transform&) { group.localScale = glm::vec3(2.0f); }, {4, 0, 0}},
        {"a new parent with the same local values as the old one",
         [](Transform&, Transform&, Transform& other, Transform& prop) { prop.SetParent(&other, false); }, {2, 0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        GameObject& level = s.Object("level", {0, 0, 0});
        GameObject& other = s.Object("other", {0, 0, 20});
        GameObject& group = s.Object("group", {0, 0, 0}, 0, &level.transform());
        GameObject& otherGroup = s.Object("group", {0, 0, 20}, 0, &other.transform());
        GameObject& prop = s.Object("prop", {2, 0, 0}, 0, &group.transform());
        s.With<SphereCollider>(prop).radius = 0.25f;
        s.Frames(3);
        ASSERT_EQ(s.SphereNames({2, 0, 0}, 0.01f), Names{"prop"});

        // The third argument is the group under "other", not "other" itself, so the prop's new
        // parent has the same local values as its old one.
        c.change(level.transform(), group.transform(), otherGroup.transform(), prop.transform());
        s.Frames(1);
        EXPECT_EQ(s.SphereNames({2, 0, 0}, 0.01f), Names{}) << "left where it was";
        EXPECT_EQ(s.SphereNames(c.expectedAt, 0.01f), Names{"prop"}) << "found where it went";
    }
}

TEST(PhysicsQueries, DisabledInactiveAndDestroyedCollidersAreNotInTheWorld) {
    PhysicsScene s;
    auto& a = s.Sphere("a", {0, 0, 0}, 0.5f);
    GameObject& parent = s.Object("parent", {5, 0, 0});
    auto& b = s.With<SphereCollider>(s.Object("b", {5, 0, 0}, 0, &parent.transform()));
    EXPECT_EQ(s.physics.colliderCount(), 2u);

    // No frame or sync runs between these steps: enabling and disabling take effect on the world,
    // and on queries, immediately.
    a.SetEnabled(false);
    EXPECT_FALSE(a.inWorld());
    EXPECT_EQ(s.SphereNames({0, 0, 0}, 0.1f), Names{});
    a.SetEnabled(true);
    EXPECT_EQ(s.SphereNames({0, 0, 0}, 0.1f), Names{"a"});

    a.gameObject().SetActive(false);
    parent.SetActive(false);
    EXPECT_FALSE(b.inWorld()) << "an inactive parent takes its children's colliders out";
    EXPECT_EQ(s.SphereNames({2.5f, 0, 0}, 5.0f), Names{});
    EXPECT_EQ(s.physics.colliderCount(), 0u);
    parent.SetActive(true);
    // The query covers x from -2.5 to 7.5 and would reach "a" as well, but that object is still
    // inactive.
    EXPECT_EQ(s.SphereNames({2.5f, 0, 0}, 5.0f), Names{"b"});

    s.world.Destroy(b.gameObject());
    // Destruction is carried out at the end of a frame, so one has to run before the count drops.
    s.Frames(1);
    EXPECT_EQ(s.physics.colliderCount(), 0u);
    EXPECT_EQ(s.SphereNames({2.5f, 0, 0}, 5.0f), Names{});
}

TEST(PhysicsQueries, InstancedTemplatesJoinWithTheirOwnShapes) {
    PhysicsScene s;
    // A collider in an asset world stays out of the physics world, so only the two copies made
    // from this template are counted.
    World assets(World::Kind::Assets);
    GameObject& proto = assets.CreateObject("coin");
    proto.AddComponent<SphereCollider>()->radius = 0.25f;
    GameObject& first = s.world.Instantiate(proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& second = s.world.Instantiate(proto, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(proto.GetComponent<SphereCollider>()->inWorld());
    EXPECT_EQ(s.physics.colliderCount(), 2u);
    second.GetComponent<SphereCollider>()->radius = 1.0f;
    s.physics.SyncTransforms();
    // The query starts at x = 0.4, beyond the first copy's radius of 0.25. Had the change to 1.0
    // reached a shape shared by both copies, it would hit.
    EXPECT_EQ(s.SphereNames({0.5f, 0, 0}, 0.1f), Names{}) << "the first copy kept its own radius";
    EXPECT_EQ(s.SphereNames({2.2f, 0, 0}, 0.1f), Names{"coin"});
    s.world.Destroy(first);
    s.Frames(1);
    EXPECT_EQ(s.physics.colliderCount(), 1u);
}

TEST(PhysicsQueries, ALayerChangeMovesTheColliderToTheNewMask) {
    PhysicsScene s;
    auto& a = s.Sphere("a", {0, 0, 0}, 0.5f, 3);
    EXPECT_EQ(s.SphereNames({0, 0, 0}, 0.1f, 1u << 3), Names{"a"});
    a.gameObject().SetLayer(9);
    s.Frames(1);
    // Both masks are checked, because the collider has to leave its old layer as well as appear on
    // the new one.
    EXPECT_EQ(s.SphereNames({0, 0, 0}, 0.1f, 1u << 3), Names{});
    EXPECT_EQ(s.SphereNames({0, 0, 0}, 0.1f, 1u << 9), Names{"a"});
}

// Types and fields are looked up by their string names, so renaming one in the registry fails
// here. Fields beyond those listed go unnoticed. The assertions stop the test before a missing
// type or an empty create function would be used.
TEST(PhysicsTypes, RegistersEveryComponentWithItsAuthoredFields) {
    RegisterPhysicsTypes();
    const struct {
        const char* type;
        std::vector<const char*> fields;
    } expected[] = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "center", "vertices", "indices", "convex"}},
        {"Rigidbody", {"isKinematic", "mass", "useGravity", "interpolate", "drag", "angularDrag"}},
    };
    for (const auto& e : expected) {
        const TypeInfo* info = TypeRegistry::Get().Find(e.type);
        ASSERT_NE(info, nullptr) << e.type;
        ASSERT_TRUE(info->create) << e.type;
        EXPECT_STREQ(info->create()->typeName(), e.type);
        for (const char* f : e.fields) EXPECT_NE(info->FindField(f), nullptr) << e.type << "." << f;
    }
}

} // namespace
} // namespace br
