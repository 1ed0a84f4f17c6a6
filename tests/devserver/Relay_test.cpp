// The relay that puts the development server on the address its user asked for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestServer.h"
#include "dev/Relay.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "net/Http.h"
#include "net/WebSocket.h"

namespace {

using devserver::Request;
using devserver::Response;
using devserver::TestServer;

// A relay on some free loopback address other than the server's own.
std::unique_ptr<devserver::dev::Relay> RelayFor(const TestServer& server, std::string& address) {
    std::vector<int> ports(std::begin(TestServer::kPorts), std::end(TestServer::kPorts));
    for (unsigned attempt = 0; attempt < 32; ++attempt) {
        // The process id picks the third part of the address and the attempt the last. 37 and 250
        // share no factor, so the 32 attempts give 32 different last parts between 1 and 250;
        // attempt 7, for example, gives 259 % 250 + 1 = 10.
        address = "127.254." + std::to_string(1 + ::getpid() % 250) + "." + std::to_string(1 + (attempt * 37) % 250);
        if (address == server.Address()) continue;
        // A std::runtime_error from the constructor counts as an address that cannot be used and
        // leads to the next attempt; any other exception passes through to the test.
        try {
            return std::make_unique<devserver::dev::Relay>(address, server.Address(), ports);
        } catch (const std::runtime_error&) {
        }
    }
    return nullptr;
}

// `out` is held by reference across the wait, so it must live until the task has finished. Its
// being set is also the sign RunUntil looks for.
engine::Task<void> Store(engine::Task<net::HttpResult> task, std::optional<net::HttpResult>& out) {
    out = co_await std::move(task);
}

TEST(RelayTest, CarriesRequestsAndSocketsToTheServerOnEveryPort) {
    engine::Engine engine{{.virtualClock = true}};
    TestServer server;
    server.On("*", 0, "/echo", [](const Request& r) {
        return Response{200, std::to_string(r.port) + " " + r.method + " " + r.body, "text/plain"};
    });
    std::string address;
    auto relay = RelayFor(server, address);
    ASSERT_TRUE(relay) << "no free loopback address";

    std::string big(200 * 1024, 'x');  // more than one buffer's worth each way
    for (int port : TestServer::kPorts) {
        SCOPED_TRACE(port);
        std::optional<net::HttpResult> out;
        engine::Spawn(Store(net::PostRaw("http://" + address + ":" + std::to_string(port) + "/echo", big, "text/plain"), out));
        engine.RunUntil([&] { return out.has_value(); }, 10);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->status, 200);
        // The echo puts the port the server saw in front, so this shows both that each relay port
        // leads to the same port number behind it and that the 200 KB came back whole.
        EXPECT_EQ(out->body, std::to_string(port) + " POST " + big);
    }

    net::WebSocket socket;
    std::vector<std::string> received;
    socket.OnMessage = [&](const std::string& text) { received.push_back(text); };
    socket.Connect("ws://" + address + ":8080/hub/free/ws?userId=5");
    engine.RunUntil([&] { return socket.IsOpen(); }, 10);
    auto accepted = server.WaitForSocket({}, 10);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->Query("userId"), "5");
    server.Push(accepted->id, "HWAK");
    engine.RunUntil([&] { return !received.empty(); }, 10);
    EXPECT_EQ(received, std::vector<std::string>{"HWAK"});
}

}  // namespace
