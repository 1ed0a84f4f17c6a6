// Hub sockets over TLS.
#include <boost/beast/websocket/ssl.hpp>

#include "server/SocketConnection.h"

namespace devserver::server {

void AcceptSocket(Io& io, TlsStream stream, UpgradeRequest request, Request record) {
    AcceptSocketOn(io, std::move(stream), std::move(request), std::move(record));
}

}  // namespace devserver::server
