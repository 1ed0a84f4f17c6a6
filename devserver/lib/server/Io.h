#pragma once
// Private to the loopback server: the I/O side seen from the public API, with
// no I/O library in sight. Everything here may be called from any thread.
#include <chrono>
#include <functional>
#include <memory>

namespace devserver::server {

struct Core;
class SocketBase;
struct Io;

// Binds the six ports on core.options.address (or on an address of its own),
// sets core.address (and core.caFile in TLS mode) and starts the server
// thread. Throws std::runtime_error when nothing can be bound.
std::shared_ptr<Io> StartIo(Core& core);
// Stops the server thread and ends every connection; core may go afterwards.
void StopIo(Io& io);
// Runs fn on the server thread every `every` until the server stops.
void Repeat(Io& io, std::chrono::milliseconds every, std::function<void()> fn);
// Runs fn on the server thread with the socket, while it is still live.
void WithSocket(Io& io, int id, std::function<void(SocketBase&)> fn);

}  // namespace devserver::server
