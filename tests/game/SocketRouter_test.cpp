// Socket texts routed by code (and by sub-code), dropped with one short log
// line when the code is unknown or the text is no envelope, and ignored once
// the router's owner is gone.
#include "0.Common/SocketRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::BasicPayload;
using MurvaleCommon::ReadyPayload;
using MurvaleCommon::SocketRouter;
using MurvaleCommon::SuperHostPayload;
using MurvaleCommon::TalkOnlyWebSocketBasicPayload;
using MurvaleCommon::WebSocketBase;
using MurvaleCommon::WebSocketHead;

// The handlers capture `this` and append to `heard`, so the list is declared before the router:
// members are destroyed in reverse order, and the router with its handlers goes first.
struct Room : engine::Component {
    std::vector<std::string> heard;
    // The name passed here is what Dropped() searches the log for, so the two must change
    // together.
    SocketRouter router{*this, "room"};
    Room() {
        router.On<ReadyPayload>("READY", ::json::Mode::Full, [this](WebSocketBase<ReadyPayload> m) {
            heard.push_back("READY " + std::to_string(m.payload.user_id) + " from " + std::to_string(m.senderId));
        });
        router.On("PHASE_TALK", [this](const WebSocketHead& h) { heard.push_back("PHASE_TALK " + h.code); });
        // Held by reference so that both registrations below land in the router's own table for
        // "CHAT".
        auto& chat = router.Sub("CHAT");
        chat.On<SuperHostPayload>("SUPER_HOST_NOTICE", ::json::Mode::Full, [this](WebSocketBase<SuperHostPayload> m) {
            heard.push_back("notice " + m.payload.msg.value_or("-"));
        });
        // Takes the sub-codes without a handler of their own: "QUIZ_START" with msg "go" is
        // recorded as "chat QUIZ_START go". A CHAT text lacking a sub-code does not get here; it
        // is dropped.
        chat.OnOther<TalkOnlyWebSocketBasicPayload>(::json::Mode::Full, [this](WebSocketBase<TalkOnlyWebSocketBasicPayload> m) {
            heard.push_back("chat " + m.payload.code2.value_or("") + " " + m.payload.msg.value_or("-"));
        });
    }
};

class SocketRouterTest : public ::testing::Test {
protected:
    // Lines logged while the room is built are cleared last, so Dropped() counts only what the
    // test itself causes.
    SocketRouterTest() {
        room = engine::GameObject::Create("room")->AddComponent<Room>();
        engine.Tick(0);
        engine::Log::ClearHistory();
    }
    std::vector<std::string> Dropped() const {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::History())
            if (line.find("room") != std::string::npos && line.find("dropped") != std::string::npos) out.push_back(line);
        return out;
    }
    engine::Engine engine{{.virtualClock = true}};
    Room* room = nullptr;
};

TEST_F(SocketRouterTest, RoutesByCodeAndSubCode) {
    const char* texts[] = {
        R"({"code":"READY","payload":{"user_id":7,"clients":null},"senderId":3})",
        R"({"code":"PHASE_TALK","payload":null,"senderId":0})",
        R"({"code":"CHAT","payload":{"code2":"SUPER_HOST_NOTICE","isActive":true,"msg":"hello"},"senderId":1})",
        R"({"code":"CHAT","payload":{"code2":"QUIZ_START","msg":"go"},"senderId":1})",
    };
    for (const char* text : texts) EXPECT_TRUE(room->router.Route(text)) << text;
    EXPECT_EQ(room->heard, (std::vector<std::string>{"READY 7 from 3", "PHASE_TALK PHASE_TALK", "notice hello",
                                                     "chat QUIZ_START go"}));
    EXPECT_TRUE(Dropped().empty());
}

// Each text carries the same marker, so a log line that quotes any of the content is caught.
TEST_F(SocketRouterTest, UnknownCodesAndMalformedEnvelopesAreDroppedWithOneShortLine) {
    const std::string secret = "PRIVATE-CHAT-CONTENT-0123456789";
    // A raw literal ends at its first `)"`, so the pieces before `secret` end with an opening
    // quote or a bare value, and `"}}` closes the string and both objects after it. The READY text
    // stays unclosed on purpose.
    const std::string texts[] = {
        R"({"code":"NO_SUCH_CODE","payload":{"msg":")" + secret + R"("}})",
        R"({"code":"READY","payload":{"user_id":)" + secret,  // cut off
        "[" + secret + "]",
        "not json at all " + secret,
        R"({"code":"CHAT","payload":{"msg":")" + secret + R"("}})",  // no sub-code
        "",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        engine::Log::ClearHistory();
        EXPECT_FALSE(room->router.Route(text));
        const auto lines = Dropped();
        // Stops here unless there is exactly one line, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find(secret), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    }
    // Covers the cut-off READY as well: its code is known, yet no handler may run on half a
    // payload.
    EXPECT_TRUE(room->heard.empty());
}

TEST_F(SocketRouterTest, AnAttachedSocketsTextsStopWithTheOwner) {
    net::WebSocket socket;
    room->router.Attach(socket);
    const std::string ready = R"({"code":"READY","payload":{"user_id":1},"senderId":2})";
    socket.OnMessage(ready);  // as the frame loop delivers a received text
    EXPECT_EQ(room->heard.size(), 1u);

    // Destroy only marks the object; it is freed in the next Tick, which is why `room` may still
    // be read for the check below.
    engine::GameObject::Destroy(&room->gameObject());
    socket.OnMessage(ready);  // marked for destruction: already detached
    EXPECT_EQ(room->heard.size(), 1u);
    engine.Tick(0);           // freed with its router
    // `room` dangles from here on, so the last check looks at the log instead of `heard`. A text
    // arriving after the owner has gone must leave no dropped line either.
    socket.OnMessage(ready);
    EXPECT_TRUE(Dropped().empty());
}

}  // namespace
