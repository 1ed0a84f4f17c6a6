#include <gtest/gtest.h>

#include <future>

#include "NetFixture.h"
#include "engine/Log.h"
#include "net/WebSocket.h"
#include "support/Settle.h"

using devserver::SocketInfo;

namespace {

// A socket with every callback recorded as a line: "open", "error 403",
// "close 1000 bye"; messages are kept apart.
struct Client {
    Client() {
        ws.OnOpen = [this] { events.push_back("open"); };
        ws.OnMessage = [this](const std::string& text) { messages.push_back(text); };
        ws.OnError = [this](const std::string&, long status) { events.push_back("error " + std::to_string(status)); };
        ws.OnClose = [this](int code, const std::string& reason) {
            events.push_back("close " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
            ++closes;
        };
    }
    net::WebSocket ws;
    std::vector<std::string> events;
    std::vector<std::string> messages;
    int closes = 0;
};

class WebSocketTest : public NetTest {
protected:
    std::string RoomUrl(const std::string& query = "?userId=5") const {
        return server.SocketBaseUrl() + ":8080/hub/free/room/42/ws" + query;
    }
    // Connects and waits until both ends see the socket open.
    SocketInfo Open(Client& client, const std::string& url) {
        client.ws.Connect(url);
        EXPECT_EQ(client.ws.State(), net::SocketState::Connecting);
        EXPECT_TRUE(engine.RunUntil([&] { return client.ws.IsOpen(); }, 5));
        auto info = server.WaitForSocket([](const SocketInfo& s) { return s.open; }, 5);
        EXPECT_TRUE(info.has_value());
        return info.value_or(SocketInfo{});
    }
    // Every event on its way has arrived (but those of `open` sockets).
    void Pump(int open = 0) { ASSERT_TRUE(testsupport::Settle(engine, open)) << "events still under way"; }
};

TEST_F(WebSocketTest, OpensDeliversInOrderAndSends) {
    Client client;
    std::string nick = "라이어 & co";
    auto info = Open(client, RoomUrl("?userId=5&userNickname=" + net::UrlEncode(nick)));
    EXPECT_EQ(client.events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(info.path, "/hub/free/room/42/ws");
    EXPECT_EQ(info.Query("userId"), "5");
    EXPECT_EQ(info.Query("userNickname"), nick);

    std::vector<std::string> pushed;
    for (int i = 0; i < 20; ++i) pushed.push_back(R"({"code":"TICK","payload":{"sec":)" + std::to_string(i) + "}}");
    pushed.push_back(std::string(1024 * 1024 + 17, 'x'));  // above a MiB
    for (const auto& text : pushed) ASSERT_TRUE(server.Push(info.id, text));
    ASSERT_TRUE(engine.RunUntil([&] { return client.messages.size() == pushed.size(); }, 5));
    EXPECT_EQ(client.messages, pushed);

    EXPECT_TRUE(client.ws.Send(R"({"code":"READY"})"));
    EXPECT_TRUE(client.ws.Send("두 번째"));
    ASSERT_TRUE(server.WaitForMessages(info.id, 2, 5));
    EXPECT_EQ(server.Socket(info.id)->received, (std::vector<std::string>{R"({"code":"READY"})", "두 번째"}));

    // Detached handlers hear nothing more; the socket itself stays open,
    // until the close that comes after the message.
    client.ws.DetachHandlers();
    server.Push(info.id, "unheard");
    EXPECT_TRUE(client.ws.IsOpen());
    server.CloseSocket(info.id, 4000, "bye");
    ASSERT_TRUE(engine.RunUntil([&] { return client.ws.State() == net::SocketState::Closed; }, 5));
    Pump();
    EXPECT_EQ(client.messages.size(), pushed.size());
    EXPECT_EQ(client.events, (std::vector<std::string>{"open"}));
}

TEST_F(WebSocketTest, FailedConnectReportsErrorThenOneClose) {
    server.OnUpgrade("/hub/free/room/*", [](const devserver::Request& r) { return r.Query("userId") == "9" ? 403 : 101; });
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {RoomUrl("?userId=9"), "error 403"},                        // refused upgrade
        {server.SocketBaseUrl() + ":7999/hub/free/ws", "error 0"},  // nothing listens
        {"wss//broken", "error 0"},
        {"ws://127.0.0.1:99999999999/hub/free/ws", "error 0"},  // no such port
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Client client;
        client.ws.Connect(c.url);
        ASSERT_TRUE(engine.RunUntil([&] { return client.closes > 0; }, 5));
        Pump();
        EXPECT_EQ(client.events, (std::vector<std::string>{c.error, "close 1006"}));
        EXPECT_EQ(client.ws.State(), net::SocketState::Closed);
        EXPECT_FALSE(client.ws.Send("nobody listens"));
    }
}

// An upgrade the HTTP library cannot build, or one that would carry another
// header inside one, still ends with an error and one close.
TEST_F(WebSocketTest, AnUpgradeThatCannotBeSentEndsWithAnErrorAndOneClose) {
    const net::Headers cases[] = {
        {{"Authorization", "Bearer " + std::string(70000, 'a')}},
        {{"Authorization", "Bearer x\r\nHost: evil.invalid"}},
        {{"Bad Name", "1"}},
    };
    for (const auto& headers : cases) {
        SCOPED_TRACE(headers[0].first);
        Client client;
        client.ws.Connect(RoomUrl(), headers);
        ASSERT_TRUE(engine.RunUntil([&] { return client.closes > 0; }, 5)) << "the connect never ended";
        Pump();
        EXPECT_EQ(client.events, (std::vector<std::string>{"error 0", "close 1006"}));
    }
    EXPECT_TRUE(server.Sockets().empty());
    EXPECT_TRUE(server.Requests().empty());
    Client client;
    Open(client, RoomUrl());  // the network thread goes on serving
}

TEST_F(WebSocketTest, HungUpgradeEndsAtTheTimeOut) {
    net::Settings settings;
    settings.requestTimeoutSeconds = 0.3;
    UseSettings(settings);
    auto gate = std::make_shared<std::promise<void>>();
    auto released = gate->get_future().share();
    server.OnUpgrade("/hub/free/ws", [released](const devserver::Request&) {
        released.wait_for(std::chrono::seconds(5));  // holds the server thread
        return 101;
    });
    Client client, impatient;
    client.ws.Connect(server.SocketBaseUrl() + ":8080/hub/free/ws?userId=5");
    impatient.ws.Connect(server.SocketBaseUrl() + ":8080/hub/free/ws?userId=6");
    impatient.ws.Close();  // gives up before the upgrade: no error, one close
    ASSERT_TRUE(engine.RunUntil([&] { return client.closes > 0 && impatient.closes > 0; }, 5));
    gate->set_value();
    EXPECT_EQ(client.events, (std::vector<std::string>{"error 0", "close 1006"}));
    EXPECT_EQ(impatient.events, (std::vector<std::string>{"close 1006"}));
}

TEST_F(WebSocketTest, EveryWayOfEndingGivesExactlyOneClose) {
    enum class End { ClientClose, ServerClose, ServerDrop };
    struct Case {
        End end;
        std::vector<std::string> events;
        bool serverSawCloseFrame;
    };
    const Case cases[] = {
        {End::ClientClose, {"open", "close 1000"}, true},
        {End::ServerClose, {"open", "close 4000 bye"}, true},
        {End::ServerDrop, {"open", "error 0", "close 1006"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        Client client;
        auto info = Open(client, RoomUrl());
        switch (c.end) {
            case End::ClientClose:
                client.ws.Close();
                EXPECT_EQ(client.ws.State(), net::SocketState::Closing);
                break;
            case End::ServerClose: server.CloseSocket(info.id, 4000, "bye"); break;
            case End::ServerDrop: server.DropSocket(info.id); break;
        }
        ASSERT_TRUE(engine.RunUntil([&] { return client.closes > 0; }, 5));
        ASSERT_TRUE(server.WaitForSocketClosed(info.id, 5));
        Pump();
        EXPECT_EQ(client.events, c.events);
        EXPECT_EQ(client.ws.State(), net::SocketState::Closed);
        EXPECT_EQ(server.Socket(info.id)->closedCleanly, c.serverSawCloseFrame);
        client.ws.Close();  // closing a closed socket changes nothing
        Pump();
        EXPECT_EQ(client.closes, 1);
    }
}

TEST_F(WebSocketTest, DestroyingTheObjectClosesItAndDropsPendingCallbacks) {
    auto client = std::make_unique<Client>();
    auto info = Open(*client, RoomUrl());
    for (int i = 0; i < 50; ++i) server.Push(info.id, "late " + std::to_string(i));
    ASSERT_TRUE(server.WaitForSocket([](const SocketInfo&) { return true; }, 1));
    // Events may be queued for the frame loop now; the handlers point into
    // the object about to go.
    client.reset();
    ASSERT_TRUE(server.WaitForSocketClosed(info.id, 5));
    Pump();
    EXPECT_TRUE(server.Socket(info.id)->closedCleanly);
    EXPECT_EQ(server.Socket(info.id)->closeCode, 1000);
}

TEST_F(WebSocketTest, ConnectingAgainClosesTheFirstConnectionSilently) {
    Client client;
    auto first = Open(client, RoomUrl("?userId=1"));
    client.ws.Connect(RoomUrl("?userId=2"));
    ASSERT_TRUE(engine.RunUntil([&] { return client.ws.IsOpen(); }, 5));
    ASSERT_TRUE(server.WaitForSocketClosed(first.id, 5));
    EXPECT_TRUE(server.Socket(first.id)->closedCleanly);
    auto second = server.WaitForSocket([](const SocketInfo& s) { return s.open; }, 5);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->Query("userId"), "2");
    server.Push(second->id, "for the second");
    ASSERT_TRUE(engine.RunUntil([&] { return !client.messages.empty(); }, 5));
    Pump(/*open=*/1);
    // The first connection's close never reached the handlers.
    EXPECT_EQ(client.events, (std::vector<std::string>{"open", "open"}));
    EXPECT_EQ(client.messages, (std::vector<std::string>{"for the second"}));
}

TEST_F(WebSocketTest, UpgradeCarriesHeadersAndTheLogHidesThePassword) {
    net::SetDefaultHeaders({{"Authorization", "Bearer sekrit-token"}});
    engine::Log::ClearHistory();
    Client client;
    auto info = Open(client, RoomUrl("?userId=5&password=hunter2"));
    EXPECT_EQ(info.Query("password"), "hunter2");
    auto upgrade = server.WaitForRequest([](const devserver::Request& r) { return r.upgrade; }, 1);
    ASSERT_TRUE(upgrade.has_value());
    EXPECT_EQ(upgrade->Header("Authorization"), "Bearer sekrit-token");
    client.ws.Close();
    ASSERT_TRUE(engine.RunUntil([&] { return client.closes > 0; }, 5));
    EXPECT_TRUE(engine::Log::Contains("password=***"));
    EXPECT_FALSE(engine::Log::Contains("hunter2"));
    EXPECT_FALSE(engine::Log::Contains("sekrit-token"));
}

}  // namespace
