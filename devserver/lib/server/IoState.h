#pragma once
// Private to the loopback server: the server thread's Asio state, shared by
// the listening side and the connections. No Beast here.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "server/Core.h"

namespace devserver::server {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;

struct Listener {
    Listener(asio::io_context& io, int port) : port(port), acceptor(io), retry(io) {}
    int port;
    tcp::acceptor acceptor;
    asio::steady_timer retry;  // the pause after a failed accept
    std::chrono::milliseconds backoff{0};
};

struct Io {
    explicit Io(Core& core) : core(core) {}

    Core& core;
    std::filesystem::path tempDir;
    std::optional<ssl::context> tls;  // outlives every stream made from it

    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::vector<std::unique_ptr<Listener>> listeners;
    std::thread thread;
    std::weak_ptr<Io> self;

    // server thread only
    std::vector<std::unique_ptr<asio::steady_timer>> repeats;  // TestServer::Every
    std::map<std::uint64_t, std::function<void()>> heldAnswers;
    std::uint64_t nextHeld = 1;
    std::map<int, std::weak_ptr<SocketBase>> live;

    // How long a connection may wait for (the rest of) its next request.
    std::chrono::steady_clock::duration IdleTimeout() const {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(core.options.idleTimeoutSeconds));
    }
};

}  // namespace devserver::server
