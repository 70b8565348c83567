/*
 * Follows pooled copies through their whole life: built inactive into a queue, handed out by
 * Request into the list of actives, and put back by Dispose or ReclaimAll. Both lists keep their
 * order, the queue for handing out the longest waiting copy and the actives for finding the oldest
 * one out. The tests also cover a dry pool, which grows or reuses a copy depending on its type,
 * and copies that outlive their pool. Recipe fields are set before MakePool, since the pool is
 * built from them there.
 */
#include "PoolFixture.h"

#include "platform/core/Logger.h"

namespace br::game::test {
namespace {

using PoolTest = PoolFixture;

TEST_F(PoolTest, BuildsItsStartingCopiesInactiveBelowANamedParentUnderTheManager) {
    Pool& pool = MakePool();
    GameObject* parent = pool.poolableParent.get();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->name, "Spark_Parent");
    EXPECT_EQ(parent->parentObject()->name, "Pools");
    ASSERT_EQ(pool.queue().size(), 3u);
    EXPECT_TRUE(pool.actives.empty());
    for (StandardPoolable* p : Queue(pool)) {
        EXPECT_TRUE(p->insidePool);
        EXPECT_FALSE(p->gameObject().activeSelf());
        EXPECT_EQ(p->transform().parent(), &parent->transform());
        EXPECT_EQ(p->GetPool(), &pool);
        EXPECT_EQ(Counting(p).creates, 1) << "the creation step runs before the copy enters the pool";
        EXPECT_EQ(Counting(p).leaves + Counting(p).returns, 0) << "no hooks while filling";
    }
}

TEST_F(PoolTest, AStartingSizeOfZeroOrLessMakesNoCopies) {
    for (int size : {0, -2}) {
        recipe.startingPoolSize = size;
        // Each size needs a new world, because a second manager in the same world would build no
        // pools and leave nothing to test.
        world = std::make_unique<World>();
        Pool& pool = MakePool();
        EXPECT_EQ(pool.copyCount(), 0u) << size;
        EXPECT_TRUE(pool.queue().empty()) << size;
    }
}

TEST_F(PoolTest, RequestsHandOutTheCopiesInTheOrderMadeAndADryDynamicPoolGrowsByOne) {
    Pool& pool = MakePool();
    const std::vector<StandardPoolable*> made = Queue(pool);
    int leaveEvents = 0;
    for (StandardPoolable* p : made) p->PoolLeaveEvent.Subscribe([&] { ++leaveEvents; });

    std::vector<StandardPoolable*> got;
    for (int i = 0; i < 3; ++i) got.push_back(pool.Request());
    // The three requests drain the queue from the front, so they come out in the order in which
    // the copies were made.
    EXPECT_EQ(got, made);
    EXPECT_EQ(leaveEvents, 3);
    for (StandardPoolable* p : got) {
        EXPECT_FALSE(p->insidePool);
        EXPECT_TRUE(p->gameObject().activeInHierarchy());
        EXPECT_EQ(Counting(p).leaves, 1);
        EXPECT_EQ(p->transform().position(), glm::vec3(1, 2, 3)) << "a fresh copy stands where the template does";
    }
    EXPECT_EQ(pool.actives, made);

    StandardPoolable* fourth = pool.Request();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(std::count(made.begin(), made.end(), fourth), 0) << "a new copy";
    // Three starting copies plus one: the dry pool makes a single copy for this request, not a
    // batch.
    EXPECT_EQ(pool.copyCount(), 4u);
    EXPECT_EQ(pool.actives.size(), 4u);
    EXPECT_EQ(pool.actives.back(), fourth);
    EXPECT_EQ(Counting(fourth).creates, 1);
    EXPECT_EQ(Counting(fourth).leaves, 1);
}

TEST_F(PoolTest, ADryStaticPoolTakesAgainItsOldestHandedOutCopyWithoutTheReturnPath) {
    recipe.poolType = PoolType::Static;
    Pool& pool = MakePool();
    const std::vector<StandardPoolable*> made = Queue(pool);
    int returnEvents = 0;
    for (StandardPoolable* p : made) p->PoolReturnEvent.Subscribe([&] { ++returnEvents; });
    for (int i = 0; i < 3; ++i) pool.Request();
    GameObject& elsewhere = world->CreateObject("Elsewhere");
    made[0]->transform().SetParent(&elsewhere.transform());
    // Moved away from both its parent and the template's position, so that a reset on reuse would
    // show in the checks at the end.
    made[0]->transform().SetPosition({7, 0, 7});

    StandardPoolable* fourth = pool.Request();
    EXPECT_EQ(fourth, made[0]);
    EXPECT_EQ(pool.copyCount(), 3u);
    // made[0] was at the front as the oldest, and being taken again puts it at the back. The next
    // dry request would therefore take made[1].
    EXPECT_EQ(pool.actives, (std::vector<StandardPoolable*>{made[1], made[2], made[0]}));
    EXPECT_TRUE(pool.queue().empty());
    CountingPoolable& c = Counting(fourth);
    EXPECT_EQ(c.returns, 0);
    EXPECT_EQ(returnEvents, 0);
    // The first request and this one each ran the leave hook, with no return in between. Code that
    // resets a copy only in its return hook would be skipped on this path.
    EXPECT_EQ(c.leaves, 2) << "it leaves again while out";
    EXPECT_FALSE(fourth->insidePool);
    EXPECT_TRUE(fourth->gameObject().activeInHierarchy());
    EXPECT_EQ(fourth->transform().parent(), &elsewhere.transform()) << "it stays where it is";
    EXPECT_EQ(fourth->transform().position(), glm::vec3(7, 0, 7));
}

TEST_F(PoolTest, ReturnedCopiesAreHandedOutAgainFirstInFirstOut) {
    recipe.startingPoolSize = 2;
    Pool& pool = MakePool();
    StandardPoolable* a = pool.Request();
    StandardPoolable* b = pool.Request();
    a->Dispose();
    b->Dispose();
    // Both copies were out, so the queue holds just the returned ones, in the order of their
    // disposal.
    EXPECT_EQ(Queue(pool), (std::vector<StandardPoolable*>{a, b}));
    EXPECT_EQ(pool.Request(), a);
    EXPECT_EQ(pool.Request(), b);
    EXPECT_EQ(Counting(a).leaves, 2);
    EXPECT_EQ(Counting(a).returns, 1);
}

TEST_F(PoolTest, ACopyMovedAwayComesBackBelowThePoolParentInactiveAndOnlyOnceWhenDisposedTwice) {
    Pool& pool = MakePool();
    StandardPoolable* p = pool.Request();
    int returnEvents = 0;
    p->PoolReturnEvent.Subscribe([&] { ++returnEvents; });
    GameObject& hand = world->CreateObject("Hand");
    hand.transform().localPosition = {0, 5, 0};
    // With false the local position (1, 2, 3) is kept under the new parent, so the copy stands at
    // (0, 5, 0) + (1, 2, 3) = (1, 7, 3) in the world.
    p->transform().SetParent(&hand.transform(), false);

    p->Dispose();
    // The copy is already inside its pool, so this call must not queue it again. A second entry
    // would hand the same copy to two callers.
    p->Dispose();
    EXPECT_EQ(p->transform().parent(), &pool.poolableParent->transform());
    EXPECT_EQ(p->transform().position(), glm::vec3(1, 7, 3)) << "it goes back where it stood";
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->insidePool);
    EXPECT_EQ(returnEvents, 1);
    EXPECT_EQ(Counting(p).returns, 1);
    EXPECT_EQ(pool.queue().size(), 3u);
    EXPECT_TRUE(pool.actives.empty());
}

TEST_F(PoolTest, ReclaimAllTakesBackEveryHandedOutCopyOldestFirst) {
    Pool& pool = MakePool();
    StandardPoolable* a = pool.Request();
    StandardPoolable* b = pool.Request();
    pool.ReclaimAll();
    EXPECT_TRUE(pool.actives.empty());
    const std::vector<StandardPoolable*> queue = Queue(pool);
    ASSERT_EQ(queue.size(), 3u);
    // The third copy never left and stays at the front; a and b line up behind it.
    EXPECT_EQ(queue[1], a);
    EXPECT_EQ(queue[2], b);
}

TEST_F(PoolTest, ADisposedObjectThatNoPoolMadeIsDestroyedAtTheEndOfTheFrame) {
    GameObject& placed = world->CreateObject("PlacedCoin");
    auto* p = placed.AddComponent<CountingPoolable>();
    EXPECT_EQ(p->GetPool(), nullptr);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> ref = &placed;
    p->Dispose();
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    world->Step(0.016f);
    EXPECT_FALSE(ref);
}

TEST_F(PoolTest, ACopyThatGivesItselfBackWhileLeavingIsNotListedAsOut) {
    recipe.startingPoolSize = 1;
    // Set on the template before the pool is built, so the copy made from it has the flag as well.
    Counting(prefab->GetComponent<StandardPoolable>()).disposeOnLeave = true;
    Pool& pool = MakePool();
    StandardPoolable* p = pool.Request();
    // Dispose ran inside the leave hook, while Request was still at work. Request still returns
    // the copy, but listing it as active would leave it in both lists.
    EXPECT_TRUE(p->insidePool);
    EXPECT_TRUE(pool.actives.empty());
    EXPECT_EQ(Queue(pool), std::vector<StandardPoolable*>{p});
}

TEST_F(PoolTest, AStaticPoolWithNoCopyHandsOutNothing) {
    recipe.poolType = PoolType::Static;
    recipe.startingPoolSize = 0;
    // There is neither a queued copy nor one handed out that could be taken again, and a static
    // pool does not grow.
    EXPECT_EQ(MakePool().Request(), nullptr);
}

TEST_F(PoolTest, ADryPoolTellsTheLogItsParentAndType) {
    std::vector<std::string> lines;
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    recipe.startingPoolSize = 1;
    recipe.poolType = PoolType::Dynamic;
    Pool& pool = MakePool();
    pool.Request();
    EXPECT_TRUE(lines.empty());
    pool.Request();
    // The sink writes to a local vector, so the former one has to be back in place before the test
    // ends.
    Logger::SetSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"No more inactive objects inside pool with parent: Spark_Parent. Pool type: Dynamic"});
}

TEST_F(PoolTest, DestroyedCopiesLeaveTheirPoolAndAPoolThatGoesFirstLeavesItsCopiesWithoutOne) {
    Pool& pool = MakePool();
    StandardPoolable* inside = Queue(pool)[0];
    world->Destroy(inside->gameObject()); // against the rule, but it must not leave a dangling copy
    world->Step(0.016f);
    // The destroyed copy was still queued; if it stayed there, a later request would hand out a
    // dead pointer.
    EXPECT_EQ(pool.copyCount(), 2u);
    // Two copies remain, so four requests use both of them and make two more.
    for (int i = 0; i < 4; ++i) ASSERT_NE(pool.Request(), nullptr);
    EXPECT_EQ(pool.copyCount(), 4u);

    // A copy carried off below another object outlives the manager's object.
    StandardPoolable* carried = pool.actives.front();
    GameObject& hand = world->CreateObject("Hand");
    // The pool's parent sits below "Pools", so copies left there go down with it. Moving this one
    // under "Hand" takes it out of that tree.
    carried->transform().SetParent(&hand.transform());
    Ref<GameObject> carriedObject = &carried->gameObject();
    world->Destroy(*world->Find("Pools"));
    world->Step(0.016f);
    ASSERT_TRUE(carriedObject);
    EXPECT_EQ(carried->GetPool(), nullptr);
    // With its pool gone, the copy is treated like an object no pool ever made: disposing of it
    // destroys it at the end of the frame.
    carried->Dispose();
    world->Step(0.016f);
    EXPECT_FALSE(carriedObject);
}

} // namespace
} // namespace br::game::test
