/*
 * Checks how an event calls its handlers, above all when a handler changes the subscription list
 * during dispatch. Plain subscriptions last until they are removed by id or cleared. Owned ones
 * also end when their component is destroyed or, if so chosen, disabled. The event does this
 * through hooks left on the owner, so either side may go away first. The owner tests tick the
 * engine because destruction takes effect at the end of a frame.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Scene.h"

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
    // An empty handler is not stored and yields id 0, so 0 never stands for a live subscription
    // here. Removing an unknown id just returns false.
    EXPECT_EQ(e.Subscribe(nullptr), 0u);
    EXPECT_FALSE(e.Unsubscribe(12345));
}

TEST(Event, HandlerRemovedBeforeItsTurnDoesNotRun) {
    Event<> e;
    std::vector<int> calls;
    // The first handler captures this by reference because the id exists only after the third
    // Subscribe below. By the time Invoke runs it, the value is filled in.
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
    // The first dispatch really removes the third handler. The second finds the id already gone
    // and gets false.
    EXPECT_EQ(removed, (std::vector<bool>{true, false}));
    EXPECT_EQ(e.SubscriberCount(), 2u);
}

TEST(Event, HandlerCanRemoveItselfWhileRunning) {
    Event<> e;
    int runs = 0;
    // The id is known only once Subscribe returns, after the lambda has been made. Handler and
    // test therefore share one heap slot that is filled in afterwards.
    auto self = std::make_shared<SubscriptionId>(0);
    const std::string captured(100, 'x');  // heap state the running handler still reads
    *self = e.Subscribe([&e, self, captured, &runs] {
        // After this call the handler is off the list but still running, and the next line reads
        // its captured string. The event must keep the closure alive until it returns.
        e.Unsubscribe(*self);
        runs += static_cast<int>(captured.size());
    });
    int others = 0;
    e.Subscribe([&] { ++others; });
    e.Invoke();
    e.Invoke();
    // One run adds the string's 100 characters, so 100 after two dispatches means exactly one run.
    // The neighbour's count of 2 shows that the removal made no one miss a turn.
    EXPECT_EQ(runs, 100);
    EXPECT_EQ(others, 2);
}

TEST(Event, HandlerAddedDuringDispatchWaitsForTheNextInvoke) {
    Event<> e;
    std::vector<int> calls;
    bool added = false;
    e.Subscribe([&] {
        calls.push_back(1);
        // Without this flag every dispatch would add one more handler and the expected lists would
        // not hold.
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
        // Invoke(0) records 10 and dispatches again with depth 1. That inner call records 11 and
        // clears the list while both dispatches are still under way.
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

// ---- subscriptions bound to an owner ------------------------------------------------

// A listener that reads its own state in the handler, so a call after its
// death shows up under the address sanitizer.
struct Listener : engine::Component {
    std::vector<int> heard;
    void Hear(int n) { heard.push_back(n); }
};

class OwnedSubscriptionTest : public ::testing::Test {
protected:
    // The component belongs to its game object, so the returned pointer is good only until that
    // object is destroyed.
    Listener* Make(const char* name) { return engine::GameObject::Create(name)->AddComponent<Listener>(); }
    engine::Engine engine{{.virtualClock = true}};
};

TEST_F(OwnedSubscriptionTest, EndsWhenTheOwnerIsDestroyedOrDisabledAsChosen) {
    Event<int> e;
    auto* kept = Make("kept");
    auto* untilDestroyed = Make("untilDestroyed");
    auto* untilDisabled = Make("untilDisabled");
    engine.Tick(0);
    e.Subscribe(*kept, [kept](int n) { kept->Hear(n); });
    e.Subscribe(*untilDestroyed, [untilDestroyed](int n) { untilDestroyed->Hear(n); });
    // Without the last argument a subscription lasts until the owner is destroyed. This one
    // already ends when the owner is disabled.
    e.Subscribe(*untilDisabled, [untilDisabled](int n) { untilDisabled->Hear(n); }, engine::Until::Disabled);
    e.Invoke(1);

    untilDestroyed->gameObject().SetActive(false);  // a disabled owner still hears
    untilDisabled->gameObject().SetActive(false);
    untilDisabled->gameObject().SetActive(true);  // and coming back does not subscribe again
    e.Invoke(2);
    // The lists are read before the objects are destroyed, because they live inside the
    // components.
    EXPECT_EQ(untilDestroyed->heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(untilDisabled->heard, (std::vector<int>{1}));

    engine::GameObject::Destroy(&untilDestroyed->gameObject());
    engine::GameObject::Destroy(&untilDisabled->gameObject());
    // Destroy only marks the objects, and this frame's end removes them. From here on the two
    // pointers must not be used, and only kept is still subscribed.
    engine.Tick(0);
    EXPECT_EQ(e.SubscriberCount(), 1u);
    e.Invoke(3);
    EXPECT_EQ(kept->heard, (std::vector<int>{1, 2, 3}));
}

TEST_F(OwnedSubscriptionTest, AHandlerMayEndItsOwnAndOthersSubscriptionsDuringDispatch) {
    Event<int> e;
    auto* first = Make("first");
    auto* second = Make("second");
    auto* third = Make("third");
    engine.Tick(0);
    auto own = std::make_shared<SubscriptionId>(0);
    *own = e.Subscribe(*first, [&e, own, first](int n) {
        e.Unsubscribe(*own);
        first->Hear(n);
    });
    // switching the third's object off ends its subscription before its turn
    e.Subscribe(*second, [second, third](int n) {
        second->Hear(n);
        third->gameObject().SetActive(false);
    });
    e.Subscribe(*third, [third](int n) { third->Hear(n); }, engine::Until::Disabled);
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(first->heard, (std::vector<int>{1}));
    EXPECT_EQ(second->heard, (std::vector<int>{1, 2}));
    EXPECT_TRUE(third->heard.empty());
    // The first handler removed itself and the third lost its place when its object was switched
    // off, so only the second remains.
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST_F(OwnedSubscriptionTest, SceneNotificationsEndWithTheSceneThatListens) {
    // Scene registrations and the sceneLoaded event are static and shared by all tests in the
    // process, so the test starts and ends with a clear.
    engine::SceneManager::Clear(true);
    std::vector<std::string> loads;
    engine::SceneManager::Register("Listening", [&loads](engine::SceneData& scene) {
        // CreateIn puts the owner into the scene being built, which ties the subscription's life
        // to that scene.
        auto* owner = engine::GameObject::CreateIn(scene, "owner")->AddComponent<Listener>();
        engine::SceneManager::sceneLoaded.Subscribe(*owner, [&loads, owner](engine::Scene s, engine::LoadSceneMode) {
            owner->Hear(1);
            loads.push_back(s.name());
        });
    });
    engine::SceneManager::Register("Other", [](engine::SceneData& scene) { engine::GameObject::CreateIn(scene, "x"); });
    engine::SceneManager::LoadScene("Listening");
    engine.Tick(0);
    engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Additive);
    engine.Tick(0);
    EXPECT_EQ(loads, (std::vector<std::string>{"Listening", "Other"})) << "a scene hears its own load too";
    engine::SceneManager::LoadScene("Other");  // a single load unloads the listener first
    engine.Tick(0);
    // The second load of Other adds no entry because its listener went with the old scene before
    // the notification was sent.
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_FALSE(engine::SceneManager::sceneLoaded.HasSubscribers());
    engine::SceneManager::Clear(true);
}

TEST_F(OwnedSubscriptionTest, UnsubscribingTakesTheHookBackAndAnEventMayDieFirst) {
    auto* owner = Make("owner");
    engine.Tick(0);
    {
        // The event dies at the end of this block while its subscription is still in place, which
        // leaves a hook on the owner that refers to nothing.
        Event<> shortLived;
        shortLived.Subscribe(*owner, [owner] { owner->Hear(0); });
    }
    Event<> e;
    // Unsubscribing by id must also take the hook off the owner, or hooks would pile up on a
    // long-lived component.
    const auto id = e.Subscribe(*owner, [owner] { owner->Hear(1); });
    EXPECT_TRUE(e.Unsubscribe(id));
    EXPECT_EQ(engine::detail::HooksOf(*owner)->size(), 1u) << "only the dead event's hook is left";
    // No expectation follows. The test passes if the leftover hook can run without touching the
    // dead event.
    engine::GameObject::Destroy(&owner->gameObject());
    engine.Tick(0);  // its hooks run against an event that is gone
}

}  // namespace
