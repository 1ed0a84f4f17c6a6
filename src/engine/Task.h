#pragma once
// Coroutine tasks that resume on the frame loop.
//
// A Task<T> is lazy: it starts when awaited by another task or when handed to
// Spawn (which runs it at once up to its first suspension, like a hot task).
// Tasks form chains; the outermost one is a root owned by the scheduler and,
// optionally, by a Lifetime (a component). When the owner goes away every root
// it owns is destroyed in place: its frames never resume, and every wait they
// had registered is dropped with them.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T = void>
class Task;
class Lifetime;

// Thrown out of a wait whose cancellation token fired.
struct TaskCanceled : std::runtime_error {
    TaskCanceled() : std::runtime_error("task canceled") {}
};

namespace detail {

struct RootState;

// One suspended coroutine waiting for something. The awaiter that registered
// it holds it too and marks it dead when the frame is destroyed, so whoever
// would wake it simply skips it.
struct WaitNode {
    std::coroutine_handle<> handle;
    RootState* root = nullptr;
    bool alive = true;
    bool woken = false;
};

// Resumes a waiting coroutine now, or right after the running one suspends
// when a task is already running on this stack.
void Wake(const std::shared_ptr<WaitNode>& node);
// Begins running a root task (used by Spawn).
void StartRoot(const std::shared_ptr<RootState>& root);

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    RootState* root = nullptr;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() noexcept {}
};

// Base of every awaiter that parks the coroutine on a WaitNode.
struct NodeAwaiter {
    std::shared_ptr<WaitNode> node;
    NodeAwaiter() = default;
    NodeAwaiter(NodeAwaiter&&) = default;
    NodeAwaiter& operator=(NodeAwaiter&&) = default;
    ~NodeAwaiter() {
        if (node) node->alive = false;
    }
    template <class P>
    void Park(std::coroutine_handle<P> h) {
        node = std::make_shared<WaitNode>();
        node->handle = h;
        node->root = h.promise().root;
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool IsCompleted() const { return handle_ && handle_.done(); }

    // Awaiting a task runs it on the awaiting task's root.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        handle_.promise().root = awaiting.promise().root;
        return handle_;
    }
    T await_resume() {
        if (!handle_) throw std::logic_error("awaiting an empty task");
        auto& p = handle_.promise();
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }

    Handle Release() { return std::exchange(handle_, {}); }
    Handle Raw() const { return handle_; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// ---- owners --------------------------------------------------------------

// Something that owns tasks and timed calls. When it is destroyed (or calls
// EndLifetime) everything it owns stops without resuming.
class Lifetime {
public:
    Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime();

    // Stops every task and timed call owned so far; the object stays usable.
    void EndLifetime();
    bool Alive() const { return token_ && !token_->ended; }

    struct Token {
        bool ended = false;
    };
    const std::shared_ptr<Token>& LifetimeToken() const { return token_; }

private:
    std::shared_ptr<Token> token_;
};

// ---- cancellation --------------------------------------------------------

namespace detail {
struct CancelState {
    bool canceled = false;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    bool IsCancellationRequested() const { return state_ && state_->canceled; }
    bool CanBeCanceled() const { return static_cast<bool>(state_); }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw TaskCanceled();
    }
    // Runs fn when the token is canceled (at once if it already is). Returns
    // an id for Unregister.
    std::uint64_t Register(std::function<void()> fn) const;
    void Unregister(std::uint64_t id) const;

private:
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationSource {
public:
    CancellationSource() : state_(std::make_shared<detail::CancelState>()) {}
    void Cancel();
    bool IsCancellationRequested() const { return state_->canceled; }
    CancellationToken Token() const { return CancellationToken(state_); }

private:
    std::shared_ptr<detail::CancelState> state_;
};

// ---- completion source ---------------------------------------------------

namespace detail {
template <class T>
struct SourceState {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr exception;
    bool done = false;
    std::vector<std::shared_ptr<WaitNode>> waiters;

    void Finish() {
        done = true;
        auto waiting = std::move(waiters);
        waiters.clear();
        for (auto& w : waiting) Wake(w);
    }
};

template <class T>
struct SourceAwaiter : NodeAwaiter {
    std::shared_ptr<SourceState<T>> state;
    bool await_ready() const noexcept { return state->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(h);
        state->waiters.push_back(node);
    }
    void await_resume() const {}
};
}  // namespace detail

// A result set by hand (from a callback, a network completion, a button)
// that any number of tasks can await.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : state_(std::make_shared<detail::SourceState<T>>()) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        if (state_->done) return false;
        state_->value.emplace(std::move(value));
        state_->Finish();
        return true;
    }
    template <class U = T>
        requires(std::is_void_v<U>)
    bool TrySetResult() {
        if (state_->done) return false;
        state_->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (state_->done) return false;
        state_->exception = std::move(e);
        state_->Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(TaskCanceled())); }
    bool IsCompleted() const { return state_->done; }

    Task<T> GetTask() const { return Await(state_); }

private:
    static Task<T> Await(std::shared_ptr<detail::SourceState<T>> state) {
        // a named awaiter: g++ 12 may destroy a braced temporary awaiter twice
        detail::SourceAwaiter<T> awaiter{{}, state};
        co_await awaiter;
        if (state->exception) std::rethrow_exception(state->exception);
        if constexpr (!std::is_void_v<T>) co_return *state->value;
    }
    std::shared_ptr<detail::SourceState<T>> state_;
};

// ---- waits on the frame loop -----------------------------------------------

// Resumes once `seconds` of engine time have passed (in the routine phase of
// the frame in which they are due). With a token, a cancellation ends the wait
// early by throwing TaskCanceled.
Task<void> Delay(double seconds);
Task<void> Delay(double seconds, CancellationToken token);
// Resumes in the routine phase of the next frame.
Task<void> NextFrame();
// Resumes in the first frame whose routine phase finds the predicate true
// (at once when it already holds).
Task<void> WaitUntil(std::function<bool()> predicate);

// Runs every task; resumes when the first finishes and returns its index.
// The others are stopped. An exception of the first one is rethrown.
Task<std::size_t> WhenAny(std::vector<Task<void>> tasks);
// Runs every task; resumes when all are done. The first exception is rethrown.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... Ts>
Task<std::size_t> WhenAny(Task<void> first, Ts&&... rest) {
    std::vector<Task<void>> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<Ts>(rest)), ...);
    return WhenAny(std::move(v));
}
template <class... Ts>
Task<void> WhenAll(Task<void> first, Ts&&... rest) {
    std::vector<Task<void>> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<Ts>(rest)), ...);
    return WhenAll(std::move(v));
}

// Turns a Task<T> into a Task<void> (for WhenAny/WhenAll).
template <class T>
Task<void> Discard(Task<T> task) {
    co_await std::move(task);
}

// ---- running tasks ---------------------------------------------------------

// Observes a spawned task.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(std::weak_ptr<detail::RootState> r) : root_(std::move(r)) {}
    bool IsDone() const;
    bool Failed() const;
    // Stops the task where it waits; it never resumes.
    void Cancel();

private:
    std::weak_ptr<detail::RootState> root_;
};

// Fire-and-forget: runs the task now up to its first wait. With an owner the
// task is stopped (never resumed) when the owner ends. An exception escaping
// the task is logged with `origin` and goes no further.
TaskRef Spawn(Task<void> task, const char* origin = "task");
TaskRef Spawn(Lifetime& owner, Task<void> task, const char* origin = "task");
template <class T>
    requires(!std::is_void_v<T>)
TaskRef Spawn(Lifetime& owner, Task<T> task, const char* origin = "task") {
    return Spawn(owner, Discard(std::move(task)), origin);
}

}  // namespace engine
