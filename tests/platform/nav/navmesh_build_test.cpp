/*
 * Builds navigation meshes from small scenes made in code and judges them by what the navigation
 * world then answers: paths, sampled points, agent state and error text. Sources go in first, the
 * mesh is built directly or inside a scene load, and queries follow. Obstacles are changed between
 * queries, with a world step in between so that the cuts are up to date. The cache tests build
 * equal geometry again and ask where the last mesh came from. The type registry test needs no
 * scene.
 */
#include "NavTestScene.h"

#include "platform/core/Reflection.h"
#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace br {
namespace {

using navtest::NavScene;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Starts far above real coordinates, so an empty path gives 1e9 and cannot pass a "less than -7"
// check.
float MinZ(const std::vector<glm::vec3>& path) {
    float z = 1e9f;
    for (auto& p : path) z = std::min(z, p.z);
    return z;
}
// Mirror of MinZ: an empty path gives -1e9 and fails a "greater than 7" check.
float MaxZ(const std::vector<glm::vec3>& path) {
    float z = -1e9f;
    for (auto& p : path) z = std::max(z, p.z);
    return z;
}

// Runs a table of broken scenes through a real scene load, because the scene's name has to appear
// in the error beside the builder's own reason. Two reasons are close in wording: "no walkable
// ground" is expected when no source is walkable, "no walkable area" when walkable sources exist
// but are too narrow or too steep to leave any mesh.
TEST(BuildNavMesh, FailsWithTheSceneNameObjectAndReason) {
    struct Case {
        const char* what;
        std::function<void(NavScene&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"bad mesh index",
         [](NavScene& s) {
             // The ground is good, so the case also shows that one bad source fails the whole
             // build.
             s.Box("ground", {0, -0.5f, 0}, {20, 1, 20}, NavSourceArea::Walkable);
             auto* m = s.world.CreateObject("rocks").AddComponent<NavMeshSource>();
             m->shape = NavSourceShape::Mesh;
             m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             // Three vertices allow indices 0 to 2. The count is a multiple of three, so the range
             // is what fails.
             m->indices = {0, 1, 7};
         },
         "object 'rocks': mesh index 7 is outside its 3 vertices"},
        {"indices not in threes",
         [](NavScene& s) {
             auto* m = s.world.CreateObject("rocks").AddComponent<NavMeshSource>();
             m->shape = NavSourceShape::Mesh;
             m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             // Both indices are in range, so the failure can come from their count alone.
             m->indices = {0, 1};
         },
         "object 'rocks': mesh needs indices in threes"},
        {"flat box", [](NavScene& s) { s.Box("slab", {0, 0, 0}, {0, 1, 4}, NavSourceArea::Walkable); },
         "object 'slab': box size must be positive"},
        {"only blockers", [](NavScene& s) { s.Box("wall", {0, 1, 0}, {4, 2, 4}, NavSourceArea::Blocking); },
         "no walkable ground"},
        {"ground narrower than an agent",
         [](NavScene& s) { s.Box("ledge", {0, -0.5f, 0}, {0.6f, 1, 0.6f}, NavSourceArea::Walkable); },
         "no walkable area"},
        {"ground too steep",
         [](NavScene& s) {
             // A thin plate marked walkable, then tilted by 60 degrees: the marking does not
             // override the slope limit.
             GameObject& g = s.Box("cliff", {0, 0, 0}, {20, 0.2f, 20}, NavSourceArea::Walkable);
             g.transform().SetRotation(math::Euler({60, 0, 0}));
         },
         "no walkable area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavScene s;
        // The loader captures the scene and the case by reference. Both live until the end of this
        // loop pass, and LoadScene is called within it.
        s.world.SetBuildList({{"Forest", [&](World& w, std::string& error) {
                                   c.make(s);
                                   return BuildNavMesh(w, error);
                               }}});
        s.world.LoadScene(0);
        EXPECT_THAT(s.world.lastLoadError(), AllOf(HasSubstr("scene 'Forest'"), HasSubstr(c.reason)));
        EXPECT_FALSE(s.nav.hasMesh());
        EXPECT_EQ(s.world.objectCount(), 0u) << "a failed load leaves nothing behind";
    }
}

// An agent may be created before the mesh exists, as long as both happen in the same scene load.
// The pointer is set inside the loader and is used only while that scene is loaded.
TEST(BuildNavMesh, SceneLoadBuildsTheMeshBeforeItsAgentsJoin) {
    NavScene s;
    NavMeshAgent* agent = nullptr;
    s.world.SetBuildList({{"Menu", [](World&, std::string&) { return true; }},
                          {"Level", [&](World& w, std::string& error) {
                               s.AddGroundAndWall();
                               // Created ahead of BuildNavMesh on purpose: joining right here
                               // would find no mesh to stand on.
                               agent = &s.Agent({-8.0f, 0.3f, 2.0f});
                               return BuildNavMesh(w, error);
                           }}});
    s.world.LoadScene(0);
    EXPECT_EQ(s.world.lastLoadError(), "");
    std::string error;
    EXPECT_TRUE(BuildNavMesh(s.world, error)) << "a scene without sources has no mesh and that is fine";
    EXPECT_FALSE(s.nav.hasMesh());

    s.world.LoadScene(1);
    ASSERT_EQ(s.world.lastLoadError(), "");
    ASSERT_TRUE(s.nav.hasMesh());
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({8.0f, 0.0f, 2.0f}));

    s.world.LoadScene(0); // unloading takes the agent out of the crowd
    EXPECT_EQ(s.nav.crowdAgentCount(), 0);
}

// The route tells which gaps are open. Both ends lie at z = 2, so the gap at z = 8.5 is 6.5 away
// and the one at -8.5 is 10.5 away. The shorter way therefore rises above z = 7, and the detour
// drops below -7.
TEST(BuildNavMesh, BlockersCutTheMeshWhileOnAndFollowTheirObject) {
    NavScene s;
    s.AddGroundAndWall();
    NavMeshObstacle& b = s.GapBlocker(8.5f);
    ASSERT_TRUE(s.Build());
    const glm::vec3 from{-8.0f, 0.0f, 2.0f}, to{8.0f, 0.0f, 2.0f};
    std::vector<glm::vec3> path;
    bool complete = false;

    ASSERT_TRUE(s.nav.CalculatePath(from, to, path, &complete));
    EXPECT_TRUE(complete);
    EXPECT_GT(MaxZ(path), 7.0f) << "open: by the near gap";

    // The blocker did not count while its object was inactive; activating it and stepping once is
    // enough to cut the mesh.
    b.gameObject().SetActive(true);
    s.world.Step(navtest::kDt);
    ASSERT_TRUE(s.nav.CalculatePath(from, to, path, &complete));
    EXPECT_TRUE(complete);
    EXPECT_LT(MinZ(path), -7.0f) << "near gap blocked: by the far one";

    // Moving the object has to do two things in one step: cut the new place and give the old one
    // back.
    b.transform().SetPosition({0.0f, 1.0f, -8.5f});
    s.world.Step(navtest::kDt);
    ASSERT_TRUE(s.nav.CalculatePath(from, to, path, &complete));
    EXPECT_GT(MaxZ(path), 7.0f) << "moved to the far gap: the near one is open again";

    NavMeshObstacle& other = s.GapBlocker(8.5f, "other");
    other.gameObject().SetActive(true);
    s.world.Step(navtest::kDt);
    // The call still returns true when the goal cannot be reached. The path then leads as far as
    // it can, and the complete flag alone tells the difference.
    ASSERT_TRUE(s.nav.CalculatePath(from, to, path, &complete));
    EXPECT_FALSE(complete) << "both gaps blocked";
    EXPECT_LT(path.back().x, -0.5f) << "the path ends on the near side";

    // Two ways for an obstacle to go, destroying its object and disabling the component; both must
    // give their cut back.
    s.world.Destroy(other.gameObject());
    b.SetEnabled(false);
    s.world.Step(navtest::kDt); // the destroyed one goes at the end of this frame
    s.world.Step(navtest::kDt);
    EXPECT_EQ(s.nav.carvedObstacleCount(), 0);
    ASSERT_TRUE(s.nav.CalculatePath(from, to, path, &complete));
    EXPECT_TRUE(complete);
}

TEST(BuildNavMesh, LongAndTurnedBlockersAreCutWholeAtTheirAngle) {
    NavScene s;
    s.Box("ground", {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 60.0f}, NavSourceArea::Walkable);
    ASSERT_TRUE(s.Build());

    // Right across the level, many tiles long: no gap may stay open anywhere along it.
    GameObject& fence = s.world.CreateObject("fence");
    fence.transform().SetPosition({0.0f, 1.0f, -20.0f});
    // The ground is 100 wide and the fence 110, so it sticks out 5 at either end and leaves no way
    // round.
    fence.AddComponent<NavMeshObstacle>()->size = {110.0f, 2.0f, 1.0f};
    // 40 long, turned 30 degrees from +z toward +x.
    GameObject& beam = s.world.CreateObject("beam");
    beam.transform().SetPosition({0.0f, 1.0f, 10.0f});
    beam.transform().SetRotation(math::Euler({0.0f, 30.0f, 0.0f}));
    // The long side is z, so the turn about y points it along (sin 30, cos 30) = (0.5, 0.87) in x
    // and z.
    beam.AddComponent<NavMeshObstacle>()->size = {1.0f, 2.0f, 40.0f};
    s.world.Step(navtest::kDt);

    glm::vec3 hit;
    // The search radius of 0.3 is smaller than the fence's half thickness of 0.5, so a sample on
    // the centre line cannot reach open ground at the sides. A hit means a real hole.
    for (float x = -44.0f; x <= 44.0f; x += 2.0f) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(s.nav.SamplePosition({x, 0.0f, -20.0f}, 0.3f, hit));
    }
    std::vector<glm::vec3> path;
    // Starts as true so that the false expected below has to be written by the call.
    bool complete = true;
    ASSERT_TRUE(s.nav.CalculatePath({-30.0f, 0.0f, -25.0f}, {30.0f, 0.0f, -15.0f}, path, &complete));
    EXPECT_FALSE(complete) << "no way round the fence";

    // Fifteen units along the beam is about (7.5, 23.0) in x and z, well inside its half length of
    // 20.
    const glm::vec3 along = glm::vec3(std::sin(glm::radians(30.0f)), 0.0f, std::cos(glm::radians(30.0f)));
    EXPECT_FALSE(s.nav.SamplePosition(glm::vec3(0, 0, 10) + along * 15.0f, 0.3f, hit)) << "on the beam";
    // About (-7.5, 23.0), some 13 units off the beam's axis. Were the cut turned the wrong way,
    // this point would be blocked and the one above open.
    const glm::vec3 mirrored = glm::vec3(-along.x, 0.0f, along.z);
    EXPECT_TRUE(s.nav.SamplePosition(glm::vec3(0, 0, 10) + mirrored * 15.0f, 0.3f, hit)) << "its mirror image is open";
}

// Three builds of one scene: the first fills the cache, the second reads it, and the third has a
// moved wall and must not get the old mesh.
TEST(NavMeshCache, TheSameGeometryLoadsFromTheCacheAndChangedGeometryRebuilds) {
    NavScene s;
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    EXPECT_FALSE(s.nav.lastBuildFromCache());
    std::vector<glm::vec3> built, cached;
    ASSERT_TRUE(s.nav.CalculatePath({-8, 0, 2}, {8, 0, 2}, built));

    ASSERT_TRUE(s.Build());
    EXPECT_TRUE(s.nav.lastBuildFromCache());
    ASSERT_TRUE(s.nav.CalculatePath({-8, 0, 2}, {8, 0, 2}, cached));
    // Compared exactly, without a tolerance: a cached mesh has to give the same path to the last
    // bit.
    EXPECT_EQ(built, cached);

    // Two units along x change the collected geometry, and with it the key the mesh is stored
    // under.
    s.world.Find("wall")->transform().SetPosition({2.0f, 1.5f, 0.0f});
    ASSERT_TRUE(s.Build());
    EXPECT_FALSE(s.nav.lastBuildFromCache());
}

TEST(NavMeshCache, ADirectoryCacheServesALaterRunAndRebuildsOverADamagedFile) {
    const std::filesystem::path dir = std::filesystem::path(BR_BINARY_DIR) / "nav-cache-test";
    // Files left by an earlier run would turn the first build into a cache hit and upset the file
    // count below.
    std::filesystem::remove_all(dir);
    std::vector<glm::vec3> first;
    std::filesystem::path file;
    {
        NavScene s;
        auto cache = std::make_unique<DirectoryNavMeshCache>(dir);
        // Taken before the move, since the navigation world owns the cache afterwards. It is valid
        // as long as that world keeps this cache.
        DirectoryNavMeshCache* raw = cache.get();
        s.nav.SetCache(std::move(cache));
        s.AddGroundAndWall();
        ASSERT_TRUE(s.Build());
        EXPECT_FALSE(s.nav.lastBuildFromCache());
        ASSERT_TRUE(s.nav.CalculatePath({-8, 0, 2}, {8, 0, 2}, first));
        // One build writes exactly one file.
        std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(dir), {});
        ASSERT_EQ(files.size(), 1u);
        file = files[0];
        NavGeometry g;
        std::string error;
        ASSERT_TRUE(CollectNavGeometry(s.world, g, error));
        // The file's name depends on the geometry and the build settings, so a change in either
        // looks for another file.
        EXPECT_EQ(file, raw->PathFor(g.Hash(s.nav.settings().build)));
    }
    // Each pass has a new scene and a new cache object, so nothing but the file on disk can carry
    // the mesh over. The first pass reads it intact, the second after it was cut to half its
    // length.
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        if (damage) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        NavScene s;
        s.nav.SetCache(std::make_unique<DirectoryNavMeshCache>(dir));
        s.AddGroundAndWall();
        ASSERT_TRUE(s.Build());
        EXPECT_EQ(s.nav.lastBuildFromCache(), !damage);
        std::vector<glm::vec3> again;
        ASSERT_TRUE(s.nav.CalculatePath({-8, 0, 2}, {8, 0, 2}, again));
        // Holds in both passes: a rebuild after damage gives the same path as the first build did.
        EXPECT_EQ(again, first);
    }
    NavScene s; // the damaged file was replaced by a good one
    s.nav.SetCache(std::make_unique<DirectoryNavMeshCache>(dir));
    s.AddGroundAndWall();
    ASSERT_TRUE(s.Build());
    EXPECT_TRUE(s.nav.lastBuildFromCache());
    std::filesystem::remove_all(dir);
}

// Content names types and fields by string, so renaming one of these members breaks saved data
// without any compile error. This list makes such a rename show up here.
TEST(NavTypes, RegistersTheAuthoredFieldsContentRefersTo) {
    RegisterNavTypes();
    const auto& r = TypeRegistry::Get();
    const TypeInfo* agent = r.Find("NavMeshAgent");
    const TypeInfo* source = r.Find("NavMeshSource");
    const TypeInfo* obstacle = r.Find("NavMeshObstacle");
    // Find gives null for an unknown type, and the field checks below go through these pointers.
    ASSERT_TRUE(agent && source && obstacle);
    for (const char* f : {"speed", "angularSpeed", "acceleration", "radius", "height", "stoppingDistance", "updateRotation"})
        EXPECT_NE(agent->FindField(f), nullptr) << f;
    for (const char* f : {"shape", "area", "center", "size", "vertices", "indices"})
        EXPECT_NE(source->FindField(f), nullptr) << f;
    for (const char* f : {"center", "size"}) EXPECT_NE(obstacle->FindField(f), nullptr) << f;
    EXPECT_NE(agent->create, nullptr);
}

} // namespace
} // namespace br
