#pragma once
// Private to the net layer: the network thread and its Asio context, TLS
// contexts and URL parsing. Never include this from a public header.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/Net.h"

namespace net::detail {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;

// The one network thread. Everything created here is touched only from
// functions it runs.
struct Network {
    asio::io_context io{1};
    // Client TLS context for a given extra CA file ("" = system store only).
    std::shared_ptr<ssl::context> TlsContext(const std::string& extraCaFile);

private:
    std::map<std::string, std::shared_ptr<ssl::context>> tls_;
};

// Runs fn on the network thread (started on first use, joined at exit).
// False once the network has shut down; fn is then dropped.
bool PostToNetwork(std::function<void(Network&)> fn);

// Held by everything under way for one request or socket connection (its
// closure on the way to the network thread, then its session); when the
// last copy goes, the connection counts as finished (net::InFlight).
using InFlightMark = std::shared_ptr<void>;
InFlightMark MarkInFlight();

// A header the request or upgrade can carry as it stands: a token for a
// name, no line break or NUL in the value, both within what the HTTP
// library can build. False with a reason that never quotes the value.
bool CheckHeaders(const Headers& headers, std::string& error);

struct Target {
    bool tls = false;
    std::string host;        // for connecting and certificate checks (no brackets)
    std::string port;
    std::string hostHeader;  // Host header value
    std::string resource;    // path and query, at least "/"
};

// http/https (or ws/wss when `socket`) URL -> Target; nullopt with a reason.
std::optional<Target> ParseTarget(std::string_view url, bool socket, std::string& error);

// The endpoints of `target`: at once for an address literal, else through
// the resolver. done(error_code, std::vector<tcp::endpoint>) runs once.
template <class Done>
void ResolveTarget(asio::ip::tcp::resolver& resolver, const Target& target, Done done) {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(target.host, ec);
    if (!ec) {
        // ParseTarget has checked the port
        done(ec, std::vector<asio::ip::tcp::endpoint>{{address, static_cast<unsigned short>(std::stoi(target.port))}});
        return;
    }
    resolver.async_resolve(target.host, target.port,
                           [done = std::move(done)](boost::system::error_code ec,
                                                    asio::ip::tcp::resolver::results_type results) mutable {
                               std::vector<asio::ip::tcp::endpoint> endpoints;
                               for (const auto& entry : results) endpoints.push_back(entry.endpoint());
                               done(ec, std::move(endpoints));
                           });
}

// SNI and host name (or IP address) verification on a client TLS stream,
// given OpenSSL's SSL* of it.
bool PrepareTlsHandle(void* ssl, const std::string& host, std::string& error);

// The message of a failed TLS handshake, with the certificate check's reason.
std::string TlsFailure(void* ssl, const std::string& message);

inline constexpr const char* kUserAgent = "murvale";

}  // namespace net::detail
