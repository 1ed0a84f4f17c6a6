#pragma once
// Forwards TCP connections on a chosen address to the same ports of another
// one, byte for byte (HTTP and WebSocket alike). The loopback test server
// binds an address of its own; the development server is reached on the
// address its user asked for through this. Runs on its own thread.
#include <memory>
#include <string>
#include <vector>

namespace devserver::dev {

class Relay {
public:
    // Listens on host:port for every port; throws std::runtime_error when an
    // address is not valid or a port cannot be bound.
    Relay(const std::string& host, const std::string& target, const std::vector<int>& ports);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev
