// The listening side of the loopback server: the address, the six ports, the
// accept loops, TLS material and the server thread.
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Certificates.h"
#include "engine/Log.h"
#include "server/Connections.h"
#include "server/Io.h"

namespace devserver::server {
namespace {

// 127.X.Y.Z from the process id and a counter, no part 0 or 255, so never
// 127.0.0.1 (left to whatever else runs on the machine).
std::string PickAddress() {
    static std::atomic<unsigned> counter{0};
    // The pid is shifted above the counter's low bits, and the counter grows with each call, so a
    // retry in the same process starts from a different value.
    std::uint64_t h = (static_cast<std::uint64_t>(::getpid()) << 20) ^ counter++;
    // splitmix64 to spread neighbouring pids and counters
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    // h % 254 is 0 to 253, so each part ends up between 1 and 254. Dividing by 254 first takes the
    // next base-254 digit: h = 254 gives x = 1, y = 2, z = 1.
    unsigned x = 1 + static_cast<unsigned>(h % 254);
    unsigned y = 1 + static_cast<unsigned>((h / 254) % 254);
    unsigned z = 1 + static_cast<unsigned>((h / 254 / 254) % 254);
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

// All or nothing: listeners of an earlier attempt are dropped first, and one port that fails drops
// those already bound, so the caller can simply try another address.
bool BindAll(Io& io, const std::string& address) {
    io.listeners.clear();
    boost::system::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return false;
    for (int port : TestServer::kPorts) {
        auto listener = std::make_unique<Listener>(io.io, port);
        auto& acceptor = listener->acceptor;
        tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
        acceptor.open(endpoint.protocol(), ec);
        // Each step runs only if the one before succeeded, so ec still holds the first error when
        // it is tested below. The option lets a restarted server bind while old connections linger
        // in TIME_WAIT.
        if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            io.listeners.clear();
            return false;
        }
        io.listeners.push_back(std::move(listener));
    }
    return true;
}

// Declared early because Accept and AcceptLater call each other.
void Accept(Io& io, Listener& listener);

// A failed accept (descriptors used up, above all) is tried again after a
// pause that grows to a second, instead of at once and for ever; the
// connections that time out meanwhile give the descriptors back.
void AcceptLater(Io& io, Listener& listener, const boost::system::error_code& error) {
    using std::chrono::milliseconds;
    // A backoff of 0 means that accepting worked until now, so a run of failures is logged once,
    // not at every retry.
    if (listener.backoff == milliseconds{0})
        engine::Log::Warning("devserver: cannot accept on :" + std::to_string(listener.port) + " (" +
                             error.message() + "); trying again");
    // The clamp lifts the initial 0 to 10 ms; further failures wait 20, 40, 80, 160, 320, 640 and
    // then 1000 ms each time.
    listener.backoff = std::clamp(listener.backoff * 2, milliseconds{10}, milliseconds{1000});
    listener.retry.expires_after(listener.backoff);
    listener.retry.async_wait([&io, &listener](boost::system::error_code ec) {
        if (ec || !listener.acceptor.is_open()) return;
        Accept(io, listener);
    });
}

// Each listener has one accept pending, and its handler starts the next. The handler keeps bare
// references, so io and the listener must stay in place until the server thread has stopped.
void Accept(Io& io, Listener& listener) {
    listener.acceptor.async_accept([&io, &listener](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !listener.acceptor.is_open()) return;
        if (ec) return AcceptLater(io, listener, ec);
        // The first success after failures resets the pause, so a later failure is logged again
        // and starts from 10 ms.
        if (listener.backoff.count() != 0) {
            engine::Log::Info("devserver: accepting on :" + std::to_string(listener.port) + " again");
            listener.backoff = std::chrono::milliseconds{0};
        }
        ServeHttp(io, io.tls ? AnyStream::Tls(std::move(socket), *io.tls) : AnyStream::Plain(std::move(socket)),
                  listener.port);
        Accept(io, listener);
    });
}

// Needs core.address, which goes into the default host list, so StartIo calls it only after
// binding.
void MakeTls(Io& io) {
    auto& core = io.core;
    auto hosts = core.options.certificateHosts;
    if (hosts.empty()) hosts = {"localhost", core.address};
    auto certs = MakeTestCertificates(hosts);
    static std::atomic<unsigned> dirCounter{0};
    // The pid keeps processes apart and the counter keeps several servers in one process apart.
    io.tempDir = std::filesystem::temp_directory_path() /
                 ("murvale-devserver-" + std::to_string(::getpid()) + "-" + std::to_string(dirCounter++));
    std::filesystem::create_directories(io.tempDir);
    core.caFile = (io.tempDir / "ca.pem").string();
    std::ofstream(core.caFile, std::ios::binary) << certs.ca.certificatePem;
    io.tls.emplace(ssl::context::tls_server);
    io.tls->use_certificate_chain(asio::buffer(certs.server.certificatePem));
    io.tls->use_private_key(asio::buffer(certs.server.privateKeyPem), ssl::context::pem);
}

}  // namespace

std::shared_ptr<Io> StartIo(Core& core) {
    auto io = std::make_shared<Io>(core);
    // Weak on purpose: a shared_ptr to itself would keep the Io alive for ever.
    io->self = io;
    if (!core.options.address.empty()) {
        if (!BindAll(*io, core.options.address))
            throw std::runtime_error("devserver: cannot bind the six ports on " + core.options.address);
        core.address = core.options.address;
    }
    // Skipped when an address was given, as core.address is then set. Otherwise up to 64
    // candidates are tried, and the first with all ports free wins.
    for (int attempt = 0; attempt < 64 && core.address.empty(); ++attempt) {
        std::string candidate = PickAddress();
        if (BindAll(*io, candidate)) core.address = candidate;
    }
    if (core.address.empty()) throw std::runtime_error("devserver: no free loopback address for the six ports");
    if (core.options.tls) MakeTls(*io);

    // The first accepts are queued before the thread exists, so no handler can run during the
    // setup above.
    for (auto& listener : io->listeners) Accept(*io, *listener);
    Io* raw = io.get();
    io->thread = std::thread([raw] {
        // run() passes on what a handler throws. Calling it again keeps the server going after
        // such an error; the plain return that follows stop() ends the thread.
        for (;;) {
            try {
                raw->io.run();
                return;
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("devserver: ") + e.what());
            }
        }
    });
    return io;
}

void StopIo(Io& io) {
    // Must not be called on the server thread, which cannot join itself. The join comes before the
    // clearing because the containers below are used by handlers without a lock.
    io.work.reset();
    io.io.stop();
    if (io.thread.joinable()) io.thread.join();
    io.repeats.clear();
    io.heldAnswers.clear();
    io.live.clear();
    io.listeners.clear();
    if (!io.tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(io.tempDir, ec);
    }
}

namespace {

void Rearm(asio::steady_timer& timer, std::chrono::milliseconds every, std::shared_ptr<std::function<void()>> fn) {
    timer.expires_after(every);
    timer.async_wait([&timer, every, fn](boost::system::error_code ec) {
        if (ec) return;
        // Caught here rather than in the thread's loop, so that the timer is still armed again
        // after fn throws.
        try {
            (*fn)();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("devserver: ") + e.what());
        }
        // The next wait starts once fn has returned, so the real period is `every` plus the time
        // fn takes.
        Rearm(timer, every, fn);
    });
}

}  // namespace

void Repeat(Io& io, std::chrono::milliseconds every, std::function<void()> fn) {
    Io* raw = &io;
    // Posted because repeats belongs to the server thread. The first call of fn comes after one
    // full interval, not at once.
    asio::post(io.io, [raw, every, fn = std::make_shared<std::function<void()>>(std::move(fn))] {
        raw->repeats.push_back(std::make_unique<asio::steady_timer>(raw->io));
        Rearm(*raw->repeats.back(), every, fn);
    });
}

void WithSocket(Io& io, int id, std::function<void(SocketBase&)> fn) {
    Io* raw = &io;
    asio::post(io.io, [raw, id, fn = std::move(fn)] {
        auto it = raw->live.find(id);
        if (it == raw->live.end()) return;
        // The locked pointer keeps the socket alive until fn returns, even if fn ends the
        // connection. An id that is unknown or already gone does nothing.
        if (auto s = it->second.lock()) fn(*s);
    });
}

}  // namespace devserver::server
