#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/Log.h"
#include "net/WebSocket.h"

namespace {

using TlsTest = NetBase;

// https and wss against a server whose certificate comes from a CA made for
// the test: accepted only when the client trusts that CA and the certificate
// names the address the client asked for.
TEST_F(TlsTest, ServerCertificateIsCheckedForChainAndHost) {
    struct Case {
        const char* name;
        bool trustTestCa;
        std::vector<std::string> certificateHosts;  // empty: localhost and the address
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"trusted CA, right host", true, {}, nullptr},
        {"unknown CA", false, {}, "unable to get local issuer certificate"},
        {"wrong host", true, {"localhost"}, "IP address mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool accepted = c.refusal == nullptr;
        devserver::Options options;
        options.tls = true;
        options.certificateHosts = c.certificateHosts;
        devserver::TestServer server(options);
        server.Answer("GET", 7005, "/language", devserver::Response{200, R"({"result":[]})"});
        net::Settings settings;
        if (c.trustTestCa) settings.extraCaFile = server.CaFile();
        UseSettings(settings);
        engine::Log::ClearHistory();

        ASSERT_EQ(server.BaseUrl().rfind("https://", 0), 0u);
        auto result = Await(net::Get(Url(server, 7005, "/language")));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, accepted ? 200 : 0);
        EXPECT_EQ(result->body, accepted ? R"({"result":[]})" : "");

        net::WebSocket ws;
        std::vector<std::string> events;
        ws.OnOpen = [&] { events.push_back("open"); };
        ws.OnError = [&](const std::string&, long status) { events.push_back("error " + std::to_string(status)); };
        ws.OnClose = [&](int code, const std::string&) { events.push_back("close " + std::to_string(code)); };
        ws.Connect(server.SocketBaseUrl() + ":8080/hub/free/ws?userId=5");
        ASSERT_TRUE(engine.RunUntil([&] { return !events.empty(); }, 5));
        if (accepted) {
            EXPECT_EQ(events, (std::vector<std::string>{"open"}));
            ASSERT_TRUE(server.WaitForSocket({}, 5).has_value());
            ws.Close();
            ASSERT_TRUE(engine.RunUntil([&] { return events.size() == 2; }, 5));
            EXPECT_EQ(events.back(), "close 1000");
        } else {
            ASSERT_TRUE(engine.RunUntil([&] { return events.size() == 2; }, 5));
            EXPECT_EQ(events, (std::vector<std::string>{"error 0", "close 1006"}));
            EXPECT_TRUE(engine::Log::Contains(c.refusal));
            EXPECT_TRUE(server.Sockets().empty());
        }
    }
}

}  // namespace
