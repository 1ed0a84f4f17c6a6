// Plain hub sockets.
#include "server/SocketConnection.h"

namespace devserver::server {

void AcceptSocket(Io& io, PlainStream stream, UpgradeRequest request, Request record) {
    // The stream type picks this overload; stream, request and record are moved, not copied.
    AcceptSocketOn(io, std::move(stream), std::move(request), std::move(record));
}

}  // namespace devserver::server
