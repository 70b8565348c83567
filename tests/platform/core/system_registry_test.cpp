#include "platform/core/Logger.h"
#include "platform/core/SystemLookup.h"
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace br {
namespace {

class Member : public Behaviour {
    BR_COMPONENT(Member)
};

using Registry = SystemRegistry<Member>;

struct RegistryScene {
    World world;
    std::vector<Member*> members;

    explicit RegistryScene(int count) {
        for (int i = 0; i < count; ++i) members.push_back(world.CreateObject(std::string(1, char('a' + i))).AddComponent<Member>());
    }
    /// Names in visiting order; `during` runs inside the visit, before each member's name is taken.
    static std::string Visit(Registry& r, const std::function<void(Member&)>& during = {}) {
        std::string seen;
        r.ForEach([&](Member& m) {
            if (during) during(m);
            seen += m.gameObject().name;
        });
        return seen;
    }
};

TEST(SystemRegistry, VisitsInJoinOrderAndALeaverOutsideAVisitLeavesByItsPolicy) {
    struct Case {
        Registry::Leaving leaving;
        const char* afterRemovingB;
    };
    for (const Case& c : {Case{Registry::Leaving::KeepOrder, "acde"}, Case{Registry::Leaving::SwapLast, "aecd"}}) {
        RegistryScene s(5);
        Registry r(0, Registry::Joining::NextVisit, c.leaving);
        for (Member* m : s.members) r.Add(*m);
        EXPECT_EQ(RegistryScene::Visit(r), "abcde");
        EXPECT_TRUE(r.Remove(*s.members[1]));
        EXPECT_FALSE(r.Remove(*s.members[1])) << "not in any more";
        EXPECT_EQ(RegistryScene::Visit(r), c.afterRemovingB);
        EXPECT_EQ(r.size(), 4u);
    }
}

TEST(SystemRegistry, LeavingDuringAVisitSkipsTheLeaverAndKeepsTheOthersInOrder) {
    for (auto leaving : {Registry::Leaving::KeepOrder, Registry::Leaving::SwapLast}) {
        RegistryScene s(4);
        Registry r(0, Registry::Joining::NextVisit, leaving);
        for (Member* m : s.members) r.Add(*m);
        // b takes itself and d out while it is visited.
        const std::string seen = RegistryScene::Visit(r, [&](Member& m) {
            if (&m != s.members[1]) return;
            r.Remove(*s.members[1]);
            r.Remove(*s.members[3]);
            EXPECT_EQ(r.size(), 2u) << "leavers stop counting at once";
        });
        EXPECT_EQ(seen, "abc") << "b is visited as it leaves, d never";
        EXPECT_EQ(RegistryScene::Visit(r), "ac") << "the places close in order after the visit";
    }
}

TEST(SystemRegistry, AMemberAddedDuringAVisitWaitsForTheNextUnlessTheSystemAsksOtherwise) {
    struct Case {
        Registry::Joining joining;
        const char* firstVisit;
    };
    for (const Case& c : {Case{Registry::Joining::NextVisit, "ab"}, Case{Registry::Joining::SameVisit, "abc"}}) {
        RegistryScene s(3);
        Registry r(1, c.joining);
        r.Add(*s.members[0]);
        r.Add(*s.members[1]);
        const std::string seen = RegistryScene::Visit(r, [&](Member& m) {
            if (&m == s.members[0]) r.Add(*s.members[2]); // the list grows past its capacity here
        });
        EXPECT_EQ(seen, c.firstVisit);
        EXPECT_EQ(RegistryScene::Visit(r), "abc");
    }
}

TEST(SystemRegistry, ADestroyedMemberIsSkippedAndNoLongerCounted) {
    RegistryScene s(3);
    Registry r;
    for (Member* m : s.members) r.Add(*m);
    s.world.Destroy(s.members[1]->gameObject());
    s.world.Step(0.0f);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(RegistryScene::Visit(r), "ac");
}

TEST(SystemRegistry, AVisitInsideAVisitDoesNotCloseGapsUnderTheOuterOne) {
    RegistryScene s(4);
    Registry r;
    for (Member* m : s.members) r.Add(*m);
    std::string inner;
    const std::string outer = RegistryScene::Visit(r, [&](Member& m) {
        if (&m != s.members[1]) return;
        r.Remove(*s.members[0]);
        inner = RegistryScene::Visit(r);
    });
    EXPECT_EQ(inner, "bcd");
    EXPECT_EQ(outer, "abcd") << "c and d are still reached once each";
    EXPECT_EQ(RegistryScene::Visit(r), "bcd");
}

// --- Missing systems -------------------------------------------------------------------------------

class ToySystem final : public Service {
public:
    static constexpr const char* kSystemName = "ToySystem";
};

TEST(SystemLookup, AMissingSystemIsReportedWithTheComponentItsObjectAndTheSystemAndGivesNull) {
    std::vector<std::string> lines;
    std::vector<const Object*> contexts;
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel level, const Object* context) {
        EXPECT_EQ(level, LogLevel::Error);
        lines.push_back(m);
        contexts.push_back(context);
    });
    World world;
    Member* m = world.CreateObject("Crate").AddComponent<Member>();
    EXPECT_EQ(FindSystem<ToySystem>(*m), nullptr);
    ToySystem& toy = world.AddService<ToySystem>();
    EXPECT_EQ(FindSystem<ToySystem>(*m), &toy);
    Logger::SetSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"Member on 'Crate' stays inert: its world has no ToySystem"});
    EXPECT_EQ(contexts, std::vector<const Object*>{m});
}

} // namespace
} // namespace br
