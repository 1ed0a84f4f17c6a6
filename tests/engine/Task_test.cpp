/*
 * Covers coroutine tasks from start to end: delays, ownership by components, combined waits,
 * cancellation, errors and work posted from another thread. Spawn runs a task until its first
 * wait, and the engine's virtual clock then resumes it, so no test sleeps in real time. Spawned
 * lambdas take their state as parameters, because the closure is a temporary that is gone before
 * the task resumes.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

#include <thread>

using namespace engine;

namespace {

class TaskTest : public ::testing::Test {
protected:
    Engine engine{{.virtualClock = true}};
};

struct Holder : Component {
    int* resumed = nullptr;
    // A member coroutine keeps only the raw this pointer in its frame, so the component has to
    // outlive it or the task must be dropped with the component.
    Task<void> Wait(double seconds) {
        co_await Delay(seconds);
        ++*resumed;  // touches the component: must never run after it is gone
    }
};

TEST_F(TaskTest, DelaysResumeInDueOrderOnTheVirtualClock) {
    std::vector<std::string> order;
    auto after = [&](double s, std::string name) -> Task<void> {
        co_await Delay(s);
        // Adding 0.5 rounds to whole milliseconds, so 0.25 s is written as 250 despite small
        // floating-point errors.
        order.push_back(name + "@" + std::to_string(static_cast<int>(Time::time * 1000 + 0.5)));
    };
    Spawn(after(0.5, "b"));
    Spawn(after(0.25, "a"));
    Spawn(after(0.5, "c"));
    engine.Advance(0.3);
    // The task sees its own due time, 250, and not the 300 that Advance was heading for.
    EXPECT_EQ(order, (std::vector<std::string>{"a@250"}));
    engine.Advance(0.2);
    // Both are due at 500 ms, and the tie goes to the one spawned first.
    EXPECT_EQ(order, (std::vector<std::string>{"a@250", "b@500", "c@500"}));
}

TEST_F(TaskTest, OwnedTaskNeverResumesIntoADestroyedObject) {
    int resumed = 0;
    auto* go = GameObject::Create("holder");
    auto* holder = go->AddComponent<Holder>();
    holder->resumed = &resumed;
    auto ref = holder->RunTask(holder->Wait(1.0));
    engine.Advance(0.5);
    GameObject::Destroy(go);
    engine.Advance(1.0);
    EXPECT_EQ(resumed, 0);
    // The handle counts as done even though the body never got past its delay, so nobody holding
    // it waits forever.
    EXPECT_TRUE(ref.IsDone());
}

TEST_F(TaskTest, RoutineStopsWhenItsObjectIsSwitchedOff) {
    int resumed = 0;
    auto* go = GameObject::Create("holder");
    auto* holder = go->AddComponent<Holder>();
    holder->resumed = &resumed;
    // The same wait is started in both ways. Switching the object off ends the routine but not the
    // task, so the counter reaches 1 and not 2.
    holder->StartRoutine(holder->Wait(1.0));
    holder->RunTask(holder->Wait(1.0));
    go->SetActive(false);
    engine.Advance(1.5);
    EXPECT_EQ(resumed, 1) << "the task runs on, the routine stopped";
}

TEST_F(TaskTest, WhenAnyOfADelayAndACompletionSource) {
    struct Case {
        double setAt;  // when the source is set (<0: never)
        std::size_t winner;
        double doneAt;
    };
    // The winner is the position in the WhenAny call: 0 for the delay and 1 for the source.
    for (Case c : {Case{0.2, 1, 0.2}, Case{-1, 0, 1.0}}) {
        CompletionSource<void> signal;
        std::optional<std::size_t> winner;
        double doneAt = -1;
        // The source is passed by value, yet setting the test's copy completes the task's wait, so
        // copies share one state.
        Spawn([](CompletionSource<void> s, std::optional<std::size_t>& w, double& at) -> Task<void> {
            w = co_await WhenAny(Delay(1.0), s.GetTask());
            at = Time::time;
        }(signal, winner, doneAt));
        // The clock runs on from one case to the next, so times are compared relative to this
        // start.
        double start = Time::time;
        if (c.setAt >= 0) {
            engine.Advance(c.setAt);
            signal.TrySetResult();
        }
        engine.Advance(1.2);
        ASSERT_TRUE(winner.has_value());
        EXPECT_EQ(*winner, c.winner);
        EXPECT_NEAR(doneAt - start, c.doneAt, 1e-9);
    }
    // Neither the delay that lost nor the source that was never set may leave a spawned task
    // behind.
    EXPECT_EQ(Scheduler::Get().RootCount(), 0u);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndRethrows) {
    bool finished = false;
    Spawn([](bool& f) -> Task<void> {
        co_await WhenAll(Delay(0.1), Delay(0.3), Delay(0.2));
        f = true;
    }(finished));
    // At 0.25 s two of the three delays are over, and the 0.3 s one still holds the task back.
    engine.Advance(0.25);
    EXPECT_FALSE(finished);
    engine.Advance(0.1);
    EXPECT_TRUE(finished);

    std::string caught;
    Spawn([](std::string& out) -> Task<void> {
        auto failing = []() -> Task<void> {
            co_await Delay(0.1);
            throw std::runtime_error("boom");
        };
        try {
            co_await WhenAll(failing(), Delay(0.2));
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught));
    // 0.3 s takes in both the throw at 0.1 and the other delay at 0.2, so this does not settle
    // whether the error arrives early or after the last task.
    engine.Advance(0.3);
    EXPECT_EQ(caught, "boom");
}

TEST_F(TaskTest, CancelledDelayThrowsIntoTheTask) {
    CancellationSource cts;
    std::string outcome;
    Spawn([](CancellationToken token, std::string& out) -> Task<void> {
        try {
            co_await Delay(3.0, token);
            out = "ran out";
        } catch (const TaskCanceled&) {
            out = "canceled";
        }
    }(cts.Token(), outcome));
    engine.Advance(1.0);
    // No tick follows, so the waiting task has to resume and catch the exception within this call.
    cts.Cancel();
    EXPECT_EQ(outcome, "canceled") << "the wait ends as soon as the source is canceled";
}

TEST_F(TaskTest, EscapingExceptionIsLoggedWithItsOrigin) {
    Log::ClearHistory();
    Spawn([]() -> Task<void> {
        co_await NextFrame();
        // Nothing awaits this task, so the exception has no caller to reach. The label given to
        // Spawn is what identifies it in the log.
        throw std::runtime_error("bad answer");
    }(), "room list refresh");
    engine.Tick(0.016);
    EXPECT_TRUE(Log::Contains("room list refresh"));
    EXPECT_TRUE(Log::Contains("bad answer"));
    engine.Tick(0.016);  // and the loop goes on
}

TEST_F(TaskTest, ValuesFlowThroughAwaitedTasksAndPostedWork) {
    CompletionSource<int> fromThread;
    int result = 0;
    // Awaiting consumes the task, hence the moves. The value 21 goes in and 42 comes out through
    // two nested waits.
    auto doubled = [](Task<int> t) -> Task<int> { co_return 2 * co_await std::move(t); };
    Spawn([](Task<int> t, int& r) -> Task<void> { r = co_await std::move(t); }(doubled(fromThread.GetTask()), result));
    // The worker only queues the lambda. The result is set on the main thread inside RunUntil, and
    // joining first guarantees that the work is already queued by then.
    std::thread worker([&] { PostToMainThread([&] { fromThread.TrySetResult(21); }); });
    worker.join();
    EXPECT_TRUE(engine.RunUntil([&] { return result != 0; }, 5.0));
    EXPECT_EQ(result, 42);
}

TEST_F(TaskTest, WaitUntilPollsEachFrameWithoutMovingTime) {
    bool flag = false, done = false;
    Spawn([](bool& f, bool& d) -> Task<void> {
        co_await WaitUntil([&f] { return f; });
        d = true;
    }(flag, done));
    engine.Tick(0.016);
    EXPECT_FALSE(done);
    flag = true;
    double before = Time::time;
    EXPECT_TRUE(engine.RunUntil([&] { return done; }, 1.0));
    // Exact equality is meant here: polling a condition runs frames but must not advance the
    // virtual clock at all.
    EXPECT_EQ(Time::time, before);
}

}  // namespace
