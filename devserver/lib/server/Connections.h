#pragma once
// Private to the loopback server: the stream types of its connections and
// the hand-over from an HTTP connection to a WebSocket. Beast's message and
// stream types, but not its parser, serializer or WebSocket code.
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/IoState.h"

namespace devserver::server {

namespace beast = boost::beast;
namespace http = boost::beast::http;

using PlainStream = tcp::socket;
using TlsStream = ssl::stream<tcp::socket>;
using UpgradeRequest = http::request<http::string_body>;

// Completes an accepted upgrade and serves the socket (SocketPlain.cpp,
// SocketTls.cpp). `record` is the logged upgrade request.
void AcceptSocket(Io& io, PlainStream stream, UpgradeRequest request, Request record);
void AcceptSocket(Io& io, TlsStream stream, UpgradeRequest request, Request record);

}  // namespace devserver::server
