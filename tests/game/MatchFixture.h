/*
 * Drives the match scene from both ends: a test sets up the room record, enters through a real
 * socket to the loopback server, pushes messages from the server side, and reads what the scene
 * shows and sends. Free functions build the JSON that the record and the messages share, so a
 * member looks the same in both. Enter fills in match and socketId, which Deliver, Lines, Seats
 * and Sent rely on, so it comes before them. Scene texts are replaced by numbered rows, so a chat
 * line can be recognised by its row.
 */
#pragma once
// The match scene against the loopback server, as the match tests share it:
// a room record of given members, entering through the room socket, server
// messages delivered and waited for, and the chat log, seats and sent texts
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "RoomFixture.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "net/WebSocket.h"

struct Member {
    std::int64_t id;
    std::string nick;
    int index;
    bool master = false;
    bool ready = false;
    bool player = true;
};

// The nickname goes in as it is, with no JSON escaping, so it must not hold a quote or a
// backslash. LP and isConnected are fixed at 50 and true.
inline std::string ClientJson(const Member& m) {
    return "{\"userId\":" + std::to_string(m.id) + ",\"userNickname\":\"" + m.nick + "\",\"lp\":50,\"index\":" +
           std::to_string(m.index) + ",\"isConnected\":true,\"isPlayer\":" + (m.player ? "true" : "false") +
           ",\"isReady\":" + (m.ready ? "true" : "false") + ",\"isMaster\":" + (m.master ? "true" : "false") + "}";
}

inline std::string ClientsJson(const std::vector<Member>& members) {
    std::string s = "[";
    // A length over 1 means that something already follows the bracket, so the first member gets
    // no comma; no members give [].
    for (const auto& m : members) s += (s.size() > 1 ? "," : "") + ClientJson(m);
    return s + "]";
}

// The payload is placed as raw JSON, so a plain string would have to bring its own quotes.
inline std::string Envelope(const std::string& code, const std::string& payload, std::int64_t sender) {
    return "{\"code\":\"" + code + "\",\"payload\":" + payload + ",\"senderId\":" + std::to_string(sender) + "}";
}

class MatchTest : public RoomTest {
protected:
    static constexpr std::int64_t kBob = 2002, kCarol = 2003, kDave = 2004;
    const Member me{kId, kNick, 0};

    void SetUp() override {
        RoomTest::SetUp();
        // rows that show what they were formatted with
        MurvaleCommon::Murvale::IngameSceneText.Reset();
        // Row 51 given knock1 reads "IS51 knock1", which is the kind of line Deliver waits for.
        for (int i = 0; i < 120; ++i) MurvaleCommon::Murvale::IngameSceneText.Add("IS" + std::to_string(i) + " {0}");
        engine::SceneManager::Register(scenes::Multi_Ingame, Multi_Ingame::BuildScene);
        user->roomID = "r-1";
        hostSub_ = Multi_Ingame::BECOME_HOST.Subscribe([this](bool on) { becameHost.push_back(on); });
    }
    void TearDown() override {
        // The event is static and outlives the fixture, while the handler captures this, so it has
        // to go before the fixture does.
        Multi_Ingame::BECOME_HOST.Unsubscribe(hostSub_);
        RoomTest::TearDown();
    }

    // The room record the hub answers; `extra` adds keys, each after a comma.
    struct Record {
        std::string status;
        std::string password;
        int gameMode;
        std::string extra;
    };
    void Room(const std::vector<Member>& members, std::string status = "GAME_NONE", std::string password = "",
              int gameMode = 1, std::string extra = "") {
        Room(members, Record{std::move(status), std::move(password), gameMode, std::move(extra)});
    }
    void Room(const std::vector<Member>& members, const Record& r) {
        server.Answer("GET", 8080, "/hub/free/room/r-1",
                      devserver::Response{200, "{\"id\":\"r-1\",\"name\":\"<b>방\",\"gameSequence\":3,\"gameMode\":" +
                                                   std::to_string(r.gameMode) + ",\"gameStatus\":\"" + r.status +
                                                   "\",\"password\":\"" + r.password + "\"" + r.extra +
                                                   ",\"clients\":" + ClientsJson(members) + "}"});
    }
    // Matches part of a line and searches the whole history, so a line logged before the step
    // under test counts as well.
    static bool Logged(const std::string& part) {
        for (const auto& line : engine::Log::History())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // The room socket as the lobby leaves it, then the scene, set up.
    Multi_Ingame* Enter(bool waitForSetUp = true) {
        web->ingameWebSocket = std::make_shared<net::WebSocket>();
        web->ConnectSocket(*web->ingameWebSocket, server.SocketBaseUrl() + ":8080/hub/free/room/r-1/ws?userId=1001");
        EXPECT_TRUE(Pump([&] { return web->ingameWebSocket->IsOpen(); }));
        // If a test enters twice, asking for an id above the last one keeps the old socket from
        // being taken for the new.
        const int previous = socketId;
        const auto socket =
            server.WaitForSocket([&](const devserver::SocketInfo& info) { return info.id > previous; }, 2);
        socketId = socket ? socket->id : -1;
        engine::SceneManager::LoadScene(scenes::Multi_Ingame, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        engine.Tick(0);
        match = engine::FindObjectOfType<Multi_Ingame>();
        // Without the wait, a test can look at the scene while it is still setting up.
        if (match && waitForSetUp) {
            EXPECT_TRUE(Pump([&] { return match->initComplete; }));
        }
        return match;
    }

    // Sends the texts from the server; a knock after them shows they were all handled.
    void Deliver(const std::vector<std::string>& texts) {
        for (const auto& t : texts) server.Push(socketId, t);
        // The count makes each knock unique, so the line of an earlier one cannot end the wait.
        // The knock's own line stays in the log and shows up in Lines.
        const std::string sentinel = "knock" + std::to_string(++knocks_);
        server.Push(socketId, Envelope("KNOCK", "{\"message\":\"\",\"userNickname\":\"" + sentinel + "\"}", 9));
        ASSERT_TRUE(Pump([&] { return HasLine("IS51 " + sentinel); }));
    }
    void Deliver(const std::string& text) { Deliver(std::vector<std::string>{text}); }

    // The chat log's texts, oldest first, without spacers.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        auto* log = match->multiChatManager->chatParent.Get();
        for (std::size_t i = 0; i < log->rowCount(); ++i) {
            const auto* line = log->RowAt(i)->GetComponent<ChatPrefab>();
            if (line->chatText->text != " ") out.push_back(line->chatText->text);
        }
        return out;
    }
    bool HasLine(const std::string& text) const {
        for (const auto& l : Lines())
            if (l == text) return true;
        return false;
    }

    // Seats in order: the nickname, "-" for an empty one; "*" marks ready, "o" an observer.
    std::string Seats() const {
        // A ready bob, an empty seat and an observing carol read "bob*,-,carolo"; a seat with both
        // marks ends in "*o".
        std::string s;
        for (const auto& ref : match->userSlots) {
            const auto* seat = ref.Get();
            if (!s.empty()) s += ",";
            if (seat->IsEmpty()) {
                s += "-";
                continue;
            }
            s += seat->nickName;
            if (seat->readyMark->activeSelf()) s += "*";
            if (seat->isObserver) s += "o";
        }
        return s;
    }
    // The seat the host mark sits on, "" when hidden.
    std::string HostSeat() const {
        const auto* mark = match->hostMark.Get();
        if (!mark->activeSelf()) return "";
        for (const auto& ref : match->userSlots)
            if (mark->parent() == &ref->gameObject()) return ref->nickName;
        // The mark is shown but sits on none of the seats.
        return "?";
    }

    // Long waits on the virtual clock in quarter-second frames (exact in binary).
    void Idle(double seconds) {
        // The last frame takes what is left: 0.6 seconds run as 0.25, 0.25 and about 0.1.
        for (double left = seconds; left > 0; left -= 0.25) engine.Tick(std::min(0.25, left));
    }

    // Covers the socket of the latest Enter; texts sent over an earlier one are not included.
    std::vector<std::string> Sent() const { return server.Socket(socketId)->received; }
    bool StartUsable() const { return match->btn_Start->interactable; }

    // The payload carries the whole list as given; joiner goes out as the sender and is not added
    // to it.
    std::string Join(const std::vector<Member>& members, std::int64_t joiner) {
        return Envelope("JOIN", "{\"clients\":" + ClientsJson(members) + "}", joiner);
    }
    // The ready argument just picks the code. The members' own ready flags are sent as given, so
    // the caller has to set them to match.
    std::string ReadyEcho(const std::vector<Member>& members, std::int64_t sender, bool ready = true) {
        return Envelope(ready ? "READY" : "UNREADY",
                        "{\"user_id\":" + std::to_string(sender) + ",\"clients\":" + ClientsJson(members) + "}",
                        sender);
    }

    Multi_Ingame* match = nullptr;
    int socketId = -1;
    // One entry per BECOME_HOST event, in the order they came.
    std::vector<bool> becameHost;

private:
    engine::SubscriptionId hostSub_{};
    int knocks_ = 0;
};
