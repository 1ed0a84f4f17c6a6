#pragma once
// Private to the loopback server: the hand-over from the listening side to
// an HTTP connection, and from an HTTP connection to a WebSocket.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>

#include "net/detail/AnyStream.h"
#include "server/IoState.h"

namespace devserver::server {

namespace beast = boost::beast;
using net::detail::AnyStream;
namespace http = boost::beast::http;

using UpgradeRequest = http::request<http::string_body>;

// The largest request body or socket message the server takes.
inline constexpr std::size_t kMessageLimit = 64 * 1024 * 1024;

// Serves HTTP on an accepted connection (Http.cpp).
void ServeHttp(Io& io, AnyStream stream, int port);
// Completes an accepted upgrade and serves the socket (Socket.cpp). `record`
// is the logged upgrade request.
void AcceptSocket(Io& io, AnyStream stream, UpgradeRequest request, Request record);

}  // namespace devserver::server
