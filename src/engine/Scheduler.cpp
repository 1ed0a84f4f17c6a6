/*
 * Runs coroutine tasks and timed callbacks on one thread, frame by frame. A spawned task becomes a
 * root held in a list, and its awaiters park wait nodes in the next-frame, timer or poll queue.
 * RunRoutines and Wake bring a node back through Resume, which checks the root and its owner
 * first, then finishes or destroys the root if that became due. Wake-ups raised while a task is on
 * the stack go to a ready queue, drained once depth is back at zero. Only the posted queue has a
 * mutex; everything else must stay on the main thread.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/MainThread.h"

namespace engine {

// Frame times are sums of steps; a wait due within this much of a frame is due.
constexpr double kDueSlack = 1e-9;

namespace detail {

// A spawned chain of tasks. Frames of the chain carry a pointer to it; it
// outlives them because destroying it destroys them.
struct RootState {
    Task<void> task;
    std::weak_ptr<Lifetime::Token> owner;
    // Tells a root that never had an owner from one whose owner is gone, since the weak pointer is
    // expired in both cases.
    bool owned = false;
    const char* origin = "task";
    // Number of resumes of this root now on the stack. While it is above zero the frames must not
    // be destroyed, so DestroyRoot only sets cancelRequested.
    int running = 0;
    bool cancelRequested = false;
    bool done = false;
    bool failed = false;
};

}  // namespace detail

struct Scheduler::Impl {
    // posted from any thread
    std::mutex postedMutex;
    std::condition_variable postedSignal;
    std::deque<std::function<void()>> posted;

    // Time of the latest timed-call or routine phase, in seconds. Delays count from here, not from
    // a wall clock, so a wait begun late in a frame still measures from that frame's time.
    double now = 0;
    // Shared by timers and timed calls to break ties: entries with the same due time run in the
    // order they were queued.
    std::uint64_t seq = 0;

    struct Timer {
        double due;
        std::uint64_t seq;
        std::shared_ptr<detail::WaitNode> node;
    };
    std::vector<Timer> timers;  // kept sorted by (due, seq)
    std::vector<std::shared_ptr<detail::WaitNode>> nextFrame;
    struct Poll {
        std::function<bool()> predicate;
        std::shared_ptr<detail::WaitNode> node;
    };
    std::vector<Poll> polls;

    // Kept in a list because RunTimedCalls holds a pointer to an entry while it works, and
    // callbacks may add more. Cancelling only sets the flag; entries are erased at the end of
    // RunTimedCalls.
    struct TimedCall {
        TimedCallId id;
        std::weak_ptr<Lifetime::Token> owner;
        bool owned;
        double due;
        double interval;
        std::uint64_t seq;
        std::function<void()> fn;
        std::string name;
        bool canceled = false;
    };
    std::list<TimedCall> timedCalls;
    TimedCallId nextTimedCallId = 1;

    std::list<std::shared_ptr<detail::RootState>> roots;

    // wake-ups that arrived while a task was running on this stack
    std::deque<std::shared_ptr<detail::WaitNode>> ready;
    // How many coroutine resumes are nested on this stack. Above zero, Wake queues instead of
    // resuming, so a task never runs from the middle of another task's wake-up call.
    int depth = 0;

    void Resume(const std::shared_ptr<detail::WaitNode>& node);
    void DrainReady();
    void FinishRoot(detail::RootState* root);
    void DestroyRoot(detail::RootState* root);
    std::shared_ptr<detail::RootState> Find(detail::RootState* root);
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler& Scheduler::Get() {
    static Scheduler scheduler;
    return scheduler;
}

// Compares addresses only and never reads through the argument, so a pointer to a root that has
// already been freed is fine here and gives null.
std::shared_ptr<detail::RootState> Scheduler::Impl::Find(detail::RootState* root) {
    for (auto& r : roots)
        if (r.get() == root) return r;
    return nullptr;
}

// Ends a root whose task ran to completion. An exception left in the promise is logged here, as
// nobody awaits a root. Cancellation is caught ahead of the other kinds and does not count as a
// failure.
void Scheduler::Impl::FinishRoot(detail::RootState* root) {
    auto keep = Find(root);
    if (!keep) return;
    root->done = true;
    auto handle = root->task.Raw();
    if (handle && handle.promise().exception) {
        try {
            std::rethrow_exception(handle.promise().exception);
        } catch (const TaskCanceled&) {
            Log::Debug(std::string("task '") + root->origin + "' ended by cancellation");
        } catch (const std::exception& e) {
            root->failed = true;
            Log::Error(std::string("task '") + root->origin + "' failed: " + e.what());
        } catch (...) {
            root->failed = true;
            Log::Error(std::string("task '") + root->origin + "' failed with an unknown exception");
        }
    }
    // Frees the coroutine frames. The local shared pointer keeps the root state itself alive until
    // the list entry is gone too.
    root->task = Task<void>();
    roots.remove(keep);
}

// Stops a root early, for a cancelled task or an ended owner. A task that cancels itself, or ends
// its own owner, gets here with running above zero; Resume or StartRoot then calls this again
// after the coroutine has suspended.
void Scheduler::Impl::DestroyRoot(detail::RootState* root) {
    auto keep = Find(root);
    if (!keep) return;
    if (root->running > 0) {
        root->cancelRequested = true;  // destroyed once its frames are off the stack
        return;
    }
    root->done = true;
    root->task = Task<void>();  // destroys every frame of the chain
    roots.remove(keep);
}

// The one path by which a parked coroutine continues. A node resumes at most once: a delay that
// was cancelled and then comes due finds woken set and is skipped.
void Scheduler::Impl::Resume(const std::shared_ptr<detail::WaitNode>& node) {
    if (!node->alive || node->woken) return;
    node->woken = true;
    detail::RootState* root = node->root;
    std::shared_ptr<detail::RootState> keep;
    // The shared pointer keeps the root state valid for the bookkeeping after resume(), even if
    // the resumed code removes the root from the list.
    if (root) {
        keep = Find(root);
        if (!keep || root->cancelRequested || root->done) return;
        if (root->owned && root->owner.expired()) {
            DestroyRoot(root);
            return;
        }
        if (auto owner = root->owner.lock(); owner && owner->ended) {
            DestroyRoot(root);
            return;
        }
        ++root->running;
    }
    ++depth;
    node->handle.resume();
    --depth;
    if (root) {
        --root->running;
        // Only the outermost resume of this root may free it. A pending cancel is looked at before
        // completion, so a task that was cancelled and also finished is destroyed without its
        // exception being logged.
        if (root->running == 0) {
            if (root->cancelRequested)
                DestroyRoot(root);
            else if (root->task.IsCompleted())
                FinishRoot(root);
        }
    }
    if (depth == 0) DrainReady();
}

void Scheduler::Impl::DrainReady() {
    while (!ready.empty()) {
        auto node = ready.front();
        // Popped before resuming, because Resume drains this same queue again when it returns to
        // depth zero.
        ready.pop_front();
        Resume(node);
    }
}

// A node may be queued twice before it runs. The second entry does nothing, as Resume sets woken
// on the first.
void detail::Wake(const std::shared_ptr<WaitNode>& node) {
    auto& impl = Scheduler::Get().impl();
    if (!node || !node->alive || node->woken) return;
    if (impl.depth > 0)
        impl.ready.push_back(node);
    else
        impl.Resume(node);
}

// Registers the root and runs its first stretch up to the first wait. The list entry must come
// first, since FinishRoot and DestroyRoot ignore roots they cannot find there.
void detail::StartRoot(const std::shared_ptr<RootState>& root) {
    auto& impl = Scheduler::Get().impl();
    impl.roots.push_back(root);
    auto node = std::make_shared<WaitNode>();
    node->handle = root->task.Raw();
    node->root = root.get();
    root->task.Raw().promise().root = root.get();
    // Spawn runs the task inline, even from inside another task.
    ++impl.depth;
    ++root->running;
    node->woken = true;
    node->handle.resume();
    --root->running;
    --impl.depth;
    if (root->cancelRequested)
        impl.DestroyRoot(root.get());
    else if (root->task.Valid() && root->task.IsCompleted())
        impl.FinishRoot(root.get());
    if (impl.depth == 0) impl.DrainReady();
}

// ---- Lifetime --------------------------------------------------------------

Lifetime::Lifetime() : token_(std::make_shared<Token>()) {}

Lifetime::~Lifetime() { EndLifetime(); }

// Marks the token ended before destroying the roots, so code that runs meanwhile already sees the
// owner as ended. The fresh token lets the same object own new work, while old work stays tied to
// the ended token.
void Lifetime::EndLifetime() {
    if (!token_) return;
    token_->ended = true;
    Scheduler::Get().EndOwner(token_.get());
    token_ = std::make_shared<Token>();
}

// ---- cancellation ------------------------------------------------------------

std::uint64_t CancellationToken::Register(std::function<void()> fn) const {
    if (!state_) return 0;
    // On a token that is already cancelled the callback runs right here, inside Register. The
    // returned 0 means nothing was stored, and Unregister ignores it.
    if (state_->canceled) {
        fn();
        return 0;
    }
    auto id = state_->nextId++;
    state_->callbacks.emplace_back(id, std::move(fn));
    return id;
}

void CancellationToken::Unregister(std::uint64_t id) const {
    if (!state_ || id == 0) return;
    auto& cbs = state_->callbacks;
    cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [&](auto& p) { return p.first == id; }), cbs.end());
}

void CancellationSource::Cancel() {
    if (state_->canceled) return;
    state_->canceled = true;
    // Moved out before the loop because a callback may resume a task whose awaiter then calls
    // Unregister, which would otherwise erase from the list being walked.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& [id, fn] : callbacks) fn();
}

// ---- waits ---------------------------------------------------------------------

namespace {

struct DelayAwaiter : detail::NodeAwaiter {
    double seconds;
    CancellationToken token;
    std::uint64_t registration = 0;
    bool canceled = false;

    DelayAwaiter(double s, CancellationToken t) : seconds(s), token(std::move(t)) {}
    DelayAwaiter(DelayAwaiter&&) = default;
    ~DelayAwaiter() { token.Unregister(registration); }

    // A token cancelled beforehand skips the wait altogether; await_resume then throws
    // TaskCanceled at once.
    bool await_ready() const { return token.IsCancellationRequested(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(h);
        auto& impl = Scheduler::Get().impl();
        // Negative delays count as zero. With now at 2.0, a delay of 0.5 is due at 2.5 and one of
        // -1 at 2.0. Inserting at the upper bound keeps the list sorted, with later entries behind
        // equal ones.
        Scheduler::Impl::Timer timer{impl.now + std::max(0.0, seconds), impl.seq++, node};
        auto pos = std::upper_bound(impl.timers.begin(), impl.timers.end(), timer, [](auto& a, auto& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
        impl.timers.insert(pos, std::move(timer));
        if (token.CanBeCanceled()) {
            std::weak_ptr<detail::WaitNode> weak = node;
            registration = token.Register([this, weak] {
                // Unregister cannot reach a callback that Cancel has already moved out, so this
                // checks that the node is alive before touching the awaiter through `this`.
                if (auto n = weak.lock(); n && n->alive) {
                    canceled = true;
                    detail::Wake(n);
                }
            });
        }
    }
    void await_resume() const {
        // Cancellation wins even when the timer woke the task first, as long as the token was
        // cancelled by the time it resumes.
        if (canceled || token.IsCancellationRequested()) throw TaskCanceled();
    }
};

struct NextFrameAwaiter : detail::NodeAwaiter {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(h);
        Scheduler::Get().impl().nextFrame.push_back(node);
    }
    void await_resume() const {}
};

struct PollAwaiter : detail::NodeAwaiter {
    std::function<bool()> predicate;
    explicit PollAwaiter(std::function<bool()> p) : predicate(std::move(p)) {}
    // The predicate is tried once right away, so a condition that already holds costs no frame. If
    // it throws here the exception reaches the waiting task, unlike in RunRoutines, where it is
    // logged and polling goes on.
    bool await_ready() const { return predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(h);
        Scheduler::Get().impl().polls.push_back({predicate, node});
    }
    void await_resume() const {}
};

}  // namespace

// Awaiters are named locals throughout: g++ 12 can destroy a temporary
// awaiter twice.
Task<void> Delay(double seconds) {
    DelayAwaiter awaiter(seconds, {});
    co_await awaiter;
}

Task<void> Delay(double seconds, CancellationToken token) {
    DelayAwaiter awaiter(seconds, std::move(token));
    co_await awaiter;
}

Task<void> NextFrame() {
    NextFrameAwaiter awaiter;
    co_await awaiter;
}

Task<void> WaitUntil(std::function<bool()> predicate) {
    PollAwaiter awaiter(std::move(predicate));
    co_await awaiter;
}

namespace {

struct GroupState {
    std::size_t remaining = 0;
    std::optional<std::size_t> first;
    std::exception_ptr exception;
    std::shared_ptr<detail::WaitNode> parent;
};

// Runs one member of a group inside the parent's root and reports back.
Task<void> GroupMember(Task<void> task, std::size_t index, std::shared_ptr<GroupState> state, bool any) {
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        // Caught and kept in the shared state, so a failing member still reports back and the
        // parent decides when to rethrow.
        error = std::current_exception();
    }
    --state->remaining;
    if (any) {
        // For WhenAny only the first member to finish sets the result, be it success or error.
        // Later ones change nothing but the count.
        if (!state->first) {
            state->first = index;
            state->exception = error;
            detail::Wake(state->parent);
        }
    } else {
        // WhenAll keeps the earliest error but still waits for the rest: with three members and
        // the second failing, the parent wakes only when remaining has gone from 3 to 0.
        if (error && !state->exception) state->exception = error;
        if (state->remaining == 0) detail::Wake(state->parent);
    }
}

struct GroupAwaiter : detail::NodeAwaiter {
    std::vector<Task<void>> members;
    std::shared_ptr<GroupState> state;
    bool any;

    bool await_ready() const { return members.empty(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(h);
        state->parent = node;
        // Must be set before any member starts, because one that finishes at once already
        // decrements it.
        state->remaining = members.size();
        // Start every member; each runs until its first wait. A member that
        // finishes at once wakes the parent through the ready queue.
        auto& impl = Scheduler::Get().impl();
        ++impl.depth;
        for (auto& m : members) {
            auto raw = m.Raw();
            // Members are started by hand rather than awaited, so they need the root set here.
            // Their waits then count as part of the parent's root and end with it.
            raw.promise().root = node->root;
            raw.resume();
        }
        --impl.depth;
    }
    void await_resume() const {}
};

}  // namespace

Task<std::size_t> WhenAny(std::vector<Task<void>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny of no task");
    auto state = std::make_shared<GroupState>();
    GroupAwaiter awaiter{{}, {}, state, true};
    for (std::size_t i = 0; i < tasks.size(); ++i)
        awaiter.members.push_back(GroupMember(std::move(tasks[i]), i, state, true));
    co_await awaiter;
    // By now the winner is off the stack, since its wake-up went through the ready queue, so the
    // frames destroyed here are all suspended. This comes before the rethrow so that losers stop
    // on failure as well.
    awaiter.members.clear();  // stops the losers
    if (state->exception) std::rethrow_exception(state->exception);
    co_return *state->first;
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    if (tasks.empty()) co_return;
    auto state = std::make_shared<GroupState>();
    GroupAwaiter awaiter{{}, {}, state, false};
    for (std::size_t i = 0; i < tasks.size(); ++i)
        awaiter.members.push_back(GroupMember(std::move(tasks[i]), i, state, false));
    co_await awaiter;
    if (state->exception) std::rethrow_exception(state->exception);
}

// ---- spawning -------------------------------------------------------------------

bool TaskRef::IsDone() const {
    auto r = root_.lock();
    // An empty reference, or one whose root state has been freed, counts as done.
    return !r || r->done;
}

bool TaskRef::Failed() const {
    auto r = root_.lock();
    return r && r->failed;
}

void TaskRef::Cancel() {
    if (auto r = root_.lock()) Scheduler::Get().impl().DestroyRoot(r.get());
}

TaskRef Spawn(Task<void> task, const char* origin) {
    if (!task.Valid()) return {};
    auto root = std::make_shared<detail::RootState>();
    root->task = std::move(task);
    root->origin = origin;
    detail::StartRoot(root);
    return TaskRef(root);
}

TaskRef Spawn(Lifetime& owner, Task<void> task, const char* origin) {
    if (!task.Valid()) return {};
    // With an ended owner the task is dropped without ever starting, and the caller gets an empty
    // reference.
    if (!owner.Alive()) return {};
    auto root = std::make_shared<detail::RootState>();
    root->task = std::move(task);
    root->origin = origin;
    root->owner = owner.LifetimeToken();
    root->owned = true;
    detail::StartRoot(root);
    return TaskRef(root);
}

// ---- frame phases -----------------------------------------------------------------

void Scheduler::RunPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(impl_->postedMutex);
        // Swapping keeps the lock short and lets callbacks post more work without deadlock. Work
        // posted during the batch waits for the next RunPosted.
        batch.swap(impl_->posted);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("posted work failed: ") + e.what());
        }
        impl_->DrainReady();
    }
}

void Scheduler::RunTimedCalls(double now) {
    impl_->now = std::max(impl_->now, now);
    // Fire due calls in order of due time; a repeating call may fire several
    // times when a long frame covered several periods.
    while (true) {
        // Searched afresh on every round, because the last callback may have added, cancelled or
        // rescheduled calls.
        Impl::TimedCall* next = nullptr;
        for (auto& c : impl_->timedCalls) {
            if (c.canceled || c.due > now + kDueSlack) continue;
            if (!next || c.due < next->due || (c.due == next->due && c.seq < next->seq)) next = &c;
        }
        if (!next) break;
        auto owner = next->owner.lock();
        if (next->owned && (!owner || owner->ended)) {
            next->canceled = true;
            continue;
        }
        // A copy, so the function stays valid while it runs even if its entry is removed by Clear.
        auto fn = next->fn;
        // Rescheduled or retired before the callback runs, so a callback can cancel its own
        // repeat. The period is added to the due time, not to now, which avoids drift: due 1.0
        // with interval 0.5 at now 2.1 fires for 1.0, 1.5 and 2.0, then stays due at 2.5.
        if (next->interval > 0) {
            next->due += next->interval;
            next->seq = impl_->seq++;
        } else {
            next->canceled = true;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("timed call failed: ") + e.what());
        }
        impl_->DrainReady();
    }
    impl_->timedCalls.remove_if([](const Impl::TimedCall& c) { return c.canceled; });
}

void Scheduler::RunRoutines(double now) {
    impl_->now = std::max(impl_->now, now);
    // next-frame waits registered before this phase
    auto frame = std::move(impl_->nextFrame);
    // Taking the list first means a task that awaits NextFrame again while resuming lands in the
    // new list and waits for the next pass.
    impl_->nextFrame.clear();
    for (auto& n : frame) impl_->Resume(n);
    // due delays, in order; ones added while running wait for their own time
    while (!impl_->timers.empty() && impl_->timers.front().due <= now + kDueSlack) {
        auto node = impl_->timers.front().node;
        // Erased before resuming, since the task may insert timers and shift the vector. A zero
        // delay started here is already due and runs in this same loop.
        impl_->timers.erase(impl_->timers.begin());
        impl_->Resume(node);
    }
    // polled predicates
    auto polls = std::move(impl_->polls);
    // Waits added by tasks resumed below go into the emptied list and are first polled on the next
    // pass; those that do not hold yet are put back.
    impl_->polls.clear();
    for (auto& p : polls) {
        if (!p.node->alive) continue;
        bool holds = false;
        try {
            holds = p.predicate();
        } catch (const std::exception& e) {
            Log::Error(std::string("wait predicate failed: ") + e.what());
        }
        if (holds)
            impl_->Resume(p.node);
        else
            impl_->polls.push_back(std::move(p));
    }
    // drop dead waits so the lists do not grow
    std::erase_if(impl_->timers, [](auto& t) { return !t.node->alive; });
}

TimedCallId Scheduler::AddTimedCall(const std::shared_ptr<Lifetime::Token>& owner, double due, double interval,
                                    std::function<void()> fn, std::string name) {
    auto id = impl_->nextTimedCallId++;
    impl_->timedCalls.push_back(
        {id, owner, static_cast<bool>(owner), due, interval, impl_->seq++, std::move(fn), std::move(name)});
    return id;
}

void Scheduler::CancelTimedCall(TimedCallId id) {
    for (auto& c : impl_->timedCalls)
        if (c.id == id) c.canceled = true;
}

// An empty name matches every call of the owner. A null owner matches calls that have none, and
// also those whose owner's token is gone.
void Scheduler::CancelTimedCalls(const std::shared_ptr<Lifetime::Token>& owner, const std::string& name) {
    for (auto& c : impl_->timedCalls)
        if (c.owner.lock() == owner && (name.empty() || c.name == name)) c.canceled = true;
}

bool Scheduler::HasTimedCall(const std::shared_ptr<Lifetime::Token>& owner, const std::string& name) const {
    for (auto& c : impl_->timedCalls)
        if (!c.canceled && c.owner.lock() == owner && (name.empty() || c.name == name)) return true;
    return false;
}

void Scheduler::EndOwner(const Lifetime::Token* owner) {
    for (auto& c : impl_->timedCalls)
        if (auto o = c.owner.lock(); c.owned && (!o || o.get() == owner)) c.canceled = true;
    // Collected first because DestroyRoot removes from the list. Destroying one root may also end
    // another; DestroyRoot looks each pointer up before using it, so such an entry is skipped.
    std::vector<detail::RootState*> doomed;
    for (auto& r : impl_->roots) {
        if (!r->owned) continue;
        auto o = r->owner.lock();
        if (!o || o.get() == owner) doomed.push_back(r.get());
    }
    for (auto* r : doomed) impl_->DestroyRoot(r);
}

// Ids and sequence numbers keep counting, so an id handed out before a Clear never matches a later
// timed call.
void Scheduler::Clear() {
    {
        std::lock_guard lock(impl_->postedMutex);
        impl_->posted.clear();
    }
    impl_->timedCalls.clear();
    // A copy, as DestroyRoot removes entries from the original list.
    auto roots = impl_->roots;
    for (auto& r : roots) impl_->DestroyRoot(r.get());
    impl_->roots.clear();
    impl_->timers.clear();
    impl_->nextFrame.clear();
    impl_->polls.clear();
    impl_->ready.clear();
    impl_->now = 0;
}

std::size_t Scheduler::RootCount() const { return impl_->roots.size(); }
double Scheduler::Now() const { return impl_->now; }
void Scheduler::SetNow(double now) { impl_->now = now; }

// ---- main thread ------------------------------------------------------------------

namespace {
// Starts as the thread that runs static initialisation; BindMainThread moves it to the calling
// thread.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
}

void PostToMainThread(std::function<void()> fn) {
    auto& impl = Scheduler::Get().impl();
    {
        std::lock_guard lock(impl.postedMutex);
        impl.posted.push_back(std::move(fn));
    }
    impl.postedSignal.notify_all();
}

bool HasPostedWork() {
    auto& impl = Scheduler::Get().impl();
    std::lock_guard lock(impl.postedMutex);
    return !impl.posted.empty();
}

// Blocks until work is queued or the time is up, and returns whether there is work. It takes
// nothing from the queue, so RunPosted must still be called.
bool WaitForPostedWork(double seconds) {
    auto& impl = Scheduler::Get().impl();
    std::unique_lock lock(impl.postedMutex);
    return impl.postedSignal.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !impl.posted.empty(); });
}

bool IsMainThread() { return std::this_thread::get_id() == g_mainThread.load(); }

void BindMainThread() { g_mainThread = std::this_thread::get_id(); }

// Builds the scheduler singleton if it does not exist yet.
void PrepareMainThreadQueue() { Scheduler::Get(); }

}  // namespace engine
