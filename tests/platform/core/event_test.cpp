/*
 * Checks whom an event calls, and in what order, when subscribers come, go or are destroyed. The
 * fixture owns a world, an event and a log; its listeners write their name and the raised value to
 * the log, and the tests compare the log with the expected calls. A listener can also change the
 * event's subscriptions from inside a call.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

namespace br {
namespace {

// Set log and event before the first call, as both are used without a check; Make does so.
struct Listener : Behaviour {
    BR_COMPONENT(Listener)
public:
    std::vector<std::string>* log = nullptr;
    Event<int>* event = nullptr;
    Listener* victim = nullptr;
    bool addLate = false;
    void OnValue(int v) {
        log->push_back(gameObject().name + std::to_string(v));
        if (victim) event->Unsubscribe(victim, &Listener::OnValue);
        if (addLate) {
            // Cleared first, so the second method is subscribed only once however often the event
            // is raised.
            addLate = false;
            event->Subscribe(this, &Listener::OnOther);
        }
    }
    void OnOther(int v) { log->push_back(gameObject().name + "-other" + std::to_string(v)); }
};

struct EventTest : ::testing::Test {
    World w;
    Event<int> event;
    std::vector<std::string> log;
    Listener* Make(const char* name) {
        auto* l = w.CreateObject(name).AddComponent<Listener>();
        l->log = &log;
        l->event = &event;
        return l;
    }
};

TEST_F(EventTest, CallsSubscribersInSubscriptionOrder) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Subscribe(b, &Listener::OnValue);
    event.Subscribe(a, &Listener::OnValue);
    event.Subscribe(a, &Listener::OnOther);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "a-other1"}));
}

TEST_F(EventTest, ARaiseCallsExactlyTheSubscribersPresentWhenItBegan) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    a->victim = b;    // a unsubscribes b during the raise: b was present, so it is still called
    a->addLate = true; // a subscribes a new method: first called next raise
    event.Subscribe(a, &Listener::OnValue);
    event.Subscribe(b, &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
    log.clear();
    // By now b is unsubscribed and OnOther subscribed, so the second raise shows the changes made
    // during the first.
    a->victim = nullptr;
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "a-other2"}));
}

TEST_F(EventTest, UnsubscribeNamesSubscriberAndMethod) {
    Listener* a = Make("a");
    event.Subscribe(a, &Listener::OnValue);
    event.Subscribe(a, &Listener::OnOther);
    event.Unsubscribe(a, &Listener::OnValue);
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a-other3"}));
}

TEST_F(EventTest, ADestroyedSubscriberIsNeverCalled) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Subscribe(a, &Listener::OnValue);
    event.Subscribe(b, &Listener::OnValue);
    w.Destroy(a->gameObject());
    // Destruction is carried out at the end of a frame, so one step is needed before the raise.
    w.Step(test::kDt);
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"b4"}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST_F(EventTest, FreeCallbacksUnsubscribeByToken) {
    int calls = 0;
    // A lambda has no owner or method to name, so the returned token is the only handle for
    // removing it.
    auto token = event.Subscribe([&](int) { ++calls; });
    event.Raise(0);
    event.Unsubscribe(token);
    event.Raise(0);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace br
