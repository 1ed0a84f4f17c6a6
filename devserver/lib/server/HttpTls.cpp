// HTTPS connections.
#include "server/HttpConnection.h"

namespace devserver::server {

void ServeTls(Io& io, tcp::socket socket, int port) {
    // io.tls must already hold a context here; dereferencing an empty optional is undefined.
    std::make_shared<HttpConnection<TlsStream>>(io, TlsStream(std::move(socket), *io.tls), port)->Start();
}

}  // namespace devserver::server
