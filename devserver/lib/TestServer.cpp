// The test server's public face: routes, the request log, sockets and the
// waits on them. The I/O lives in server/ behind server/Io.h.
#include "TestServer.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "server/Core.h"
#include "server/Io.h"

namespace devserver {

// The I/O side is started with a reference to core, so core is declared first and thus destroyed
// after this object's hold on io is gone.
struct TestServer::Impl {
    server::Core core;
    std::shared_ptr<server::Io> io;

    // The caller holds core.mutex through lock; it is released while waiting and held again
    // whenever pred runs and on return. The result is pred's last value, so a condition that
    // already holds succeeds even with a time-out of zero. Whoever changes state that pred reads
    // must notify core.changed, or the waiter may notice only at the deadline.
    template <class Pred>
    bool WaitLocked(std::unique_lock<std::mutex>& lock, double timeoutSeconds, Pred pred) {
        using Clock = std::chrono::steady_clock;
        // The cast is needed because a duration in double seconds does not convert implicitly to
        // the clock's integer ticks.
        auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
        return core.changed.wait_until(lock, deadline, pred);
    }
};

TestServer::TestServer(Options options) : impl_(std::make_shared<Impl>()) {
    // The options must be in place before StartIo is handed the core.
    impl_->core.options = std::move(options);
    impl_->io = server::StartIo(impl_->core);
}

// Stops the I/O while impl_ is still alive, as members are destroyed only after this body.
TestServer::~TestServer() { server::StopIo(*impl_->io); }

const std::string& TestServer::Address() const { return impl_->core.address; }
std::string TestServer::BaseUrl() const { return (impl_->core.options.tls ? "https://" : "http://") + Address(); }
std::string TestServer::SocketBaseUrl() const { return (impl_->core.options.tls ? "wss://" : "ws://") + Address(); }
const std::string& TestServer::CaFile() const { return impl_->core.caFile; }

void TestServer::On(std::string method, int port, std::string pattern, Handler handler) {
    std::lock_guard lock(impl_->core.mutex);
    // A route carries either a handler or a queue of answers, and the other pointer is null;
    // AnswerInOrder fills in the queue.
    impl_->core.routes.push_back(server::Route{std::move(method), port, std::move(pattern),
                                                    std::make_shared<const Handler>(std::move(handler)), nullptr});
}

void TestServer::Answer(std::string method, int port, std::string pattern, Response response) {
    // Each request gets its own copy of the response, but the copies share one gate pointer: a
    // single Release lets go all the answers held by it.
    On(std::move(method), port, std::move(pattern), [response](const Request&) { return response; });
}

void TestServer::AnswerInOrder(std::string method, int port, std::string pattern, std::vector<Response> responses) {
    // The queue is behind a shared pointer, so copies of the route would use up the same answers
    // instead of each starting afresh.
    auto queue = std::make_shared<std::deque<Response>>(std::make_move_iterator(responses.begin()),
                                                        std::make_move_iterator(responses.end()));
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.routes.push_back(server::Route{std::move(method), port, std::move(pattern), nullptr, std::move(queue)});
}

void TestServer::ClearRoutes() {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.routes.clear();
}

std::vector<Request> TestServer::Requests() const {
    std::lock_guard lock(impl_->core.mutex);
    return {impl_->core.log.begin(), impl_->core.log.end()};
}

void TestServer::ClearRequests() {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.log.clear();
}

// Scans the log from its start, so a request logged before the call counts too; call ClearRequests
// first to wait for a new one. pred runs with the core mutex held and must not call members that
// lock it, such as Requests, or it deadlocks. An empty pred accepts any request, and a time-out
// gives nullopt.
std::optional<Request> TestServer::WaitForRequest(const std::function<bool(const Request&)>& pred,
                                                  double timeoutSeconds) {
    std::unique_lock lock(impl_->core.mutex);
    std::optional<Request> found;
    impl_->WaitLocked(lock, timeoutSeconds, [&] {
        for (const auto& r : impl_->core.log)
            if (!pred || pred(r)) {
                // Copied while the lock is held, because the log may change as soon as it is
                // released.
                found = r;
                return true;
            }
        return false;
    });
    return found;
}

// Counts what the log holds now, not what arrives after the call: with 3 requests logged, a count
// of 3 returns at once.
bool TestServer::WaitForRequests(std::size_t count, double timeoutSeconds) {
    std::unique_lock lock(impl_->core.mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] { return impl_->core.log.size() >= count; });
}

void TestServer::OnUpgrade(std::string pattern, std::function<int(const Request&)> decide) {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.upgrades.push_back(server::UpgradeRule{std::move(pattern), std::move(decide)});
}

void TestServer::OnSocketMessage(std::function<void(int, const std::string&)> handler) {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.messageHandlers.push_back(std::move(handler));
}

void TestServer::OnSocketOpened(std::function<void(const SocketInfo&)> handler) {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.openedHandlers.push_back(std::move(handler));
}

void TestServer::OnSocketClosed(std::function<void(const SocketInfo&)> handler) {
    std::lock_guard lock(impl_->core.mutex);
    impl_->core.closedHandlers.push_back(std::move(handler));
}

std::vector<SocketInfo> TestServer::Sockets() const {
    std::lock_guard lock(impl_->core.mutex);
    std::vector<SocketInfo> out;
    for (const auto& [id, info] : impl_->core.sockets) out.push_back(info);
    return out;
}

std::optional<SocketInfo> TestServer::Socket(int id) const {
    std::lock_guard lock(impl_->core.mutex);
    auto it = impl_->core.sockets.find(id);
    if (it == impl_->core.sockets.end()) return std::nullopt;
    return it->second;
}

// Works like WaitForRequest, with the same limits on pred. Closed sockets still in the table match
// as well, so pred has to test open when that matters.
std::optional<SocketInfo> TestServer::WaitForSocket(const std::function<bool(const SocketInfo&)>& pred,
                                                    double timeoutSeconds) {
    std::unique_lock lock(impl_->core.mutex);
    std::optional<SocketInfo> found;
    impl_->WaitLocked(lock, timeoutSeconds, [&] {
        for (const auto& [id, info] : impl_->core.sockets)
            if (!pred || pred(info)) {
                found = info;
                return true;
            }
        return false;
    });
    return found;
}

// An unknown id is not an error: the wait goes on, in case the socket appears, until the time-out
// gives false.
bool TestServer::WaitForMessages(int id, std::size_t count, double timeoutSeconds) {
    std::unique_lock lock(impl_->core.mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] {
        auto it = impl_->core.sockets.find(id);
        return it != impl_->core.sockets.end() && it->second.received.size() >= count;
    });
}

// The socket's entry has to exist with open false, so an id that never appears ends in false and
// not in success.
bool TestServer::WaitForSocketClosed(int id, double timeoutSeconds) {
    std::unique_lock lock(impl_->core.mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] {
        auto it = impl_->core.sockets.find(id);
        return it != impl_->core.sockets.end() && !it->second.open;
    });
}

void TestServer::Every(double seconds, std::function<void()> fn) {
    auto every = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    // The cast drops fractions of a millisecond, so 0.0004 seconds becomes 0 and is raised to 1
    // ms; zero and negative intervals end up there too.
    server::Repeat(*impl_->io, std::max(every, std::chrono::milliseconds{1}), std::move(fn));
}

// True means the socket was open when looked up, not that the text arrived: it may close before
// the work handed to WithSocket runs.
bool TestServer::Push(int id, std::string text) {
    {
        std::lock_guard lock(impl_->core.mutex);
        auto it = impl_->core.sockets.find(id);
        if (it == impl_->core.sockets.end() || !it->second.open) return false;
    }
    server::WithSocket(*impl_->io, id, [text = std::move(text)](server::SocketBase& s) { s.Push(text); });
    return true;
}

int TestServer::PushAll(const std::string& text) {
    // The ids are gathered under the lock and used after it is released, so the handed-over work
    // never runs under this lock. The result counts the sockets open at that moment, and each gets
    // its own copy of the text.
    std::vector<int> ids;
    {
        std::lock_guard lock(impl_->core.mutex);
        for (const auto& [id, info] : impl_->core.sockets)
            if (info.open) ids.push_back(id);
    }
    for (int id : ids) server::WithSocket(*impl_->io, id, [text](server::SocketBase& s) { s.Push(text); });
    return static_cast<int>(ids.size());
}

// Unlike Push, this does not look the socket up first and reports nothing back;
// WaitForSocketClosed can be used to see the end.
void TestServer::CloseSocket(int id, int code, std::string reason) {
    server::WithSocket(*impl_->io, id,
                       [code, reason = std::move(reason)](server::SocketBase& s) { s.CloseFrame(code, reason); });
}

void TestServer::DropSocket(int id) {
    server::WithSocket(*impl_->io, id, [](server::SocketBase& s) { s.Drop(); });
}

}  // namespace devserver
