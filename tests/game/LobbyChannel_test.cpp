// The lobby's channel chat and room list against the loopback server, on the
// virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/Element_ChannelChat.h"
#include "3.Multi/0Multi_Lobby/JoinButton.h"
#include "3.Multi/Multi_Friend/Multi_FriendManager.h"
#include "LobbyFixture.h"
#include "json/Value.h"

namespace {

using MurvaleCommon::Murvale;

// Two skins, of which only the first has IsUse 1. A line from this sender is reported with one
// worn skin, so the second has to be left out.
std::string SkinAnswer(int skinId) {
    return R"([{"Id":"9","SkinId":")" + std::to_string(skinId) + R"(","Name":"1","Type":1,"IsUse":1},)" +
           R"({"Id":"10","SkinId":"500","Name":"2","Type":5,"IsUse":0}])";
}

// Adds to LobbyFixture the text rows, a signed-in player and the answers that chat needs. Send
// goes the player's way through the input field, Line builds what the hub relays, Frames shows
// what reached the server and LogLines what reached the screen. The room list tests derive from
// this class and share its set-up.
class LobbyChannelTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        FillTexts();
        // A failed ASSERT inside a helper leaves only that helper. This wrapper makes SetUp stop
        // as well, so that nothing goes on without a signed-in player.
        ASSERT_NO_FATAL_FAILURE(SignIn(Account()));
        // The star answers for any user id. Tests that need one sender to fail or to wait give
        // that id an answer of its own and rely on it being used before this one.
        Serve(7006, "/user/skin/*", SkinAnswer(373));
        Serve(7004, "/user/questslist/*", "[]");
        server.Answer("POST", 7006, "/user/itemuse", devserver::Response{200, "{}"});
        server.Answer("POST", 7004, "/user/goods/*", devserver::Response{200, "{}"});
        server.Answer("POST", 7005, "/setchannelchathistory", devserver::Response{200, "{}"});
    }

    static void FillTexts() {
        // The lists are static and Add appends, so rows left by an earlier test would push these
        // to other indices.
        Murvale::ResetTextLists();
        // Each row names its list and its index, so an expected text such as "MultiLobbyScene 30"
        // tells which row was read. Rows 21 and 39 carry a {0} to be filled: row 39 with 10 reads
        // "MultiLobbyScene 39 10".
        for (int i = 0; i < 40; ++i)
            Murvale::MultiLobbySceneText.Add("MultiLobbyScene " + std::to_string(i) + (i == 21 || i == 39 ? " {0}" : ""));
        for (int i = 0; i < 10; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        for (int i = 0; i < 8; ++i) Murvale::commonText.Add("C" + std::to_string(i));
        for (int i = 0; i < 20; ++i) Murvale::ShopSceneText.Add("Shop " + std::to_string(i));
        for (int i = 0; i < 7; ++i) Murvale::roomState.Add("state " + std::to_string(i));
        // Rows 0 to 3 only, so game mode 4 has no row here. The room painting test depends on that
        // gap.
        for (int i = 0; i < 4; ++i) Murvale::shortMode.Add("mode " + std::to_string(i));
        for (int i = 0; i < 3; ++i) Murvale::chatRoomMode.Add("chat " + std::to_string(i));
    }

    // Level and rubies can be chosen because they decide whether a line may go out when no
    // megaphone is left.
    static std::string Account(int level = 3, int rubies = 7) {
        MurvaleCommon::AccountInfo info;
        info.Id = kPlayerId;
        info.NickName = "Alice";
        info.Lpoints = 100;
        info.IsTutorial = 1;
        info.LevelNo = level;
        info.Rubies = rubies;
        return json::WriteSimple(info);
    }
    // The path is matched by its beginning: rfind with position 0 can find the prefix only at the
    // start. "/user/goods/" thus covers every player and ending. Upgrade requests are left out, so
    // opening a socket does not count as a GET.
    std::vector<devserver::Request> Requests(const std::string& method, int port, const std::string& prefix) const {
        std::vector<devserver::Request> out;
        for (const auto& r : server.Requests())
            if (r.method == method && r.port == port && r.path.rfind(prefix, 0) == 0 && !r.upgrade) out.push_back(r);
        return out;
    }
    // Counts by prefix too, so longer paths that begin with path are included. Tests that wait for
    // a new fetch compare with a count taken earlier and not with a fixed number.
    int Gets(int port, const std::string& path) const { return static_cast<int>(Requests("GET", port, path).size()); }

    // The open lobby socket on the server's side.
    int LobbySocketId() const {
        // 0 means that no lobby socket is open. A dropped socket no longer counts, so after a
        // reconnect this gives the new id; if several were open, the last one listed would win.
        int id = 0;
        for (const auto& s : server.Sockets())
            if (s.path == "/hub/free/ws" && s.open) id = s.id;
        return id;
    }
    // Shows the frames of the socket that is open now. What went over an earlier, closed socket is
    // not included, and without an open one the list is empty.
    std::vector<std::string> Frames() const {
        auto s = server.Socket(LobbySocketId());
        return s ? s->received : std::vector<std::string>{};
    }

    void StartLobby() {
        ASSERT_NO_FATAL_FAILURE(LobbyFixture::StartLobby());
        // A line sent before the socket is up would be refused as on a closed one, so the server
        // must have seen the connection first. Pop-ups raised while the lobby opens are then
        // cleared, which leaves PopupText to the test.
        ASSERT_TRUE(Pump([&] { return LobbySocketId() != 0; }));
        popup->PopupPanelClear();
    }

    // Types a line and sends it; waits for what the send does.
    void Send(const std::string& text) {
        lobby->IF_channelChat->SetText(text);
        lobby->SendChannelChat();
        PumpAnswers();
    }

    // A chat line as the hub relays it. Nick and text are put into the JSON as they are, so they
    // must not contain quotation marks or backslashes.
    static std::string Line(std::int64_t sender, const std::string& nick, const std::string& text) {
        return R"({"code":"HWAK","payload":{"message":")" + text + R"(","userNickname":")" + nick +
               R"("},"senderId":)" + std::to_string(sender) + "}";
    }
    std::vector<Element_ChannelChat*> LogLines() const {
        std::vector<Element_ChannelChat*> out;
        auto* log = lobby->parent_channelChat.Get();
        // A row for which RowAt gives null is skipped, so the result can be shorter than
        // rowCount().
        for (std::size_t i = 0; i < log->rowCount(); ++i)
            if (auto* row = log->RowAt(i)) out.push_back(row->GetComponent<Element_ChannelChat>());
        return out;
    }
};

// ---- sending ------------------------------------------------------------------------------

TEST_F(LobbyChannelTest, AMegaphoneLineIsPaidSentWithTheFullWriterAndRecorded) {
    // Follows one line through all its steps: a megaphone is used on the server, the line goes to
    // the hub, the history gets a copy and the input is emptied.
    StartLobby();
    // Three megaphones, exactly enough for the three lines this test sends; the count ends at 0.
    ASSERT_EQ(card->megaphoneCount, 3);
    lobby->OpenChatExtensionPanel();
    EXPECT_TRUE(lobby->chatCanvas->activeSelf());
    EXPECT_FALSE(lobby->go_noRuby->activeSelf());
    EXPECT_EQ(lobby->txt_chChatItemCount->text, "MultiLobbyScene 31 : 3");

    Send("  hello <b>all</b>  ");
    ASSERT_TRUE(Pump([&] { return Frames().size() == 1; }));
    // The blanks at both ends are gone while the markup inside stays as typed. The same trimmed
    // text goes into the history.
    EXPECT_EQ(Frames()[0],
              R"({"code":"HWAK","payload":{"message":"hello <b>all</b>","userNickname":"Alice"},"senderId":1001})");
    auto uses = Requests("POST", 7006, "/user/itemuse");
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].body, R"({"qty":1,"userid":1001,"itemid":22,"value":0})");
    // With a megaphone at hand the payment is the item alone, and no rubies are charged.
    EXPECT_TRUE(Requests("POST", 7004, "/user/goods/").empty());
    // The record is sent separately from the frame and may arrive later, so it gets a wait of its
    // own before its body is read.
    ASSERT_TRUE(Pump([&] { return !Requests("POST", 7005, "/setchannelchathistory").empty(); }));
    EXPECT_EQ(Requests("POST", 7005, "/setchannelchathistory")[0].body, R"({"userid":1001,"message":"hello <b>all</b>"})");
    EXPECT_EQ(card->megaphoneCount, 2);
    EXPECT_EQ(lobby->txt_chChatItemCount->text, "MultiLobbyScene 31 : 2");
    EXPECT_EQ(lobby->IF_channelChat->text(), "");
    // the sender's own line shows only when the hub relays it
    EXPECT_TRUE(LogLines().empty());

    // blanks only pass the empty test, are charged and go out empty; a long line is cut to 80
    Send("    ");
    Send(std::string(100, 'x'));
    ASSERT_TRUE(Pump([&] { return Frames().size() == 3; }));
    EXPECT_NE(Frames()[1].find(R"("message":"")"), std::string::npos);
    EXPECT_NE(Frames()[2].find(R"("message":")" + std::string(80, 'x') + "\""), std::string::npos);
    EXPECT_EQ(Requests("POST", 7006, "/user/itemuse").size(), 3u);
    EXPECT_EQ(card->megaphoneCount, 0);

    // an empty input does nothing
    Send("");
    EXPECT_EQ(Requests("POST", 7006, "/user/itemuse").size(), 3u);
}

// Both conditions have to hold. Level 9 is refused although there are 7 rubies, and level 12 is
// refused with none, each with its own message. Level 10 is already enough, and one ruby pays for
// one line.
TEST_F(LobbyChannelTest, WithoutAMegaphoneTheLevelAndTheRubiesDecide) {
    struct Case {
        const char* name;
        int level;
        int rubies;
        const char* message;  // "" when the line goes out
    };
    const Case cases[] = {
        {"below level 10", 9, 7, "MultiLobbyScene 39 10"},
        {"level 10 with one ruby", 10, 1, ""},
        {"no rubies", 12, 0, "Shop 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new server, player and lobby, so the fixture is taken down and set up
        // again by hand. The calls stay paired, because the framework's own SetUp came before the
        // loop and its TearDown follows after it.
        TearDown();
        SetUp();
        ServeMegaphones(0);
        // SetUp has already signed in with the default account of level 3 and 7 rubies. The lobby
        // has to pick up this one when it loads the player again, so both answers are set before
        // StartLobby.
        ServeAccount(Account(c.level, c.rubies));
        StartLobby();
        lobby->OpenChatExtensionPanel();
        EXPECT_TRUE(lobby->go_noRuby->activeSelf());
        EXPECT_FALSE(lobby->txt_chChatItemCount->gameObject().activeSelf());
        // the reloaded account answers 0 rubies after a charge
        ServeAccount(Account(c.level, 0));
        // Counted after the lobby has loaded the player, so that a higher number later on stands
        // for the reload that follows the charge.
        const int accountGets = Gets(7004, "/user/" + kPlayerIdText);
        Send("hi");
        EXPECT_TRUE(Requests("POST", 7006, "/user/itemuse").empty());
        const auto charges = Requests("POST", 7004, "/user/goods/");
        if (*c.message) {
            EXPECT_EQ(PopupText(), c.message);
            EXPECT_TRUE(charges.empty());
            EXPECT_TRUE(Frames().empty());
            // A refusal comes before any charge and leaves the line in the input, where it can be
            // sent again.
            EXPECT_EQ(lobby->IF_channelChat->text(), "hi");
            continue;
        }
        ASSERT_EQ(charges.size(), 1u);
        EXPECT_EQ(charges[0].path, "/user/goods/" + kPlayerIdText + "/2");
        // The path names the player and the body carries only the change, -1 ruby; the other
        // fields stay 0.
        EXPECT_EQ(charges[0].body, R"({"qty":0,"userid":0,"itemid":0,"value":-1})");
        ASSERT_TRUE(Pump([&] { return Frames().size() == 1; }));
        EXPECT_NE(Frames()[0].find(R"("message":"hi")"), std::string::npos);
        // A successful charge makes the lobby fetch the account again. The ruby text is read only
        // after that answer has been handled.
        ASSERT_TRUE(Pump([&] { return Gets(7004, "/user/" + kPlayerIdText) > accountGets; }));
        PumpAnswers();
        EXPECT_EQ(card->rubyText->text, "0");
    }
}

// The item use is answered with 500. The local count must then stay at 3, as it may go down only
// after the server has accepted the use, and neither the hub nor the history may see the line.
TEST_F(LobbyChannelTest, RefusedPaymentsKeepTheInputAndSendNothing) {
    server.Answer("POST", 7006, "/user/itemuse", devserver::Response{500, ""});
    StartLobby();
    Send("hi");
    EXPECT_EQ(PopupText(), "MultiLobbyScene 30");
    EXPECT_EQ(card->megaphoneCount, 3);
    EXPECT_EQ(lobby->IF_channelChat->text(), "hi");
    // Runs the engine once more, so a frame or a record that was merely late would have arrived
    // before the checks for nothing.
    PumpAnswers();
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Requests("POST", 7005, "/setchannelchathistory").empty());
}

// Tells two checks of the socket apart: one when the send begins and one when the payment's answer
// arrives. Both end in the text E2 and a reconnect, but only the second has cost a megaphone,
// taking the count from 3 to 2.
TEST_F(LobbyChannelTest, AClosedSocketIsReportedAndOpenedAgainBeforeAndAfterThePayment) {
    StartLobby();
    // closed before the send: nothing is charged
    const int first = LobbySocketId();
    server.DropSocket(first);
    // The server drops the connection first and the client learns of it while the engine runs.
    // Sending before that would test an open socket.
    ASSERT_TRUE(Pump([&] { return !web->lobbyWebSocket->IsOpen(); }));
    Send("hi");
    EXPECT_EQ(PopupText(), "E2");
    EXPECT_TRUE(Requests("POST", 7006, "/user/itemuse").empty());
    EXPECT_EQ(lobby->IF_channelChat->text(), "hi");
    // The id has to differ from the dropped one, otherwise the old connection could pass for a new
    // one.
    ASSERT_TRUE(Pump([&] { return LobbySocketId() != 0 && LobbySocketId() != first; })) << "not reconnected";
    ASSERT_TRUE(Pump([&] { return web->lobbyWebSocket->IsOpen(); }));
    // The second loss shows the same text, E2. Without clearing it here, the wait for that text
    // would end at once on the old pop-up.
    popup->PopupPanelClear();

    // lost while the megaphone use is on its way: the item is gone, the text stays, the socket comes back
    auto gate = devserver::Gate::Make();
    server.Answer("POST", 7006, "/user/itemuse", devserver::Response{200, "{}"}.Hold(gate));
    const int second = LobbySocketId();
    // The input still holds "hi" from the refused send, so the method is called directly. Send
    // would also wait for answers, and this one is held by the gate until the socket is gone.
    lobby->SendChannelChat();
    // The drop must fall between the payment's request and its answer, so the test first waits
    // until the server has the request.
    ASSERT_TRUE(Pump([&] { return !Requests("POST", 7006, "/user/itemuse").empty(); }));
    server.DropSocket(second);
    ASSERT_TRUE(Pump([&] { return !web->lobbyWebSocket->IsOpen(); }));
    gate->Release();
    ASSERT_TRUE(Pump([&] { return PopupText() == "E2"; }));
    EXPECT_EQ(card->megaphoneCount, 2);
    EXPECT_EQ(lobby->IF_channelChat->text(), "hi");
    ASSERT_TRUE(Pump([&] { return LobbySocketId() != 0 && LobbySocketId() != second; })) << "not reconnected";
    PumpAnswers();
    EXPECT_TRUE(Requests("POST", 7005, "/setchannelchathistory").empty());
}

// ---- receiving ----------------------------------------------------------------------------

TEST_F(LobbyChannelTest, LinesShowWithTheSendersAvatarAndTheLogKeeps31) {
    // Set before the lobby opens, since the welcome text depends on it: false adds the second,
    // Korean line, and true leaves the first line alone.
    web->isForeign = false;
    user->blockedUserNicks = {666};
    Serve(7006, "/user/skin/777", "", 500);
    std::vector<std::string> raised;
    StartLobby();
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChat->text, "Welcome to Murvale!\n공개방에서 위치 용어 사용 금지!");
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChatNick->text, "");
    // Notes each event as nick, text and number of worn skins. Blocked, failed and unknown lines
    // must not raise it, so this list has to match what the log shows.
    Multi_Lobby::CHANNEL_CHAT_RECEIVED.Subscribe(*lobby, [&](std::string nick, std::string text, Multi_Lobby::SkinList worn) {
        raised.push_back(nick + ":" + text + ":" + std::to_string(worn.size()));
    });
    const int id = LobbySocketId();

    // a blocked sender is dropped before any request; a sender without readable skins too
    server.Push(id, Line(666, "Mallory", "spam"));
    server.Push(id, Line(777, "Nobody", "lost"));
    // A frame with a code other than HWAK is no chat line. It shows nothing and must not hold up
    // the line after it.
    server.Push(id, R"({"code":"KNOCK","payload":{"message":"x","userNickname":"y"},"senderId":5})");
    server.Push(id, Line(2002, "Bob", "<size=0>hi</size>"));
    // Bob's line was pushed last and lines are shown in the order they came. Once it is there the
    // three before it have been decided, so their absence means they were dropped and not that
    // they are late.
    ASSERT_TRUE(Pump([&] { return LogLines().size() == 1; }));
    PumpAnswers();
    EXPECT_EQ(Gets(7006, "/user/skin/666"), 0);
    EXPECT_EQ(Gets(7006, "/user/skin/777"), 1);
    ASSERT_EQ(LogLines().size(), 1u);
    auto* line = LogLines()[0];
    EXPECT_EQ(line->txt_nickname->PlainText(), "Bob");
    EXPECT_EQ(line->txt_chat->PlainText(), "<size=0>hi</size>");  // shown as typed
    EXPECT_TRUE(line->pupilImg->gameObject().parent()->activeSelf());
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChat->PlainText(), "<size=0>hi</size>");
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChatNick->PlainText(), "Bob");
    EXPECT_EQ(raised, (std::vector<std::string>{"Bob:<size=0>hi</size>:1"}));

    // a block takes effect at once
    user->blockedUserNicks.push_back(2002);
    server.Push(id, Line(2002, "Bob", "again"));
    // Bob's second line is dropped by the block, so Carol's 31 lines, numbered 2 to 32, follow his
    // first one. That makes 32 shown lines, one more than the log keeps.
    for (int i = 2; i <= 32; ++i) server.Push(id, Line(3000, "Carol", "line " + std::to_string(i)));
    ASSERT_TRUE(Pump([&] { return raised.size() == 32; }));
    PumpAnswers();
    // the first line is the one that went; the rest stay in the order they came
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 31u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->txt_chat->PlainText(), "line " + std::to_string(i + 2));
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChat->PlainText(), "line 32");
}

// Lines appear in the order they arrived, whatever order their skins come back in. Here the first
// is held, the second fails and the third is ready early; nothing may show until the first is
// decided, and then the first and the third appear.
TEST_F(LobbyChannelTest, ALineWaitsForTheSkinsOfTheLinesBeforeItAndALineDroppedHoldsNothingUp) {
    StartLobby();
    auto gate = devserver::Gate::Make();
    // An empty list is still a readable answer, so this line is shown. Only a failed request, as
    // for 4002, drops one.
    server.Answer("GET", 7006, "/user/skin/4001", devserver::Response{200, "[]"}.Hold(gate));
    Serve(7006, "/user/skin/4002", "", 500);
    const int id = LobbySocketId();
    server.Push(id, Line(4001, "Slow", "first"));
    server.Push(id, Line(4002, "Nobody", "lost"));
    server.Push(id, Line(3000, "Carol", "third"));
    // Both later requests go out while the first answer is held: the skins are fetched side by
    // side, and only the showing waits.
    ASSERT_TRUE(Pump([&] { return Gets(7006, "/user/skin/3000") == 1 && Gets(7006, "/user/skin/4002") == 1; }));
    ASSERT_TRUE(testsupport::Settle(engine, 2));  // the lobby socket and the held answer
    EXPECT_TRUE(LogLines().empty());
    gate->Release();
    ASSERT_TRUE(Pump([&] { return LogLines().size() == 2; }));
    EXPECT_EQ(LogLines()[0]->txt_chat->PlainText(), "first");
    EXPECT_EQ(LogLines()[1]->txt_chat->PlainText(), "third");
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChat->PlainText(), "third");
}

TEST_F(LobbyChannelTest, TheWelcomeLineOnTheGlobalServerAndThePanelFromARoom) {
    web->isForeign = true;
    StartLobby();
    EXPECT_EQ(lobby->receiver_ChChat->txt_ChannelChat->text, "Welcome to Murvale!");
    EXPECT_FALSE(lobby->chatCanvas->activeSelf());
    // The panel must also open through this static event, without a direct call of
    // OpenChatExtensionPanel.
    Multi_Lobby::CALL_CHANNEL_CHAT_EXTENSION.Invoke();
    EXPECT_TRUE(lobby->chatCanvas->activeSelf());
}

// ---- the room list ------------------------------------------------------------------------

std::string Room(const std::string& id, int index, const std::string& name, int clients, int limit,
                 const std::string& gameStatus = "GAME_NONE", const std::string& password = "", int mode = 1,
                 const std::string& roomStatus = "", bool justChat = false, int presentQty = 8,
                 std::int64_t firstClient = 0) {
    std::string members;
    for (int i = 0; i < clients; ++i) {
        // The ids are 5000 + index * 10 + i, so the room with index 3 starts at 5030, and no two
        // rooms share a member while each has at most ten. firstClient replaces the first member
        // only; 0 means no replacement, and a room without clients ignores it.
        const std::int64_t userId = i == 0 && firstClient ? firstClient : 5000 + index * 10 + i;
        members += (i ? "," : "") + std::string(R"({"userId":)") + std::to_string(userId) + R"(,"userNickname":"u"})";
    }
    return R"({"id":")" + id + R"(","index":)" + std::to_string(index) + R"(,"name":")" + name +
           R"(","masterNickname":"host )" + id + R"(","limit":)" + std::to_string(limit) + R"(,"clients":[)" + members +
           R"(],"gameStatus":")" + gameStatus + R"(","password":")" + password + R"(","gameMode":)" +
           std::to_string(mode) + R"(,"roomStatus":")" + roomStatus + R"(","optionJustChat":)" +
           (justChat ? "true" : "false") + R"(,"presentQty":)" + std::to_string(presentQty) + "}";
}

// Joins finished room objects into the body the hub answers with. No rooms give an empty array,
// which is still valid JSON.
std::string Rooms(const std::vector<std::string>& rooms) {
    std::string out = R"({"rooms":[)";
    for (std::size_t i = 0; i < rooms.size(); ++i) out += (i ? "," : "") + rooms[i];
    return out + "]}";
}

// Serves a room list to the lobby and reads back the page on screen. Shown gives the ids of the
// visible buttons from top to bottom, and Row finds the button of one room or gives null when the
// room is not on the page.
class RoomListTest : public LobbyChannelTest {
protected:
    // Eight rooms, listed out of order; "blocked" holds player 666.
    std::vector<std::string> Fixture() const {
        // By index the seven unblocked rooms are first, full, locked, running, kicking, talk and
        // r7, and all expected pages follow from that order. Tests also change entries by their
        // position here, where [1] is "full" and [7] is "first", so moving a line changes what
        // they do.
        return {
            Room("r7", 7, "Seventh", 2, 8),
            Room("full", 2, "Full house", 6, 6),
            Room("locked", 3, "Secret", 1, 8, "GAME_NONE", "pw"),
            Room("running", 4, "Busy", 4, 8, "GAME_VOTE", "", 2),
            Room("kicking", 5, "Vote out", 5, 8, "GAME_TALK", "", 3, "KICKING"),
            Room("talk", 6, "Chatter", 3, 10, "GAME_NONE", "", 4, "", true, 1),
            Room("blocked", 1, "Hidden", 2, 8, "GAME_NONE", "", 1, "", false, 8, 666),
            Room("first", 0, "Open one", 1, 8),
        };
    }
    void SetUp() override {
        LobbyChannelTest::SetUp();
        user->blockedUserNicks = {666};
        Serve(8080, "/hub/free/room", Rooms(Fixture()));
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        // A button that is not active does not count, as on a last page with fewer rooms than
        // buttons.
        for (const auto& button : lobby->joinButtonList)
            if (button->gameObject().activeInHierarchy()) ids.push_back(button->roomID);
        return ids;
    }
    JoinButton* Row(const std::string& id) const {
        auto* row = lobby->roomList->RowFor(id);
        return row ? row->GetComponent<JoinButton>() : nullptr;
    }
    void WaitForPage() {
        ASSERT_TRUE(Pump([&] { return !lobby->joinButtonList.empty(); }));
    }
};

TEST_F(RoomListTest, TheButtonsFillTheAreaAndPageTheSortedUnblockedRooms) {
    StartLobby();
    WaitForPage();
    // 510 high, rows of 150 with 10 apart: three rows, the spare height widens the gaps
    ASSERT_EQ(lobby->buttonCount, 3);
    auto* group = lobby->roomList->content->gameObject().GetComponent<engine::ui::VerticalLayoutGroup>();
    // Three rows take 450 of the 510, and the 60 left are shared by the two gaps, 30 each, with
    // nothing added at the top. A fourth row would need 4 * 150 + 3 * 10 = 630.
    EXPECT_EQ(group->spacing, 30);
    EXPECT_EQ(group->padding.top, 0);

    // seven rooms without the blocked one, by index: three pages
    EXPECT_EQ(lobby->maxPage, 3);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first", "full", "locked"}));
    EXPECT_FALSE(lobby->btn_PrevPage->interactable);
    EXPECT_TRUE(lobby->btn_NextPage->interactable);
    lobby->btn_NextPage->Press();
    lobby->btn_NextPage->Press();
    EXPECT_EQ(lobby->txt_page->text, "3");
    // Seven rooms at three to a page make 3 + 3 + 1, so the last page has one room and the other
    // two buttons are hidden.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"r7"}));
    EXPECT_TRUE(lobby->btn_PrevPage->interactable);
    EXPECT_FALSE(lobby->btn_NextPage->interactable);
    lobby->btn_PrevPage->Press();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"running", "kicking", "talk"}));

    // the painting of each kind of room
    struct Paint {
        const char* id;
        const char* title;
        const char* count;
        const char* state;
        engine::Color stateColor;
        const char* mode;
        bool locked, notWaiting, full;
    };
    const auto green = engine::ui::Rgb(68, 208, 109), red = engine::ui::Rgb(216, 50, 55);
    // A room in GAME_NONE reads state row 1 in green; the two with a game under way read row 4 in
    // red, whatever the phase. The talk-only room with presentQty 1 takes its mode text from the
    // chat rows and not from its game mode.
    const Paint paints[] = {
        {"running", "Busy", "4/8", "state 4", red, "mode 2", false, true, false},
        {"kicking", "Vote out", "5/8", "state 4", red, "mode 3", false, true, false},
        {"talk", "Chatter", "3/10", "state 1", green, "chat 1", false, false, false},
    };
    for (const auto& p : paints) {
        SCOPED_TRACE(p.id);
        auto* b = Row(p.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->titleText->PlainText(), p.title);
        EXPECT_EQ(b->hostText->PlainText(), std::string("host ") + p.id);
        EXPECT_EQ(b->playerCountText->text, p.count);
        EXPECT_EQ(b->stateText->text, p.state);
        EXPECT_EQ(b->stateText->color, p.stateColor);
        EXPECT_EQ(b->modeText->text, p.mode);
        EXPECT_EQ(b->lockImage->gameObject().activeSelf(), p.locked);
        EXPECT_EQ(b->notWaitingImg->gameObject().activeSelf(), p.notWaiting);
        EXPECT_EQ(b->fullImg->gameObject().activeSelf(), p.full);
    }
    EXPECT_EQ(Row("running")->modeImg->color, engine::ui::Rgb(196, 0, 69));
    // a talk-only room's mode 4 has no row of its own: read safely, the template's colour kept
    MurvaleCommon::RoomDataElement talk;
    talk.id = "t2";
    talk.gameMode = 4;
    talk.optionJustChat = true;
    // With 2 in place of the listed room's 1, the text is looked up under the game mode instead of
    // in the chat rows, and FillTexts gives that list no row 4.
    talk.presentQty = 2;
    talk.gameStatus = "GAME_ODD";
    auto* b = Row("talk");
    const auto before = b->modeImg->color;
    b->JoinButtonSetting(&talk);
    EXPECT_EQ(b->modeText->text, "");
    EXPECT_EQ(b->modeImg->color, before);
    // A game status that is not known is shown by its raw name.
    EXPECT_EQ(b->stateText->PlainText(), "GAME_ODD");
    // Null is accepted and hides the button, so a button without a room needs no separate call.
    b->JoinButtonSetting(nullptr);
    EXPECT_FALSE(b->gameObject().activeSelf());
    // The list stands on page 2 here. A move of -2 ends on page 1, which holds the three rooms
    // checked next, and not on a page 0.
    lobby->RoomListMove(-2);
    EXPECT_TRUE(Row("full")->fullImg->gameObject().activeSelf());
    EXPECT_TRUE(Row("locked")->lockImage->gameObject().activeSelf());
    EXPECT_EQ(Row("first")->modeImg->color, engine::ui::Rgb(68, 165, 157));
}

TEST_F(RoomListTest, FiltersNarrowTheListAndGoBackToPageOne) {
    StartLobby();
    WaitForPage();
    struct Case {
        const char* name;
        std::function<void(Multi_Lobby&)> change;
        std::vector<std::string> firstPage;
        int pages;
    };
    // The cases build on each other, so their order matters: each change acts on the lobby as the
    // case before left it. The three filters add up until "a name part alone" calls them a second
    // time, which switches them off. "Hidden" is the name of the blocked room, so even its exact
    // name finds nothing.
    const Case cases[] = {
        {"full rooms hidden", [](Multi_Lobby& l) { l.IsFullRoom(); }, {"first", "locked", "running"}, 2},
        {"and waiting only", [](Multi_Lobby& l) { l.IsWaitintRoom(); }, {"first", "locked", "talk"}, 2},
        {"and no password", [](Multi_Lobby& l) { l.IsPrivateRoom(); }, {"first", "talk", "r7"}, 1},
        {"and a name part (case-sensitive)", [](Multi_Lobby& l) { l.IF_roomFilter->SetText("e"); }, {"first", "talk", "r7"}, 1},
        {"a name part alone", [](Multi_Lobby& l) {
             l.IsFullRoom();
             l.IsWaitintRoom();
             l.IsPrivateRoom();
             l.IF_roomFilter->SetText("S");
         }, {"locked", "r7"}, 1},
        {"nothing matches", [](Multi_Lobby& l) { l.IF_roomFilter->SetText("Hidden"); }, {}, 0},
    };
    lobby->RoomListMove(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*lobby);
        // Stays 1 even when nothing matches and maxPage is 0, so the next button has to be off for
        // 0 pages as well as for 1.
        EXPECT_EQ(lobby->currentPage, 1);
        EXPECT_EQ(Shown(), c.firstPage);
        EXPECT_EQ(lobby->maxPage, c.pages);
        EXPECT_FALSE(lobby->btn_PrevPage->interactable);
        EXPECT_EQ(lobby->btn_NextPage->interactable, c.pages > 1);
    }
}

// A refresh paints into the row objects that are already there. A room that stays on the page
// keeps its object, and only a room that has left gives its row to another.
TEST_F(RoomListTest, ARefreshRepaintsTheChangedRoomAndKeepsEveryRowObject) {
    int received = 0;
    StartLobby();
    WaitForPage();
    Multi_FriendManager::ROOMDATA_RECEIVE.Subscribe(*lobby, [&](const MurvaleCommon::NewRoomData& d) {
        received = static_cast<int>(d.rooms.size());
    });
    // The pointers are kept to compare identity after the refresh; equal texts alone would not
    // show whether a row had been built anew.
    auto* first = Row("first");
    auto* full = Row("full");
    auto* locked = Row("locked");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(full->playerCountText->text, "6/6");

    auto rooms = Fixture();
    // Position 1 is "full". With 5 of 6 players both its count and its full mark have to change,
    // while its place in the list stays.
    rooms[1] = Room("full", 2, "Full house", 5, 6);
    Serve(8080, "/hub/free/room", Rooms(rooms));
    const int fetches = Gets(8080, "/hub/free/room");
    // Nothing here asks for a refresh: within these three seconds the lobby has to fetch the list
    // again by itself.
    engine.Advance(3.0);
    ASSERT_TRUE(Pump([&] { return Gets(8080, "/hub/free/room") > fetches; }));
    ASSERT_TRUE(Pump([&] { return full->playerCountText->text == "5/6"; }));
    EXPECT_FALSE(full->fullImg->gameObject().activeSelf());
    EXPECT_EQ(Row("first"), first);
    EXPECT_EQ(Row("full"), full);
    EXPECT_EQ(Row("locked"), locked);
    // Seven and not eight, as the event passes on the list without the blocked room.
    EXPECT_EQ(received, 7);

    // a room gone from the page gives its row to the next
    rooms.erase(rooms.begin() + 1);
    Serve(8080, "/hub/free/room", Rooms(rooms));
    engine.Advance(3.0);
    ASSERT_TRUE(Pump([&] { return Row("running") != nullptr; }));
    EXPECT_EQ(Row("first"), first);
    // With "full" gone, "locked" moves up to second place and "running" comes over from page 2 to
    // fill the third.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first", "locked", "running"}));
}

// An error status does not make a readable body useless: the list is taken over and the error is
// reported, but the page stays as it was until something else repaints it.
TEST_F(RoomListTest, AFailedAnswerIsReadButPaintedOnlyAtTheNextChange) {
    StartLobby();
    WaitForPage();
    auto rooms = Fixture();
    rooms.erase(rooms.begin() + 7);  // "first" gone
    // A readable list under the status 503, so that reading the body and reporting the failure can
    // be checked together.
    Serve(8080, "/hub/free/room", Rooms(rooms), 503);
    lobby->GetChannelData(false);
    ASSERT_TRUE(Pump([&] { return PopupText() == "Channel\nE1"; }));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first", "full", "locked"}));
    // The filter repaints the page and brings the new list to light. Without "first", and with
    // full rooms hidden, it starts at "locked".
    lobby->IsFullRoom();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"locked", "running", "kicking"}));

    // an answer that cannot be read keeps the last list
    popup->PopupPanelClear();
    Serve(8080, "/hub/free/room", "not json");
    lobby->GetChannelData(false);
    ASSERT_TRUE(Pump([&] { return PopupText() == "Channel\nLobby Out\nE1"; }));
    // The second call switches the filter off again, so "full" is back. "first" is still missing,
    // which shows that the list in use is the one that came with the 503.
    lobby->IsFullRoom();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"full", "locked", "running"}));
}

TEST_F(RoomListTest, TheRefreshButtonPausesFiveSeconds) {
    StartLobby();
    WaitForPage();
    const int fetches = Gets(8080, "/hub/free/room");
    lobby->btn_Refresh->Press();
    EXPECT_FALSE(lobby->btn_Refresh->interactable);
    // The fetch goes out right after the press; the pause concerns the button alone.
    ASSERT_TRUE(Pump([&] { return Gets(8080, "/hub/free/room") > fetches; }));
    // Looks at 4.5 and at 5.1 seconds, a margin on either side of the five, because the wait above
    // may already have used a little of the pause.
    engine.Advance(4.5);
    EXPECT_FALSE(lobby->btn_Refresh->interactable);
    engine.Advance(0.6);
    EXPECT_TRUE(lobby->btn_Refresh->interactable);
}

}  // namespace

