#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::SubscriptionId;

TEST(Event, RunsHandlersInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    EXPECT_FALSE(e.HasSubscribers());
    e.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    e += [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); };
    EXPECT_TRUE(e.HasSubscribers());
    e.Invoke(1, "x");
    e(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
    EXPECT_EQ(e.Subscribe(nullptr), 0u);
    EXPECT_FALSE(e.Unsubscribe(12345));
}

TEST(Event, HandlerRemovedBeforeItsTurnDoesNotRun) {
    Event<> e;
    std::vector<int> calls;
    SubscriptionId third = 0;
    std::vector<bool> removed;
    e.Subscribe([&] {
        calls.push_back(1);
        removed.push_back(e.Unsubscribe(third));
    });
    e.Subscribe([&] { calls.push_back(2); });
    third = e.Subscribe([&] { calls.push_back(3); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(removed, (std::vector<bool>{true, false}));
    EXPECT_EQ(e.SubscriberCount(), 2u);
}

TEST(Event, HandlerCanRemoveItselfWhileRunning) {
    Event<> e;
    int runs = 0;
    auto self = std::make_shared<SubscriptionId>(0);
    const std::string captured(100, 'x');  // heap state the running handler still reads
    *self = e.Subscribe([&e, self, captured, &runs] {
        e.Unsubscribe(*self);
        runs += static_cast<int>(captured.size());
    });
    int others = 0;
    e.Subscribe([&] { ++others; });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(runs, 100);
    EXPECT_EQ(others, 2);
}

TEST(Event, HandlerAddedDuringDispatchWaitsForTheNextInvoke) {
    Event<> e;
    std::vector<int> calls;
    bool added = false;
    e.Subscribe([&] {
        calls.push_back(1);
        if (!added) {
            added = true;
            e.Subscribe([&] { calls.push_back(2); });
        }
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

TEST(Event, ClearAndNestedInvokeDuringDispatch) {
    Event<int> e;
    std::vector<int> calls;
    e.Subscribe([&](int depth) {
        calls.push_back(10 + depth);
        if (depth == 0) e.Invoke(1);  // re-entrant dispatch
        else e.Clear();
    });
    e.Subscribe([&](int depth) { calls.push_back(20 + depth); });
    e.Invoke(0);
    // The nested call ran the first handler, which cleared the list: neither
    // dispatch runs the second one.
    EXPECT_EQ(calls, (std::vector<int>{10, 11}));
    EXPECT_FALSE(e.HasSubscribers());
    e.Invoke(0);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
