#include "CoreTestSupport.h"

#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

namespace br {
namespace {

using test::Journal;
using test::kDt;
using test::Linker;
using test::Recorder;

struct Killer : Behaviour {
    BR_COMPONENT(Killer)
public:
    Ref<GameObject> victim;
    bool foundAfterDestroy = false;
    void OnUpdate() override {
        if (!victim) return;
        world().Destroy(*victim);
        foundAfterDestroy = world().Find("a") != nullptr && victim;
    }
};

struct Seeker : Behaviour {
    BR_COMPONENT(Seeker)
public:
    bool sawChild = false;
    void OnCreate() override { sawChild = GetComponentInChildren<Recorder>(true) != nullptr; }
};

struct Spawner : Behaviour {
    BR_COMPONENT(Spawner)
public:
    Recorder* spawned = nullptr;
    void OnUpdate() override {
        if (!spawned) spawned = world().CreateObject("spawned").AddComponent<Recorder>();
    }
};

/// Overrides only the late hook: its frame step is the base's.
struct LateOnly : Behaviour {
    BR_COMPONENT(LateOnly)
public:
    int lateUpdates = 0;
    void OnLateUpdate() override { ++lateUpdates; }
};

/// Overrides only the frame step.
struct StepOnly : Behaviour {
    BR_COMPONENT(StepOnly)
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

/// A LateOnly that steps too: the world learns classes, not base classes, leave hooks alone.
struct LateAndStep : LateOnly {
    BR_COMPONENT(LateAndStep)
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        TypeRegistry::Get().Register<Linker>();
    }
};

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstFrameStep) {
    World w;
    auto* r = w.CreateObject("a").AddComponent<Recorder>();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:create", "a:enable"}));
    w.Step(kDt);
    w.Step(kDt);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(Journal()[2], "a:start");
    EXPECT_EQ(Journal()[3], "a:update");
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationDoesNotStartAgain) {
    World w;
    GameObject& g = w.CreateObject("a");
    auto* r = g.AddComponent<Recorder>();
    w.Step(kDt);
    g.SetActive(false);
    w.Step(kDt);
    EXPECT_EQ(r->updates, 1);
    g.SetActive(true);
    w.Step(kDt);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->creates, 1);
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a:disable"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a:enable"), 2);
}

TEST_F(Lifecycle, AnObjectCreatedInactiveIsCreatedOnItsFirstActivation) {
    World w;
    GameObject& parent = w.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = w.CreateObject("child", &parent.transform());
    auto* r = child.AddComponent<Recorder>();
    w.Step(kDt);
    EXPECT_EQ(r->creates, 0);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(r->creates, 1);
    w.Step(kDt);
    EXPECT_EQ(r->starts, 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    World w;
    GameObject& a = w.CreateObject("a");
    GameObject& child = w.CreateObject("child", &a.transform());
    child.AddComponent<Recorder>();
    Ref<GameObject> refA(a), refChild(child);

    auto* k = w.CreateObject("killer").AddComponent<Killer>();
    k->victim = &a;
    w.Step(kDt);
    EXPECT_TRUE(k->foundAfterDestroy);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(w.Find("a"), nullptr);
    EXPECT_EQ(Journal().back(), "child:destroy");
}

TEST_F(Lifecycle, AChildMovedOutOfADestroyedTreeSurvivesAndCanBeDestroyedLater) {
    World w;
    GameObject& doomed = w.CreateObject("doomed");
    GameObject& rescued = w.CreateObject("rescued", &doomed.transform());
    auto* r = rescued.AddComponent<Recorder>();
    w.Destroy(doomed);
    rescued.transform().SetParent(nullptr); // handed back to a pool, say, before the frame ends
    w.Step(kDt);
    ASSERT_EQ(w.Find("doomed"), nullptr);
    ASSERT_EQ(w.Find("rescued"), &rescued);
    EXPECT_FALSE(rescued.destroyQueued());
    w.Step(kDt);
    EXPECT_EQ(r->starts, 1);
    w.Destroy(rescued);
    w.Step(kDt);
    EXPECT_EQ(w.Find("rescued"), nullptr);
}

TEST_F(Lifecycle, ComponentLookupsRespectActiveStateUnlessAskedToIncludeInactive) {
    World w;
    GameObject& root = w.CreateObject("root");
    GameObject& mid = w.CreateObject("mid", &root.transform());
    GameObject& leaf = w.CreateObject("leaf", &mid.transform());
    auto* r = leaf.AddComponent<Recorder>();
    auto* l = root.AddComponent<Linker>();

    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), r);
    EXPECT_EQ(leaf.GetComponentInParent<Linker>(), l);
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);

    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(leaf.GetComponentInParent<Linker>(), l); // root itself is active
    root.SetActive(false);
    EXPECT_EQ(leaf.GetComponentInParent<Linker>(), nullptr);
    EXPECT_EQ(leaf.GetComponentInParent<Linker>(true), l);
}

TEST_F(Lifecycle, InstantiateCopiesDeeplyAndRepointsInternalReferences) {
    World assets(World::Kind::Assets);
    GameObject& tpl = assets.CreateObject("unit");
    GameObject& body = assets.CreateObject("body", &tpl.transform());
    body.transform().localPosition = {0, 1, 0};
    body.SetLayer(9);
    auto* rec = body.AddComponent<Recorder>();
    GameObject& outside = assets.CreateObject("outside");
    auto* link = tpl.AddComponent<Linker>();
    link->target = &body;
    link->recorder = rec;
    link->list = {Ref<GameObject>(body), Ref<GameObject>(outside)};
    EXPECT_EQ(rec->creates, 0); // templates never run hooks

    World w;
    GameObject& a = w.Instantiate(tpl, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& b = w.Instantiate(tpl, {-5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* la = a.GetComponent<Linker>();
    auto* lb = b.GetComponent<Linker>();
    GameObject* bodyA = &a.transform().Find("body")->gameObject();
    EXPECT_EQ(la->target.get(), bodyA);
    EXPECT_EQ(la->recorder.get(), bodyA->GetComponent<Recorder>());
    EXPECT_EQ(la->list[0].get(), bodyA);
    EXPECT_EQ(la->list[1].get(), &outside); // references outside the copy are kept
    EXPECT_NE(lb->target.get(), bodyA);
    EXPECT_EQ(bodyA->layer(), 9);
    EXPECT_FLOAT_EQ(bodyA->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(bodyA->transform().position().y, 1.0f);
    // Creation hooks ran inside the call, once per copy.
    EXPECT_EQ(bodyA->GetComponent<Recorder>()->creates, 1);
    EXPECT_EQ(rec->creates, 0);
}

TEST_F(Lifecycle, CreationHooksOfACopySeeTheWholeTree) {
    World assets(World::Kind::Assets);
    GameObject& tpl = assets.CreateObject("t");
    tpl.AddComponent<Seeker>();
    assets.CreateObject("c", &tpl.transform()).AddComponent<Recorder>();
    World w;
    EXPECT_TRUE(w.Instantiate(tpl).GetComponent<Seeker>()->sawChild);
}

TEST_F(Lifecycle, RefsReadEmptyAfterDestructionEvenWhenSlotsAreReused) {
    World w;
    Ref<GameObject> old(w.CreateObject("old"));
    w.Destroy(*old);
    w.Step(kDt);
    for (int i = 0; i < 10; ++i) w.CreateObject("new");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStepStartNextFrame) {
    World w;
    auto* s = w.CreateObject("spawner").AddComponent<Spawner>();
    w.Step(kDt);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->creates, 1);
    EXPECT_EQ(s->spawned->updates, 0);
    w.Step(kDt);
    EXPECT_EQ(s->spawned->starts, 1);
    EXPECT_EQ(s->spawned->updates, 1);
}

// The world stops calling an update hook a class leaves to the base: the other hook, and every
// hook of the components that move into a destroyed one's place in the update order, still run.
TEST_F(Lifecycle, HooksLeftToTheBaseAreSkippedWithoutSkippingAnyOther) {
    World w;
    GameObject& doomed = w.CreateObject("doomed");
    doomed.AddComponent<StepOnly>();
    doomed.AddComponent<LateOnly>();
    auto* late = w.CreateObject("late").AddComponent<LateOnly>();
    auto* step = w.CreateObject("step").AddComponent<StepOnly>();
    auto* both = w.CreateObject("both").AddComponent<Recorder>();
    w.Step(kDt);
    w.Step(kDt);
    w.Destroy(doomed); // the others move up two places when the frame ends
    w.Step(kDt);
    auto* stepAfter = w.CreateObject("stepAfter").AddComponent<StepOnly>();
    auto* lateAfter = w.CreateObject("lateAfter").AddComponent<LateOnly>();
    for (int i = 0; i < 3; ++i) w.Step(kDt);
    EXPECT_EQ(late->lateUpdates, 6);
    EXPECT_EQ(step->updates, 6);
    EXPECT_EQ(both->updates, 6);
    EXPECT_EQ(both->lateUpdates, 6);
    // Created after the move, in the places the skipped hooks' marks were left in.
    EXPECT_EQ(lateAfter->lateUpdates, 3);
    EXPECT_EQ(stepAfter->updates, 3);
}

// The frame walks only the components that still use a hook; after some drop out of it, one is
// destroyed and another joins, the rest keep creation order in both hooks.
TEST_F(Lifecycle, UpdatesKeepCreationOrderAsHooksDropOutAndComponentsComeAndGo) {
    World w;
    w.CreateObject("a").AddComponent<Recorder>();
    w.CreateObject("lateOnly").AddComponent<LateOnly>();
    GameObject& doomed = w.CreateObject("doomed");
    doomed.AddComponent<Recorder>();
    w.CreateObject("stepOnly").AddComponent<StepOnly>();
    w.CreateObject("d").AddComponent<Recorder>();
    w.Step(kDt);
    w.Step(kDt);
    w.Destroy(doomed);
    w.Step(kDt);
    w.CreateObject("e").AddComponent<Recorder>();
    w.Step(kDt);
    Journal().clear();
    w.Step(kDt);
    const std::vector<std::string> expected = {"a:update", "d:update", "e:update", "a:late", "d:late", "e:late"};
    EXPECT_EQ(Journal(), expected);
}

// Once one LateOnly is known to leave its frame step to the base, no LateOnly is asked for it,
// those made before it was known included (one parked inactive, as a pool keeps its copies); its
// late hook still runs in every one, and a class derived from it that does step is still called.
TEST_F(Lifecycle, AClassKnownToLeaveAHookAloneLeavesItAloneInEveryInstanceButNotInItsSubclasses) {
    World w;
    w.CreateObject("first").AddComponent<LateOnly>();
    GameObject& parked = w.CreateObject("parked");
    auto* early = parked.AddComponent<LateOnly>();
    auto* derivedEarly = w.CreateObject("derivedEarly").AddComponent<LateAndStep>();
    parked.SetActive(false);
    w.Step(kDt);
    parked.SetActive(true);
    auto* later = w.CreateObject("later").AddComponent<LateOnly>();
    auto* derivedLater = w.CreateObject("derivedLater").AddComponent<LateAndStep>();
    for (int i = 0; i < 3; ++i) w.Step(kDt);
    EXPECT_EQ(early->lateUpdates, 3);
    EXPECT_EQ(later->lateUpdates, 3);
    EXPECT_EQ(derivedEarly->updates, 4);
    EXPECT_EQ(derivedEarly->lateUpdates, 4);
    EXPECT_EQ(derivedLater->updates, 3);
    EXPECT_EQ(derivedLater->lateUpdates, 3);
}

TEST_F(Lifecycle, DestroyingAWorldRunsDestroyHooksAndReleasesEveryObject) {
    const std::size_t before = Object::LiveCount();
    {
        World w;
        w.CreateObject("a").AddComponent<Recorder>();
        w.CreateObject("b", &w.Find("a")->transform()).AddComponent<Recorder>();
    }
    EXPECT_EQ(Object::LiveCount(), before);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "b:destroy"), Journal().end());
}

} // namespace
} // namespace br
