/*
 * Tests the chain that moves the course camera. The track manager turns the hero's place into a
 * tracking position near the road and a heading, the rig makes a target pose from them, and each
 * frame of a running level eases the rig towards it. Secret paths and arena anchors replace parts
 * of that chain for a while. Most tests use a straight road along +X, where the expected values
 * can be worked out by hand. The last ones cover a simple follower and the shipped track template.
 */
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "course/track/CamPathFollower.h"
#include "course/track/LevelTrackManager.h"
#include "course/track/SimpleFollow.h"
#include "flow/GameManager.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "platform/camera/SmoothPath.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/ContentLibrary.h"
#include "platform/math/MathUtil.h"
#include "platform/runtime/StandardServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game {
namespace {

// The easing checks multiply by this step, so Frames uses the same value by default.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTol = 1e-3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}
// Compares the angle between the two rotations, in degrees, and not their components.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, float degrees = 0.05f,
                        const std::string& what = {}) {
    EXPECT_LT(math::Angle(actual, expected), degrees) << what;
}

/// Evenly spaced waypoints from `from`, `count` of them, `step` apart: a straight road whose path
/// positions are proportional to distance.
std::vector<glm::vec3> Straight(const glm::vec3& from, const glm::vec3& step, int count = 5) {
    std::vector<glm::vec3> points;
    // Each point is computed from `from`, so rounding does not build up along the road. Five
    // points from the origin with step (10, 0, 0) end at x = 40.
    for (int i = 0; i < count; ++i) points.push_back(from + static_cast<float>(i) * step);
    return points;
}

/// A level course built in code: the main road with its track manager, a hero the party leads
/// with, the camera rig and a level that has not started.
struct Course {
    std::unique_ptr<World> world = std::make_unique<World>();
    GameManager* gm = nullptr;
    LevelTrackManager* track = nullptr;
    CamPathFollower* rig = nullptr;
    HeroUnitCore* hero = nullptr;

    // Services and the game manager are in place before the road, the hero and the rig are
    // created. No hero leads yet: a test calls Lead() when it wants one.
    explicit Course(const std::vector<glm::vec3>& road, const glm::vec3& heroAt, float maxDeviation = 3.0f) {
        app::RegisterEverything();
        // A console that keeps its lines: the level reports stay off standard output.
        AddStandardServices(*world, {.console = ConsoleKind::Memory});
        app::AddGameServices(*world);
        gm = world->CreateObject("GameManager").AddComponent<GameManager>();
        // Stays open until the constructor ends, so the waypoints and settings below are assigned
        // while the objects still count as being built.
        World::BuildScope scope(*world);
        GameObject& roadObject = world->CreateObject("Road");
        roadObject.AddComponent<SmoothPath>()->waypoints = road;
        track = roadObject.AddComponent<LevelTrackManager>();
        track->maxDeviation = maxDeviation;
        GameObject& heroObject = world->CreateObject("Hero");
        heroObject.transform().SetPosition(heroAt);
        hero = heroObject.AddComponent<HeroUnitCore>();
        rig = world->CreateObject("GameCam").AddComponent<CamPathFollower>();
        // Ten up and eight back. The depth is applied along the heading, and the pitch below stays
        // the same for every heading.
        rig->trackingOffset = {0.0f, 10.0f, -8.0f};
        rig->xAngle = 40.0f;
    }
    ~Course() {
        world.reset();
    }
    /// The party leads with the hero (what PlayerManager mirrors into the view).
    void Lead() { PartyView::Of(*world).activeHero = hero; }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    // The world owns the path, so the reference is valid only as long as the course.
    SmoothPath& SecretPath(const std::vector<glm::vec3>& points) {
        auto* p = world->CreateObject("Secret").AddComponent<SmoothPath>();
        p->waypoints = points;
        return *p;
    }
    void MoveHero(const glm::vec3& to) { hero->transform().SetPosition(to); }
    Transform& cam() const { return rig->transform(); }
    /// The pose the rig aims at for a tracking position and heading.
    glm::vec3 PoseAt(const glm::vec3& pos, const glm::vec3& heading) const {
        // The depth is negative and so leads backwards: a hero at (10, 0, 1) on a road along +X
        // gives (10 - 8, 10, 1) = (2, 10, 1). The sideways part of the offset plays no part.
        return pos + glm::vec3(0.0f, rig->trackingOffset.y, 0.0f) + heading * rig->trackingOffset.z;
    }
    // Only the yaw follows the road; the pitch is the rig's own and the roll is zero.
    glm::quat RotationFor(float yaw) const { return math::Euler({rig->xAngle, yaw, 0.0f}); }
};

TEST(LevelTrackManagerTest, TheTrackingPositionFollowsTheHeroAwayFromTheRoadByAtMostMaxDeviation) {
    struct Case {
        glm::vec3 hero;
        glm::vec3 expected;
    };
    // The road runs along +X through y = 0, z = 0; maxDeviation 3.
    const Case cases[] = {
        {{15, 0, 10}, {15, 0, 3}},   // ten to the side: three towards the hero
        {{15, 0, -2}, {15, 0, -2}},  // within reach: the hero's own position
        {{15, 4, 0}, {15, 3, 0}},    // the reach is a distance, above the road as well
        {{12, 0, 0}, {12, 0, 0}},    // on the road
        {{-10, 0, 0}, {-3, 0, 0}},   // before the start: from the start, any way
    };
    for (const Case& c : cases) {
        // In the first case the nearest road point is (15, 0, 0) and the hero stands 10 away along
        // Z. The reach of 3 cuts that down to (15, 0, 3).
        Course course(Straight({0, 0, 0}, {10, 0, 0}), c.hero);
        course.Lead();
        // Neither starting value is an expected result, so an output left unwritten fails the
        // checks.
        glm::vec3 pos(-1.0f), heading(-1.0f);
        ASSERT_TRUE(course.track->GetPositionAndHeadingForPlayer(pos, heading));
        ExpectNear(pos, c.expected, kTol, "hero at " + std::to_string(c.hero.x) + "," + std::to_string(c.hero.z));
        ExpectNear(heading, {1, 0, 0});
    }
}

// With a hero to track, the first frame puts the rig straight on its target. Without one it must
// not jump to a pose made from empty tracking data.
TEST(CamPathFollowerTest, WithNothingToTrackOnItsFirstFrameTheRigKeepsItsAuthoredPose) {
    Course course(Straight({0, 0, 0}, {10, 0, 0}), {5, 0, 1}); // no hero leads
    course.cam().SetPositionAndRotation({2, 9, -6}, math::Euler({35, 10, 0}));
    course.Frames(2);
    ExpectNear(course.cam().position(), {2, 9, -6});
    ExpectSameRotation(course.cam().rotation(), math::Euler({35, 10, 0}));
}

// A refused call returns false and leaves both outputs as they were, so the sevens have to
// survive.
TEST(LevelTrackManagerTest, WithoutAnActiveHeroNothingIsTracked) {
    Course course(Straight({0, 0, 0}, {10, 0, 0}), {5, 0, 1});
    glm::vec3 pos(7.0f), heading(7.0f);
    EXPECT_FALSE(course.track->GetPositionAndHeadingForPlayer(pos, heading));
    ExpectNear(pos, glm::vec3(7.0f));
    ExpectNear(heading, glm::vec3(7.0f));
}

TEST(CamPathFollowerTest, TheCameraAimsBehindAndAboveTheHeroTurnedToTheRoadsHeading) {
    struct Case {
        glm::vec3 direction; ///< of the straight road, unit length
        float yaw;
    };
    // Makes the diagonal directions unit length: 0.5 + 0.5 = 1 under the root.
    const float h = glm::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, 0.0f},   {{1, 0, 0}, 90.0f},   {{-1, 0, 0}, -90.0f}, {{0, 0, -1}, 180.0f},
        {{h, 0, h}, 45.0f},  {{-h, 0, h}, -45.0f},
        // The angle is the heading's own, not its horizontal part: a road climbing straight ahead
        // turns the camera too.
        {{0, h, h}, 45.0f},
    };
    for (const Case& c : cases) {
        const std::string what = "road along " + std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) +
                                 "," + std::to_string(c.direction.z);
        const glm::vec3 onRoad = 25.0f * c.direction;
        // The hero stands on the road itself, halfway between the third and fourth waypoints, so
        // the tracking position is the hero's own and only the heading varies.
        Course course(Straight({0, 0, 0}, 10.0f * c.direction), onRoad);
        course.Lead();
        // Yaw is counted from +Z and is positive towards +X, so a road along -X gives -90.
        EXPECT_NEAR(CamPathFollower::YawOf(c.direction), c.yaw, 1e-3f) << what;
        // Called directly, without a frame, so the target is checked apart from any easing.
        course.rig->UpdateTargetPositionAndRotation();
        ExpectNear(course.rig->targetPos, course.PoseAt(onRoad, c.direction), kTol, what);
        ExpectSameRotation(course.rig->targetRot, course.RotationFor(c.yaw), 0.05f, what);
        // The yaw turns the camera's forward onto the heading's horizontal direction.
        const glm::vec3 flat = math::SafeNormalize(math::ProjectOnPlane(c.direction, math::kUp));
        // The climbing road is left out: its yaw is 45 although its horizontal direction is
        // straight ahead, so the camera's forward does not match it.
        if (c.direction.y == 0.0f)
            ExpectNear(math::SafeNormalize(math::ProjectOnPlane(course.rig->targetRot * math::kForward, math::kUp)), flat,
                       kTol, what);
    }
}

TEST(CamPathFollowerTest, AZeroHeadingGivesAZeroYaw) {
    // A zero vector has no direction and could not be normalised, so the result has to be exactly
    // 0 and not NaN.
    EXPECT_EQ(CamPathFollower::YawOf(glm::vec3(0.0f)), 0.0f);
    // Tracking in the blend state gives a zero position and a zero heading.
    Course course(Straight({0, 0, 0}, {10, 0, 0}), {15, 0, 1});
    course.Lead();
    // The state is set by hand. The hero at (15, 0, 1) still leads but no longer influences the
    // result.
    course.track->trackingState = LevelTrackManager::TrackingState::SecretToMainBlend;
    course.rig->UpdateTargetPositionAndRotation();
    // The zero heading cancels the depth, which leaves only the height: (0, 0, 0) + (0, 10, 0).
    ExpectNear(course.rig->targetPos, {0, 10, 0});
    ExpectSameRotation(course.rig->targetRot, course.RotationFor(0.0f));
}

TEST(LevelTrackManagerTest, OnASecretPathTheMainRoadsHeadingIsKeptWhateverThePathsDirection) {
    // The main road runs along +X; the secret path leaves it at x = 15 and winds away along +Z.
    Course course(Straight({0, 0, 0}, {10, 0, 0}), {15, 0, 1});
    course.Lead();
    // Its legs run along +Z and diagonally, never along the road's +X, so a heading taken from
    // this path would show.
    SmoothPath& secret = course.SecretPath({{15, 0, 0}, {15, 0, 10}, {25, 0, 20}, {15, 0, 30}});
    course.track->EnableSecretPath(secret);
    EXPECT_EQ(course.track->trackingState, LevelTrackManager::TrackingState::SecretPath);
    ExpectNear(course.track->frozenHeading, {1, 0, 0});

    // All three points are on the secret path or within reach of it, so the tracking position is
    // the hero's own. Measured from the road, z would be held at 3.
    for (const glm::vec3 at : {glm::vec3(15, 0, 10), glm::vec3(25, 0, 20), glm::vec3(16, 0, 29)}) {
        course.MoveHero(at);
        glm::vec3 pos, heading;
        ASSERT_TRUE(course.track->GetPositionAndHeadingForPlayer(pos, heading));
        ExpectNear(pos, at, 1e-2f, "projected onto the secret path, not the road");
        ExpectNear(heading, {1, 0, 0});
        course.rig->UpdateTargetPositionAndRotation();
        // A yaw of 90 belongs to the kept +X heading, even on the legs that turn away from it.
        ExpectSameRotation(course.rig->targetRot, course.RotationFor(90.0f));
    }

    // Leaving: the main road again, with its own heading.
    course.MoveHero({22, 0, 8});
    // The hero is 8 from the road at this moment, so the tracking position is pulled back to the
    // reach of 3 at once, giving (22, 0, 3).
    course.track->DisableSecretPath();
    glm::vec3 pos, heading;
    ASSERT_TRUE(course.track->GetPositionAndHeadingForPlayer(pos, heading));
    ExpectNear(pos, {22, 0, 3});
    ExpectNear(heading, {1, 0, 0});
}

TEST(LevelTrackManagerTest, EnteringASecretPathFreezesTheHeadingAtTheHero) {
    // A road that turns from +X to +Z: the heading frozen is the one where the hero entered.
    Course course({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {20, 0, 20}, {20, 0, 30}}, {20, 0, 20});
    course.Lead();
    glm::vec3 pos, roadHeading;
    ASSERT_TRUE(course.track->GetPositionAndHeadingForPlayer(pos, roadHeading));
    // A looser tolerance than usual, since the bend earlier in the smooth road can still tilt its
    // direction slightly here.
    ExpectNear(roadHeading, {0, 0, 1}, 2e-2f);
    // This path leaves along -X, so neither its own direction nor the road's first stretch along
    // +X can be mistaken for the frozen one.
    course.track->EnableSecretPath(course.SecretPath(Straight({20, 0, 20}, {-10, 0, 0})));
    // Compared with the heading measured just before and not with the ideal +Z, so the tight
    // default tolerance applies.
    ExpectNear(course.track->frozenHeading, roadHeading);
}

// Eight waypoints take the road to x = 70, beyond the farthest place the tests move the hero to,
// so the heading stays +X throughout.
struct CameraEasing : ::testing::Test {
    Course course{Straight({0, 0, 0}, {10, 0, 0}, 8), {10, 0, 1}};
    void SetUp() override { course.Lead(); }
    /// Runs one frame and checks the rig closed `fraction` of its gap to the target it aims at.
    void ExpectOneFrameCloses(float fraction, float dt = kDt) {
        // The pose is taken before the frame but the target after it, because the frame itself
        // renews the target for a hero who has moved. The rig must then lie at from + fraction *
        // (target - from).
        const glm::vec3 from = course.cam().position();
        const glm::quat fromRot = course.cam().rotation();
        course.Frames(1, dt);
        const glm::vec3 target = course.rig->targetPos;
        ExpectNear(course.cam().position(), from + fraction * (target - from), 1e-3f);
        ExpectSameRotation(course.cam().rotation(), math::Slerp(fromRot, course.rig->targetRot, fraction), 0.01f);
    }
};

// The first frame sets the rig on its target without easing, even though the level has not
// started. After that it moves only between StartGame and EndGame.
TEST_F(CameraEasing, TheRigStartsOnItsTargetAndHoldsStillUntilTheLevelRuns) {
    course.Frames(1);
    ExpectNear(course.cam().position(), course.PoseAt({10, 0, 1}, {1, 0, 0}));
    ExpectSameRotation(course.cam().rotation(), course.RotationFor(90.0f));

    const glm::vec3 start = course.cam().position();
    course.MoveHero({30, 0, 0});
    course.Frames(30);
    // Exact equality, since a rig that holds still must not drift by even a rounding error.
    EXPECT_EQ(course.cam().position(), start) << "before the start";

    course.gm->StartGame();
    // With the usual coefficient of 5, one frame closes 5 / 60, about 8.3 percent of the gap.
    ExpectOneFrameCloses(5.0f * kDt);
    ExpectNear(course.rig->targetPos, course.PoseAt({30, 0, 0}, {1, 0, 0}));
    // Each frame leaves 11/12 of the gap, so after 240 frames about a billionth of it remains.
    course.Frames(240);
    ExpectNear(course.cam().position(), course.rig->targetPos, 1e-2f);

    course.gm->EndGame(true);
    const glm::vec3 end = course.cam().position();
    course.MoveHero({60, 0, 0});
    course.Frames(30);
    EXPECT_EQ(course.cam().position(), end) << "after the end";
}

// The share closed is the smaller of dt * coefficient and 1: 5 * 0.05 = 0.25, while 120 / 60 = 2
// is cut to 1. Without the cap the camera would shoot past its target.
TEST_F(CameraEasing, EachFrameClosesDeltaTimesLerpCoeffOfTheGapAtMostAll) {
    course.Frames(1);
    course.gm->StartGame();
    struct Case {
        float coeff;
        float dt;
        float fraction;
    };
    const Case cases[] = {{5.0f, kDt, 5.0f * kDt}, {1.0f, kDt, kDt}, {5.0f, 0.05f, 0.25f}, {120.0f, kDt, 1.0f}};
    float x = 10.0f;
    for (const Case& c : cases) {
        course.rig->OverrideLerpCoeff(c.coeff);
        // Moving the hero each time opens a new gap. With the rig already on its target, any
        // fraction would pass.
        x += 5.0f;
        course.MoveHero({x, 0, 2});
        ExpectOneFrameCloses(c.fraction, c.dt);
    }
    // One restore brings back the usual 5, even after several overrides in a row.
    course.rig->RestoreLerpCoeff();
    EXPECT_EQ(course.rig->lerpCoeff, 5.0f);
}

// An anchor replaces the whole target pose, including a roll that the course camera never has. The
// rig eases both to the anchor and back from it, without a cut.
TEST_F(CameraEasing, AnArenaAnchorTakesTheCameraOverAndGivesItBack) {
    course.Frames(1);
    course.gm->StartGame();
    GameObject& anchor = course.world->CreateObject("ArenaCam");
    anchor.transform().SetPositionAndRotation({40, 20, -5}, math::Euler({60, 30, 5}));

    course.rig->SetArenaCam(&anchor);
    ExpectOneFrameCloses(5.0f * kDt);
    ExpectNear(course.rig->targetPos, {40, 20, -5});
    course.Frames(300);
    ExpectNear(course.cam().position(), {40, 20, -5}, 1e-2f);
    ExpectSameRotation(course.cam().rotation(), math::Euler({60, 30, 5}), 0.1f);

    // The hero walking on moves the course target, not the camera on its anchor.
    course.MoveHero({50, 0, 0});
    // Ten frames are enough to show a mistake: easing back to the course would already have closed
    // 1 - (11/12)^10, about 58 percent of the way.
    course.Frames(10);
    ExpectNear(course.cam().position(), {40, 20, -5}, 1e-2f);

    course.rig->SetArenaCam(nullptr);
    ExpectOneFrameCloses(5.0f * kDt);
    // The way back leads to where the hero is now, not to where the anchor took over: (50 - 8, 10,
    // 0) = (42, 10, 0).
    ExpectNear(course.rig->targetPos, course.PoseAt({50, 0, 0}, {1, 0, 0}));
    course.Frames(300);
    ExpectNear(course.cam().position(), course.PoseAt({50, 0, 0}, {1, 0, 0}), 1e-2f);
    ExpectSameRotation(course.cam().rotation(), course.RotationFor(90.0f), 0.1f);
}

TEST_F(CameraEasing, WithoutAnActiveHeroTheCameraHoldsStill) {
    course.Frames(1);
    course.gm->StartGame();
    course.MoveHero({40, 0, 0});
    // The hero has already moved when it stops leading, so a rig that still followed it, or fell
    // back to a zero position, would leave its place.
    PartyView::Of(*course.world).activeHero = nullptr;
    const glm::vec3 before = course.cam().position();
    course.Frames(20);
    EXPECT_EQ(course.cam().position(), before);
}

TEST(SimpleFollowTest, KeepsItsCreationOffsetFromTheTargetAndItsOwnRotation) {
    World world;
    AddStandardServices(world, {.console = ConsoleKind::Memory});
    GameObject& target = world.CreateObject("Target");
    target.transform().SetPosition({1, 2, 3});
    SimpleFollow* follow = nullptr;
    {
        // The follower's target is assigned only after the component has been added, so both
        // happen inside the scope. The offset is then there once the scope has closed, before any
        // frame.
        World::BuildScope scope(world);
        GameObject& follower = world.CreateObject("Follower");
        follower.transform().SetPositionAndRotation({4, 2, -1}, math::Euler({0, 30, 0}));
        follow = follower.AddComponent<SimpleFollow>();
        follow->followTarget = &target;
    }
    // Follower minus target at creation: (4, 2, -1) - (1, 2, 3).
    ExpectNear(follow->offset, {3, 0, -4});

    // The target turns as well as moves. The offset keeps to the world's axes, so the follower
    // lands on (-5, 7, 10) + (3, 0, -4) = (-2, 7, 6), after a single step and without easing.
    target.transform().SetPositionAndRotation({-5, 7, 10}, math::Euler({20, 90, 0}));
    world.Step(kDt);
    ExpectNear(follow->transform().position(), {-2, 7, 6});
    ExpectSameRotation(follow->transform().rotation(), math::Euler({0, 30, 0}));
}

TEST(ShippedTrackTest, TheTemplatesRigStartsBehindTheHeroAndFollowsItDownTheRoad) {
    app::RegisterEverything();
    std::unique_ptr<ContentLibrary> lib = ContentLibrary::Load(BR_CONTENT_DIR);
    for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
    const GameObject* original = lib->FindTemplate("course/Track");
    ASSERT_NE(original, nullptr);
    {
        // The world sits in a block of its own, so it is gone before the library whose template it
        // was instanced from.
        World world;
        AddStandardServices(world, {.console = ConsoleKind::Memory});
        app::AddGameServices(world);
        auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        GameObject& heroObject = world.CreateObject("Hero");
        heroObject.transform().SetPosition({1, 0, 0});
        // The hero leads before the first frame, so that frame can set the rig on its target and
        // `start` is a settled pose.
        PartyView::Of(world).activeHero = heroObject.AddComponent<HeroUnitCore>();
        world.Instantiate(*original);
        auto* rig = CamPathFollower::instance(world);
        auto* track = LevelTrackManager::instance(world);
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->path.get(), nullptr) << "the road is the path on the track's own object";
        EXPECT_NE(rig->GetComponent<VirtualCamera>(), nullptr) << "the rig carries the game view it moves";

        world.Step(kDt);
        const glm::vec3 start = rig->transform().position();
        EXPECT_GT(start.y, 1.0f) << "above the hero";
        EXPECT_LT(start.z, 0.0f) << "behind it, down a road that runs along +Z";
        gm->StartGame();
        heroObject.transform().SetPosition({1, 0, 20});
        // Five seconds at 60 frames a second, ample time for the easing to finish.
        for (int i = 0; i < 300; ++i) world.Step(kDt);
        // Only the difference from the start is checked, so the template's own offset and pitch
        // may change without breaking the test. The rig has to cover exactly the hero's 20 along
        // Z, which also needs the road to run straight there.
        ExpectNear(rig->transform().position() - start, {0, 0, 20}, 1e-2f);
    }
}

} // namespace
} // namespace br::game
