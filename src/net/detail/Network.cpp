#include "net/detail/Network.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/url/parse.hpp>

#include <algorithm>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/MainThread.h"

namespace net::detail {
namespace {

struct Runner {
    Network network;
    asio::executor_work_guard<asio::io_context::executor_type> work{network.io.get_executor()};
    std::thread thread;
};

std::mutex g_mutex;
Runner* g_runner = nullptr;
bool g_stopped = false;
std::atomic<int> g_inFlight{0};

// Far above any header this game sends, far below what the HTTP library
// refuses to build.
constexpr std::size_t kHeaderLimit = 16 * 1024;

bool IsTokenChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

void StopNetwork() {
    Runner* runner = nullptr;
    {
        std::lock_guard lock(g_mutex);
        runner = g_runner;
        g_runner = nullptr;
        g_stopped = true;
    }
    if (!runner) return;
    runner->work.reset();
    runner->network.io.stop();
    if (runner->thread.joinable()) runner->thread.join();
    // Destroys whatever was still pending (sessions, their callbacks) here,
    // on the exiting thread, after the network thread is gone.
    delete runner;
}

void RunNetwork(Runner* runner) {
    for (;;) {
        try {
            runner->network.io.run();
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("net: network thread: ") + e.what());
        }
    }
}

}  // namespace

bool PostToNetwork(std::function<void(Network&)> fn) {
    std::lock_guard lock(g_mutex);
    if (g_stopped) return false;
    if (!g_runner) {
        // The scheduler, the logger and OpenSSL (whose own exit hook frees
        // its globals) must outlive the network thread, so they are set up
        // before our exit hook is registered.
        engine::PrepareMainThreadQueue();
        OPENSSL_init_ssl(0, nullptr);
        engine::Log::Debug("net: network thread starting");
        g_runner = new Runner;
        g_runner->thread = std::thread(RunNetwork, g_runner);
        std::atexit(StopNetwork);
    }
    Network* network = &g_runner->network;
    asio::post(network->io, [network, fn = std::move(fn)] { fn(*network); });
    return true;
}

InFlightMark MarkInFlight() {
    ++g_inFlight;
    // any non-null pointer: the deleter only counts
    return InFlightMark(&g_inFlight, [](void*) { --g_inFlight; });
}

bool CheckHeaders(const Headers& headers, std::string& error) {
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.size() > kHeaderLimit ||
            !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); })) {
            error = "invalid header name";
            return false;
        }
        const bool printable = std::all_of(value.begin(), value.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return c == '\t' || (c >= 0x20 && c != 0x7f);
        });
        if (!printable) {
            error = "header " + name + " holds a control character";
            return false;
        }
        if (value.size() > kHeaderLimit) {
            error = "header " + name + " longer than " + std::to_string(kHeaderLimit) + " bytes";
            return false;
        }
    }
    return true;
}

std::shared_ptr<ssl::context> Network::TlsContext(const std::string& extraCaFile) {
    auto& slot = tls_[extraCaFile];
    if (slot) return slot;
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    ctx->set_default_verify_paths(ec);
    if (ec) engine::Log::Warning("net: system certificate store not loaded: " + ec.message());
    if (!extraCaFile.empty()) {
        ctx->load_verify_file(extraCaFile, ec);
        if (ec) engine::Log::Error("net: extra CA file " + extraCaFile + " not loaded: " + ec.message());
    }
    ctx->set_verify_mode(ssl::verify_peer);
    slot = ctx;
    return slot;
}

std::optional<Target> ParseTarget(std::string_view url, bool socket, std::string& error) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) {
        error = "invalid URL";
        return std::nullopt;
    }
    const auto& u = *parsed;
    std::string scheme(u.scheme());
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Target t;
    if (scheme == (socket ? "ws" : "http"))
        t.tls = false;
    else if (scheme == (socket ? "wss" : "https"))
        t.tls = true;
    else {
        error = "unsupported scheme \"" + scheme + "\"";
        return std::nullopt;
    }
    if (u.host_type() == boost::urls::host_type::none || u.encoded_host().empty()) {
        error = "URL without host";
        return std::nullopt;
    }
    t.host = std::string(u.host_address());
    std::string defaultPort = t.tls ? "443" : "80";
    t.port = u.has_port() && !u.port().empty() ? std::string(u.port()) : defaultPort;
    // The connect code turns the port into a 16-bit number: anything else
    // would throw there or wrap to another port.
    if (t.port.size() > 5 || std::stoul(t.port) == 0 || std::stoul(t.port) > 65535) {
        error = "invalid port " + t.port;
        return std::nullopt;
    }
    t.hostHeader = std::string(u.encoded_host());
    if (t.port != defaultPort) t.hostHeader += ":" + t.port;
    t.resource = std::string(u.encoded_target());
    if (t.resource.empty() || t.resource.front() != '/') t.resource.insert(0, "/");
    return t;
}

bool PrepareTlsHandle(void* handle, const std::string& host, std::string& error) {
    auto* ssl = static_cast<SSL*>(handle);
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (!ec) {
        // no SNI for address literals
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
            error = "cannot check the certificate against " + host;
            return false;
        }
        return true;
    }
    if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1 || X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) != 1) {
        error = "cannot set the TLS host name " + host;
        return false;
    }
    return true;
}

std::string TlsFailure(void* handle, const std::string& message) {
    long result = SSL_get_verify_result(static_cast<SSL*>(handle));
    if (result == X509_V_OK) return message;
    return message + ": " + X509_verify_cert_error_string(result);
}

}  // namespace net::detail

namespace net {

int InFlight() { return detail::g_inFlight.load(); }

// The count drops only after the last result of a connection was posted, so
// a zero count and an empty queue mean the frame loop has seen everything.
bool Idle() { return InFlight() == 0 && !engine::HasPostedWork(); }

}  // namespace net
