#include "PhysicsScene.h"

#include <gtest/gtest.h>

namespace br {
namespace {

// Units that walk and stand by turns move between the broadphase's trees every few frames: the
// engine gives tree nodes up and asks for new ones all through a fight.
struct StopAndGo {
    test::PhysicsScene s;
    std::vector<SphereCollider*> walkers;
    explicit StopAndGo(int units) {
        for (int i = 0; i < units; ++i) walkers.push_back(&s.Sphere("u" + std::to_string(i), {i * 2.0f, 0, 0}, 0.5f));
        s.Box("zone", {0, 0, 0}, {4, 2, 4}, 0, true);
    }
    void Frames(int frames) {
        for (int f = 0; f < frames; ++f) {
            for (std::size_t i = 0; i < walkers.size(); ++i)
                if ((static_cast<std::size_t>(f) / 3 + i) % 2 == 0) walkers[i]->transform().Translate({0.01f, 0, 0});
            s.Frames(1);
        }
    }
};

TEST(EnginePool, AFightPastItsHighWaterMarkAsksTheHeapForNothingAndGivesEveryBlockBack) {
    const std::uint64_t inUseBefore = PhysicsWorld::engineBlocksInUse();
    {
        StopAndGo fight(40);
        fight.Frames(60);
        const std::uint64_t heapBefore = PhysicsWorld::engineHeapAllocations();
        fight.Frames(240);
        EXPECT_EQ(PhysicsWorld::engineHeapAllocations(), heapBefore) << "small blocks are reused, not reallocated";
        EXPECT_GT(PhysicsWorld::engineBlocksInUse(), inUseBefore);
    }
    EXPECT_EQ(PhysicsWorld::engineBlocksInUse(), inUseBefore) << "every block the engine took came back";
}

} // namespace
} // namespace br
