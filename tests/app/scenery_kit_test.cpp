// The scenery kit as it ships (content/templates/props): each prop instances into a running world,
// every part is one of the renderer's shapes, it stands on the ground and is tall enough to read
// on a phone held upright, it blocks the walkable ground where a party could walk into it, and
// what should move does.
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/WaterSurface.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/render/MeshLook.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/runtime/StandardServices.h"

#include <gtest/gtest.h>

#include <string>

namespace br {
namespace {

// One row of the kit table, which drives the first test: the name picks the template under props/,
// and the other two fields are what the instanced prop is measured against. A new prop is covered
// once it has a row here.
struct Prop {
    const char* name;
    float minHeight; ///< world units the top must reach
    bool blocks;     ///< has a collider and carves its footprint out of the walkable ground
};

// Heights are what reads at 540x960 from the game camera: a hero is about two units tall.
const Prop kKit[] = {
    {"Tree", 4.5f, true},        {"PineTree", 5.0f, true},  {"BirchTree", 5.0f, true},    {"Bush", 1.0f, true},
    {"Rock", 1.2f, true},        {"Cliff", 5.0f, true},     {"Fence", 1.2f, true},        {"Ruin", 2.4f, true},
    {"Pillar", 4.0f, true},      {"BrokenPillar", 1.8f, true}, {"Bridge", 1.5f, false},   {"Banner", 4.5f, true},
    {"BannerBlue", 4.5f, true},  {"Torch", 2.5f, true},     {"TorchUnlit", 2.0f, true},   {"Crate", 1.2f, true},
    {"Barrel", 1.4f, true},      {"Water", 0.0f, false},    {"SnowyPine", 5.0f, true},    {"DeadTree", 4.0f, true},
    {"Sandstone", 2.0f, true},
};

// Sets up a world with the standard and game services but no scene, so a test sees just the props
// it instances itself. Members are destroyed in reverse order: the world goes first, while the
// library and the audio device its services were given still exist.
struct SceneryKitTest : ::testing::Test {
    HeadlessAudioDevice device{{}, 2, 0};
    std::unique_ptr<ContentLibrary> lib;
    World world;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        // A fatal failure here makes the test framework skip the test body, so no test looks up
        // templates in a library that failed to load.
        ASSERT_TRUE(lib->ok());
        StandardServiceOptions services;
        services.audio = &device;
        // The layers collide as the shipped project says, not by a default.
        services.layers = LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix);
        AddStandardServices(world, services);
        app::AddGameServices(world);
    }
};

TEST_F(SceneryKitTest, EveryPropInstancesStandsOnTheGroundReadsAtPhoneSizeAndBlocksWhereItShould) {
    float x = 0.0f;
    for (const Prop& p : kKit) {
        SCOPED_TRACE(p.name);
        const GameObject* original = lib->FindTemplate(std::string("props/") + p.name);
        ASSERT_NE(original, nullptr);
        GameObject& prop = world.Instantiate(*original, {x, 0, 0}, glm::quat(1, 0, 0, 0));
        // The props stand in a row 30 units apart, at x = 0, 30, 60 and so on. Only their heights
        // are measured, so x has no effect on the bounds.
        x += 30.0f;
        std::vector<Renderer*> renderers;
        prop.GetComponentsInChildren(renderers);
        // The bounds start inverted so that the first vertex sets both. A prop without mesh parts
        // keeps bottom at 1e9 and fails the ground check as well as the part count.
        float bottom = 1e9f, top = -1e9f;
        int parts = 0;
        for (const Renderer* r : renderers) {
            if (!r->isMeshLike()) continue;
            MeshKind kind{};
            const auto* shape = r->gameObject().GetComponent<MeshShape>();
            // A MeshShape wins over the renderer's mesh: when there is one, MeshKindOf isn't
            // called and kind is filled in on the next line instead.
            ASSERT_TRUE(shape || MeshKindOf(r->mesh, kind)) << r->gameObject().name << " draws nothing";
            if (shape) kind = shape->shape;
            // Vertices are measured in world space, so the scale, tilt and offset of every parent
            // count. A vertex at y 0.5 in a part scaled by 2 and raised by 1 ends up at y 2.
            const glm::mat4 m = r->transform().localToWorld();
            for (const MeshVertex& v : BuildMesh(kind, 8).vertices) {
                const float y = (m * glm::vec4(v.position, 1.0f)).y;
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
            ++parts;
        }
        EXPECT_GE(parts, 2) << "a prop is a few chunky parts";
        EXPECT_LE(parts, 40);
        EXPECT_GE(top, p.minHeight);
        EXPECT_NEAR(bottom, 0.0f, 0.3f) << "it stands on the ground, neither floating nor sunk";
        std::vector<Collider*> colliders;
        prop.GetComponentsInChildren(colliders);
        const auto* nav = prop.GetComponent<NavMeshSource>();
        if (p.blocks) {
            EXPECT_FALSE(colliders.empty());
            ASSERT_NE(nav, nullptr);
            EXPECT_EQ(nav->area, NavSourceArea::Blocking);
        } else {
            // A prop that doesn't block may still have colliders or a nav source of another area,
            // so only the Blocking area is ruled out.
            EXPECT_TRUE(nav == nullptr || nav->area != NavSourceArea::Blocking);
        }
    }
}

TEST_F(SceneryKitTest, ALitTorchBurnsAnUnlitOneDoesNotWaterDriftsAndBannersWave) {
    GameObject& lit = world.Instantiate(*lib->FindTemplate("props/Torch"));
    GameObject& unlit = world.Instantiate(*lib->FindTemplate("props/TorchUnlit"));
    GameObject& water = world.Instantiate(*lib->FindTemplate("props/Water"));
    auto* current = water.GetComponentInChildren<WaterSurface>();
    ASSERT_NE(current, nullptr);
    const Transform& flowing = current->transform();
    ASSERT_NE(&flowing, &water.transform()) << "the river's surface and banks stay where they are";
    std::vector<glm::vec3> before;
    // Positions are kept by child index and compared in the same order after the run, so the
    // children must not be added, removed or reordered meanwhile.
    for (const Transform* child : flowing.children()) before.push_back(child->localPosition);
    const glm::vec3 surfaceAt = water.transform().Find("Surface")->position();
    GameObject& banner = world.Instantiate(*lib->FindTemplate("props/Banner"));
    const Transform& cloth = *banner.transform().Find("Flag/Cloth");
    std::vector<glm::vec3> clothAt;
    for (int i = 0; i < 240; ++i) { // four seconds: about one slow swing
        world.Step(1.0f / 60.0f);
        // Sampled in world space at every step, because the cloth may be carried by a moving
        // parent while its local position stays the same.
        clothAt.push_back(cloth.position());
    }
    auto* embers = lit.GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(embers, nullptr);
    // Checked only after the four seconds have run, so the torch has had time to emit.
    EXPECT_GT(embers->particleCount(), 0);
    EXPECT_EQ(unlit.GetComponentInChildren<ParticleSystem>(), nullptr);
    int moved = 0;
    std::size_t i = 0;
    // Local positions leave out any movement of the parent itself. A child counts once it is more
    // than 0.3 units from where it began.
    for (const Transform* child : flowing.children())
        moved += glm::distance(child->localPosition, before[i++]) > 0.3f ? 1 : 0;
    EXPECT_GE(moved, 10) << "the ripples and leaves drift downstream";
    EXPECT_EQ(water.transform().Find("Surface")->position(), surfaceAt);
    float swing = 0.0f;
    // The swing is the farthest any sample gets from the first one, not the distance between first
    // and last, so a cloth that ends the run back where it began still counts as moving.
    for (const glm::vec3& p : clothAt) swing = std::max(swing, glm::distance(p, clothAt.front()));
    EXPECT_GT(swing, 0.05f) << "the banner's cloth moves in the wind";
    EXPECT_LT(swing, 0.5f) << "but stays on its bar";
}

} // namespace
} // namespace br
