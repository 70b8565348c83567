#include "platform/core/World.h"
#include <gtest/gtest.h>
namespace br {
namespace {
struct Counter : Behaviour {
    BR_COMPONENT(Counter)
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
TEST(Smoke, UpdatesRun) {
    World w;
    auto* c = w.CreateObject("a").AddComponent<Counter>();
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_EQ(c->updates, 2);
}
}
}
