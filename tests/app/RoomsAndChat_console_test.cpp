// The channel chat, the room list and entering rooms, played through the
// game executables against the development server executable: several
// headless players, each with a data folder of its own, driven through
// their consoles on the virtual clock, with the server's log read as a
// tester reads it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/MatchConsole.h"

namespace {

using nlohmann::json;
using testsupport::ActiveOf;
using testsupport::ConsoleGame;
using testsupport::Descendant;
using testsupport::kCard;
using testsupport::kEntry;
using testsupport::kLobby;
using testsupport::RoomRow;
using testsupport::TextOf;

constexpr const char* kLatestLine = "Multi_Lobby/lobbyPanel/btn_OpenChatExtensionPanel/receiver_ChChat/";
constexpr const char* kChatPanel = "chatCanvas/chatPanel/";

class RoomsAndChatConsole : public testsupport::MatchConsoleTest {};

TEST_F(RoomsAndChatConsole, ChannelLinesReachEveryoneButWhoBlocksTheSenderAndTheRoomListPagesFiltersAndPolls) {
    auto a = Start("A");
    auto b = Start("B");
    auto c = Start("C");
    ASSERT_TRUE(a && b && c);
    // Carol has blocked Alice (1001) before she signs in
    c->Expect("pref set blockedUsers 1001");
    Meet({a.get(), b.get(), c.get()}, {"Alice", "Bobby", "Carol"}, [&](ConsoleGame&, int64_t id) {
        if (id == 1001) {
            ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", id}, {"itemid", 22}, {"qty", 1}}), 200);
        }
    });
    const std::string latest = kLatestLine;
    EXPECT_EQ(c->Text(latest + "txt_ChannelChat"), "Welcome to Murvale!\n공개방에서 위치 용어 사용 금지!");

    // a line paid with the one megaphone: the server relays it to all three lobby sockets
    a->Expect("wait text " + std::string(kCard) + "txt_megaphone 1 20");
    a->Expect("click " + std::string(kLobby) + "btn_OpenChatExtensionPanel");
    EXPECT_EQ(a->Text(std::string(kChatPanel) + "txt_chChatItemCount"), "MultiLobbyScene 31 : 1");
    a->Expect("type " + std::string(kChatPanel) + "IF_channelChat hello");
    a->Expect("click " + std::string(kChatPanel) + "btn_SendChannelChat");
    a->Expect("wait text " + latest + "txt_ChannelChat hello 20");
    b->Expect("wait text " + latest + "txt_ChannelChat hello 20");
    EXPECT_EQ(b->Text(latest + "txt_ChannelChatNick"), "Alice");
    EXPECT_EQ(a->Text(std::string(kCard) + "txt_megaphone"), "0");
    EXPECT_TRUE(a->Active(std::string(kChatPanel) + "go_noRuby"));
    EXPECT_TRUE(server_->WaitForLog("HWAK from 1001 to 3 lobby sockets"));
    EXPECT_TRUE(server_->WaitForLog("POST :7005/setchannelchathistory -> 200"));
    EXPECT_EQ(server_->CountLog("POST :7005/setchannelchathistory"), 1);

    // no megaphone left, and below level 10 no ruby pays
    a->Expect("type " + std::string(kChatPanel) + "IF_channelChat again");
    a->Expect("click " + std::string(kChatPanel) + "btn_SendChannelChat");
    ExpectMessage(*a, "MultiLobbyScene 39 10");
    EXPECT_EQ(a->Text(std::string(kChatPanel) + "IF_channelChat"), "again");

    // at level 10 one ruby pays, once; the account is read at the next sign-in
    ASSERT_EQ(Dev(7005, "/dev/account", {{"userid", 1001}, {"LevelNo", 10}, {"Rubies", 1}}), 200);
    a->Quit();
    a = Start("A");
    ASSERT_TRUE(a);
    a->SignInAgain("Alice");
    a->Expect("wait text " + std::string(kCard) + "rubyText 1 20");
    a->Expect("click " + std::string(kLobby) + "btn_OpenChatExtensionPanel");
    a->Expect("type " + std::string(kChatPanel) + "IF_channelChat paid");
    a->Expect("click " + std::string(kChatPanel) + "btn_SendChannelChat");
    // the sender's game sends once the charge is answered: it runs only while it is asked
    a->Expect("wait text " + latest + "txt_ChannelChat paid 20");
    b->Expect("wait text " + latest + "txt_ChannelChat paid 20");
    a->Expect("wait text " + std::string(kCard) + "rubyText 0 20");
    a->Expect("type " + std::string(kChatPanel) + "IF_channelChat unpaid");
    a->Expect("click " + std::string(kChatPanel) + "btn_SendChannelChat");
    ExpectMessage(*a, "ShopScene 18");

    // a frame that claims to be Alice's comes from Mallory: the server says so,
    // and so Carol, who blocks Alice, sees it too
    const auto mallory = SignInOutsider(4'321'000'000'000'777, "Mallory");
    ASSERT_EQ(mallory.id, 1004);
    SendOnLobbySocket(mallory, {ChannelFrame("forged", 1001, "Alice")});
    EXPECT_TRUE(server_->WaitForLog("HWAK from " + std::to_string(mallory.id) + " to 4 lobby sockets"));
    for (auto* game : {b.get(), c.get()}) {
        game->Expect("wait text " + latest + "txt_ChannelChat forged 20");
        EXPECT_EQ(game->Text(latest + "txt_ChannelChatNick"), "Mallory") << game->name();
    }
    // Carol's log holds Mallory's line only: Alice's never showed
    const std::string carolLog = PathOf(*c, "rows", PathOf(*c, "parent_channelChat"));
    auto carolLines = c->Tree(carolLog)["children"];
    ASSERT_EQ(carolLines.size(), 1u);
    EXPECT_EQ(TextOf(Descendant(carolLines[0], "txt_chat")), "forged");

    // 32 lines in Bobby's log: the first goes, 31 stay
    std::vector<std::string> more;
    for (int i = 1; i <= 30; ++i) more.push_back(ChannelFrame("line " + std::to_string(i), mallory.id, "Mallory"));
    SendOnLobbySocket(mallory, more);
    b->Expect("wait text " + latest + "txt_ChannelChat \"line 30\" 20");
    const std::string bobbyLog = PathOf(*b, "rows", PathOf(*b, "parent_channelChat"));
    ASSERT_TRUE(Eventually(*b, [&] { return b->Tree(bobbyLog)["children"].size() == 31u; }));
    auto lines = b->Tree(bobbyLog)["children"];
    EXPECT_EQ(TextOf(Descendant(lines.front(), "txt_chat")), "forged");
    EXPECT_EQ(TextOf(Descendant(lines.back(), "txt_chat")), "line 30");
    EXPECT_EQ(TextOf(Descendant(lines.front(), "txt_nickname")), "Mallory");

    // seven rooms of made-up members; the locked one holds Alice
    json made = json::array();
    for (int i = 0; i < 6; ++i) made.push_back({{"userId", 9001 + i}, {"userNickname", "M" + std::to_string(i)}, {"lp", 100}});
    FixtureRoom({{"name", "Open 1"}, {"clients", {made[0]}}});
    FixtureRoom({{"name", "Full"}, {"limit", 6}, {"clients", made}});
    FixtureRoom({{"name", "Locked"},
                 {"password", "pw"},
                 {"clients", {{{"userId", 1001}, {"userNickname", "Alice"}, {"lp", 100}}}}});
    FixtureRoom({{"name", "Kicking"}, {"gameStatus", "GAME_TALK"}, {"roomStatus", "KICKING"}, {"clients", {made[1]}}});
    FixtureRoom({{"name", "Quiz"}, {"optionJustChat", true}, {"gameMode", 4}, {"presentQty", 1}, {"limit", 6},
                 {"clients", {made[2]}}});
    FixtureRoom({{"name", "Open 2"}, {"clients", {made[3]}}});
    FixtureRoom({{"name", "Open 3"}, {"clients", {made[4]}}});

    // three buttons fit the list's area: pages of three, three and one
    ASSERT_TRUE(PollUntil(*b, "Open 1"));
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Open 1", "Full", "Locked"}));
    EXPECT_FALSE(b->Interactable(std::string(kLobby) + "roomPages/btn_PrevPage"));
    auto full = ShownRoom(*b, "Full");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->full);
    EXPECT_EQ(full->count, "6/6");
    EXPECT_EQ(full->host, "M0");
    EXPECT_TRUE(ShownRoom(*b, "Locked")->locked);
    EXPECT_FALSE(ShownRoom(*b, "Open 1")->locked);
    EXPECT_EQ(ShownRoom(*b, "Open 1")->state, "RoomState 1");
    EXPECT_EQ(ShownRoom(*b, "Open 1")->mode, "ShortMode 1");
    b->Expect("click " + std::string(kLobby) + "roomPages/btn_NextPage");
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Kicking", "Quiz", "Open 2"}));
    EXPECT_EQ(ShownRoom(*b, "Kicking")->state, "RoomState 4");
    EXPECT_EQ(ShownRoom(*b, "Quiz")->mode, "ChatRoomMode 1");
    EXPECT_EQ(b->Text(std::string(kLobby) + "roomPages/txt_page"), "2");
    EXPECT_TRUE(b->Interactable(std::string(kLobby) + "roomPages/btn_PrevPage"));
    b->Expect("click " + std::string(kLobby) + "roomPages/btn_NextPage");
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Open 3"}));
    EXPECT_FALSE(b->Interactable(std::string(kLobby) + "roomPages/btn_NextPage"));

    // the full-room filter hides the full room and goes back to page 1; the name filter keeps matches only
    b->Expect("toggle " + std::string(kLobby) + "roomFilters/tgl_FullRoom on");
    EXPECT_EQ(b->Text(std::string(kLobby) + "roomPages/txt_page"), "1");
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Open 1", "Locked", "Kicking"}));
    b->Expect("type " + std::string(kLobby) + "roomFilters/IF_roomFilter Open");
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Open 1", "Open 2", "Open 3"}));
    EXPECT_FALSE(b->Interactable(std::string(kLobby) + "roomPages/btn_NextPage"));

    // Carol never sees the room that holds Alice
    ASSERT_TRUE(PollUntil(*c, "Open 1"));
    c->Expect("type " + std::string(kLobby) + "roomFilters/IF_roomFilter Lock");
    EXPECT_TRUE(ShownTitles(*c).empty());
    b->Expect("type " + std::string(kLobby) + "roomFilters/IF_roomFilter Lock");
    EXPECT_EQ(ShownTitles(*b), (std::vector<std::string>{"Locked"}));

    // a new room shows at the next pass of the 3-s loop, untouched
    b->Expect("type " + std::string(kLobby) + "roomFilters/IF_roomFilter Fresh");
    EXPECT_TRUE(ShownTitles(*b).empty());
    FixtureRoom({{"name", "Fresh"}, {"clients", {made[5]}}});
    b->Expect("advance 3");
    EXPECT_TRUE(Eventually(*b, [&] { return ShownTitles(*b) == std::vector<std::string>{"Fresh"}; }));

    // the refresh button rests for 5 s after a press
    const std::string refresh = std::string(kLobby) + "roomFilters/btn_Refresh";
    EXPECT_TRUE(b->Interactable(refresh));
    b->Expect("click " + refresh);
    EXPECT_FALSE(b->Interactable(refresh));
    b->Expect("advance 4.9");
    EXPECT_FALSE(b->Interactable(refresh));
    b->Expect("advance 0.2");
    EXPECT_TRUE(b->Interactable(refresh));

    for (auto* game : {a.get(), b.get(), c.get()}) game->Quit();
}

TEST_F(RoomsAndChatConsole, PlayersMakeEnterAndLeaveRoomsThatTheOthersListsFollow) {
    auto a = Start("A");
    auto b = Start("B");
    auto c = Start("C");
    ASSERT_TRUE(a && b && c);
    Meet({a.get(), b.get(), c.get()}, {"Alice", "Bobby", "Carol"});
    // Bobby gets the room-users and the knock functions, read at his next sign-in
    for (int function : {17, 19})
        ASSERT_EQ(Dev(7005, "/dev/grant", {{"userid", 1002}, {"itemid", function}, {"days", 1}}), 200);
    b->Quit();
    b = Start("B");
    ASSERT_TRUE(b);
    b->SignInAgain("Bobby");
    const auto viewer = SignInOutsider(4'321'000'000'000'778, "Viewer");

    // Alice makes a locked room; bounds that are not a number or leave no room are refused first
    a->Expect("click " + std::string(kLobby) + "btn_AddMakeRoomScene");
    a->Expect("wait scene Multi_Lobby_MakeRoom 20");
    auto field = [&](const std::string& name) { return PathOf(*a, name, "Multi_Lobby_MakeRoom"); };
    EXPECT_EQ(a->Text(field("txt_userLimit")), "6");
    a->Expect("type " + field("if_minLP") + " abc");
    a->Expect("click " + field("createBtn"));
    ExpectMessage(*a, "RoomOption 13");
    a->Expect("type " + field("if_minLP") + " 100");
    a->Expect("type " + field("if_maxLP") + " 100");
    a->Expect("click " + field("createBtn"));
    ExpectMessage(*a, "RoomOption 14");
    a->Expect("type " + field("if_minLP") + " \"\"");
    a->Expect("type " + field("if_maxLP") + " \"\"");
    a->Expect("type " + field("roomNameIF") + " RoomA");
    a->Expect("toggle " + field("privateToggle") + " on");
    a->Expect("type " + field("pwIF") + " 1234");
    a->Expect("click " + field("createBtn"));
    a->Expect("wait scene Multi_Ingame 20");
    EXPECT_FALSE(InScene(*a, "Multi_Lobby_MakeRoom"));
    a->Expect("wait text Multi_Ingame/txt_roomID \"ID : \" 20");
    auto rooms = ServerRooms();
    ASSERT_EQ(rooms.size(), 1u);
    const std::string roomA = rooms[0]["id"];
    EXPECT_EQ(rooms[0]["password"], "1234");
    EXPECT_EQ(rooms[0]["limit"], 6);
    EXPECT_EQ(rooms[0]["optionMinLP"], 0);
    EXPECT_EQ(rooms[0]["optionMaxLP"], 9999999);
    EXPECT_EQ(a->Text("Multi_Ingame/txt_roomID"), "ID : " + roomA + "(0)");
    // others are told a locked room's password is "*"
    auto listed = testsupport::FromOutside(net::Get(server_->BaseUrl() + ":8080/hub/free/room", viewer.Bearer()));
    ASSERT_EQ(listed.status, 200);
    EXPECT_EQ(json::parse(listed.body)["rooms"][0]["password"], "*");

    ASSERT_TRUE(PollUntil(*c, "RoomA"));
    auto seen = ShownRoom(*c, "RoomA");
    EXPECT_TRUE(seen->locked);
    EXPECT_EQ(seen->count, "1/6");
    EXPECT_EQ(seen->host, "Alice");

    // Bobby's panel: the password field, Alice in the member rows, the knock
    ASSERT_TRUE(PollUntil(*b, "RoomA"));
    const std::string knock = std::string(kEntry) + "buttons/btn_knock";
    auto openPanel = [&](ConsoleGame& game, const std::string& title) {
        auto row = ShownRoom(game, title);
        ASSERT_TRUE(row) << title;
        game.Expect("click " + row->path);
        game.Expect("wait active " + std::string(kEntry) + "IF_roomPassword 20");
    };
    openPanel(*b, "RoomA");
    EXPECT_EQ(b->Text(std::string(kEntry) + "txt_enterRoomTitle"), "RoomA");
    EXPECT_EQ(b->Text(std::string(kEntry) + "IF_roomPassword/Placeholder"), "MultiLobbyScene 12");
    EXPECT_EQ(b->Text(std::string(kEntry) + "buttons/btn_CloseEnterRoomPanel"), "CommonText 1");
    EXPECT_EQ(b->Text(knock), "MultiLobbyScene 11");
    EXPECT_EQ(b->Text(std::string(kEntry) + "buttons/btn_joinRoom"), "MultiLobbyScene 10");
    EXPECT_EQ(b->Text(std::string(kEntry) + "userList/user0/txt_id"), "Alice");
    EXPECT_FALSE(b->Active(std::string(kEntry) + "userList/user1"));
    EXPECT_FALSE(b->Active(std::string(kEntry) + "userListBlocker"));
    EXPECT_EQ(b->Text(std::string(kEntry) + "txt_enterRoomLP"), "RoomOption 15 : 0  RoomOption 16 : 9999999");
    ASSERT_TRUE(b->Interactable(knock));
    b->Expect("click " + knock);
    EXPECT_TRUE(Eventually(*b, [&] { return !b->Interactable(knock); }));
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + ": KNOCK from 1002 to 1 members"));
    // a panel opened within 10 s keeps the knock unusable; later it is usable again
    b->Expect("click " + std::string(kEntry) + "buttons/btn_CloseEnterRoomPanel");
    openPanel(*b, "RoomA");
    EXPECT_FALSE(b->Interactable(knock));
    b->Expect("click " + std::string(kEntry) + "buttons/btn_CloseEnterRoomPanel");
    b->Expect("advance 10");
    openPanel(*b, "RoomA");
    EXPECT_TRUE(b->Interactable(knock));

    // a wrong password is refused and the panel stays; the right one enters
    b->Expect("type " + std::string(kEntry) + "IF_roomPassword 9999");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
    ExpectMessage(*b, "MultiLobbyScene 19");
    EXPECT_TRUE(b->Active(std::string(kEntry) + "IF_roomPassword"));
    b->Expect("advance 1");  // the OK button rests a second after a join
    b->Expect("type " + std::string(kEntry) + "IF_roomPassword 1234");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
    b->Ask("click " + std::string(kEntry) + "buttons/btn_joinRoom");  // a double tap joins once
    b->Expect("wait scene Multi_Ingame 20");
    EXPECT_FALSE(b->Active("Multi_Lobby/enterRoomPanel"));
    const std::string bobbyUpgrade =
        "GET :8080/hub/free/room/" + roomA + "/ws?userId=1002&userNickname=Bobby&lp=100&title=0&password=";
    EXPECT_EQ(server_->CountLog(bobbyUpgrade), 2) << "the refused try and this one";
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + ": JOIN from 1002 to 2 members"));
    b->Expect("wait text Multi_Ingame/txt_roomID \"ID : " + roomA + "\" 20");
    // the players inside do not poll; Carol in the lobby does
    ASSERT_TRUE(Eventually(*c, [&] {
        c->Expect("advance 3");
        auto row = ShownRoom(*c, "RoomA");
        return row && row->count == "2/6";
    }));

    // Bobby leaves: his lobby shows the LP change and polls again
    b->Expect("click Multi_Ingame/btn_LeaveRoom");
    ASSERT_TRUE(Eventually(*b, [&] { return !InScene(*b, "Multi_Ingame"); }));
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + ": DISCONNECT from 1002 to 1 members"));
    ExpectMessage(*b, "MultiLobbyScene 29\n\n0");
    FixtureRoom({{"name", "Later"}, {"clients", {{{"userId", 9100}, {"userNickname", "Zed"}}}}});
    ASSERT_TRUE(PollUntil(*b, "Later"));

    // in again; then Alice leaves: Bobby hosts
    openPanel(*b, "RoomA");
    b->Expect("type " + std::string(kEntry) + "IF_roomPassword 1234");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
    b->Expect("wait scene Multi_Ingame 20");
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + ": JOIN from 1002 to 2 members", 10, 2));
    a->Expect("click Multi_Ingame/btn_LeaveRoom");
    ASSERT_TRUE(Eventually(*a, [&] { return !InScene(*a, "Multi_Ingame"); }));
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + ": LEAVE_MASTER, 1002 hosts to 1 members"));
    const auto log = server_->LogLines();
    auto at = [&](const std::string& text) {
        return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_LT(at("room " + roomA + ": DISCONNECT from 1001 to 1 members"), at("room " + roomA + ": LEAVE_MASTER"));
    ExpectMessage(*a, "MultiLobbyScene 29\n\n0");
    ASSERT_TRUE(Eventually(*c, [&] {
        c->Expect("advance 3");
        auto row = ShownRoom(*c, "RoomA");
        return row && row->host == "Bobby" && row->count == "1/6";
    }));
    // the last one out: the room is gone from the lists
    b->Expect("click Multi_Ingame/btn_LeaveRoom");
    ASSERT_TRUE(Eventually(*b, [&] { return !InScene(*b, "Multi_Ingame"); }));
    EXPECT_TRUE(server_->WaitForLog("room " + roomA + " deleted, its last member left"));
    ExpectMessage(*b, "MultiLobbyScene 29\n\n0");
    ASSERT_TRUE(PollUntil(*c, "RoomA", false));
    EXPECT_EQ(ServerRooms().size(), 1u);  // "Later" only

    // refusals: a full room at the socket, LP bounds before it, a ban at the panel
    json six = json::array();
    for (int i = 0; i < 6; ++i) six.push_back({{"userId", 9001 + i}, {"userNickname", "M" + std::to_string(i)}});
    const auto full = FixtureRoom({{"name", "Crowded"}, {"limit", 6}, {"clients", six}});
    const auto high = FixtureRoom({{"name", "HighLP"}, {"optionMinLP", 200}, {"clients", {six[0]}}});
    const auto banned = FixtureRoom({{"name", "Banned"}, {"clients", {six[1]}}});
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + banned, {{"bannedUserId", {1002}}}), 200);
    // the name filter brings each to the first page
    auto rowOf = [&](const std::string& title) {
        b->Expect("type " + std::string(kLobby) + "roomFilters/IF_roomFilter " + title);
        EXPECT_TRUE(PollUntil(*b, title));
        return ShownRoom(*b, title).value_or(RoomRow{}).path;
    };
    b->Expect("click " + rowOf("Crowded"));
    b->Expect("wait active Multi_Lobby/enterRoomPanel 20");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
    ExpectMessage(*b, "MultiLobbyScene 32");
    EXPECT_EQ(server_->CountLog("/hub/free/room/" + full + "/ws?"), 1);
    b->Expect("click " + std::string(kEntry) + "buttons/btn_CloseEnterRoomPanel");
    b->Expect("click " + rowOf("HighLP"));
    b->Expect("wait active Multi_Lobby/enterRoomPanel 20");
    b->Expect("advance 1");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
    ExpectMessage(*b, "MultiLobbyScene 38");
    b->Expect("click " + std::string(kEntry) + "buttons/btn_CloseEnterRoomPanel");
    b->Expect("click " + rowOf("Banned"));
    ExpectMessage(*b, "MultiLobbyScene 24");
    EXPECT_FALSE(b->Active("Multi_Lobby/enterRoomPanel"));
    EXPECT_EQ(server_->CountLog("/hub/free/room/" + high + "/ws?"), 0);
    EXPECT_EQ(server_->CountLog("/hub/free/room/" + banned + "/ws?"), 0);

    // a talk-only room with no name: six seats, mode 4, the host's nickname and the suffix
    a->Expect("click " + std::string(kLobby) + "btn_AddMakeRoomScene");
    a->Expect("wait scene Multi_Lobby_MakeRoom 20");
    a->Expect("click " + field("btn_UserUp"));
    EXPECT_EQ(a->Text(field("txt_userLimit")), "7");
    a->Expect("toggle " + field("tgl_TalkOnly") + " on");
    EXPECT_EQ(a->Text(field("txt_userLimit")), "6");
    a->Expect("click " + field("createBtn"));
    a->Expect("wait scene Multi_TalkOnly 20");
    json talk;
    for (const auto& room : ServerRooms())
        if (room["optionJustChat"] == true) talk = room;
    ASSERT_TRUE(talk.is_object());
    EXPECT_EQ(talk["name"], "Alice님의 방");
    EXPECT_EQ(talk["limit"], 6);
    EXPECT_EQ(talk["gameMode"], 4);
    EXPECT_EQ(a->Text("Multi_TalkOnly/txt_roomID"), "ID : " + talk["id"].get<std::string>());
    a->Expect("click Multi_TalkOnly/btn_LeaveRoom");
    ASSERT_TRUE(Eventually(*a, [&] { return !InScene(*a, "Multi_TalkOnly"); }));
    ExpectMessage(*a, "MultiLobbyScene 29\n\n0");

    for (auto* game : {a.get(), b.get(), c.get()}) game->Quit();
}

// ---- a round ---------------------------------------------------------------------------

// Rounds with short phases and pauses, ended early through the server's skip.
class RoundConsole : public testsupport::MatchConsoleTest {
protected:
    std::vector<std::string> ServerArguments() const override {
        return {"--new-account", "lp=100,tickets=3,tutorial=1", "--fast", "--phase-seconds", "pause-scale=0.05"};
    }
    bool Shows(ConsoleGame& game, const std::string& text) {
        return Eventually(game, [&] { return game.Tree("Multi_Ingame").dump().find(text) != std::string::npos; });
    }
};

TEST_F(RoundConsole, ThreePlayersPlayAFixedRoundToItsResultThenAnotherAndTheirAccountsFollow) {
    auto a = Start("A");
    auto b = Start("B");
    auto c = Start("C");
    ASSERT_TRUE(a && b && c);
    Meet({a.get(), b.get(), c.get()}, {"Alice", "Bobby", "Carol"});

    const std::string id = MakeRoom(*a, "Round");
    ASSERT_EQ(ServerRooms().size(), 1u);
    for (auto* game : {b.get(), c.get()}) ASSERT_NO_FATAL_FAILURE(EnterRoom(*game, "Round"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": JOIN from 1003 to 3 members"));
    for (auto* game : {b.get(), c.get(), a.get()}) game->Expect("click " + Ingame(*game, "btn_Ready"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": READY from 1001"));
    // Bobby lies, the keyword is fixed, Alice explains first
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + id + "/next",
                  {{"liarId", 1002}, {"keyword", "김밥"}, {"order", {1001, 1002, 1003}}}),
              200);
    ASSERT_TRUE(Eventually(*a, [&] { return a->Interactable(Ingame(*a, "btn_Start")); }));
    a->Expect("click " + Ingame(*a, "btn_Start"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_START"));

    // each player is shown his word or his role once the narrator's first line is over
    for (auto* game : {a.get(), b.get(), c.get()}) game->Expect("advance 3");
    for (auto* game : {a.get(), c.get()}) EXPECT_TRUE(Eventually(*game, [&] { return game->Text(Ingame(*game, "etcWordOrRole")) == "김밥"; })) << game->name();
    EXPECT_TRUE(Eventually(*b, [&] { return b->Text(Ingame(*b, "etcWordOrRole")) == "IngameScene 84"; }));

    // Alice explains in her turn; the others' turns and the talk are cut short
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": SERVER_EXPLAIN"));
    a->Expect("advance 3");
    a->Expect("type " + Ingame(*a, "IF_chat") + " \"rolled rice\"");
    a->Expect("submit " + Ingame(*a, "IF_chat"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": EXPLAIN from 1001"));
    for (auto* game : {a.get(), b.get(), c.get()}) EXPECT_TRUE(Shows(*game, "[Alice] : rolled rice")) << game->name();
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(server_->WaitForLog("room " + id + ": SERVER_EXPLAIN", 10, turn + 2));
        Skip(*a, id);
    }
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_TALK"));
    Skip(*a, id);
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_VOTE"));
    // nobody votes: the liar's side wins
    Skip(*a, id);
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": SERVER_VOTE_END"));
    EXPECT_EQ(a->Tree("Multi_Ingame").dump().find("IngameScene 92"), std::string::npos) << "told before the narration";
    for (auto* game : {a.get(), b.get(), c.get()}) {
        for (int step = 0; step < 6; ++step) game->Expect("advance 3");
        EXPECT_TRUE(Shows(*game, "IngameScene 92")) << game->name();
    }
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": GAME_NONE", 20));
    auto accounts = ServerRooms();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["gameStatus"], "GAME_NONE");
    EXPECT_EQ(accounts[0]["round"]["outcome"], "liar's side won");
    // every player's reloaded account shows what the round gave him
    const std::map<ConsoleGame*, std::string> change = {{a.get(), "-3"}, {b.get(), "5"}, {c.get(), "-3"}};
    for (const auto& [game, shown] : change)
        EXPECT_TRUE(Eventually(*game, [&] { return game->Text(Ingame(*game, "txt_LPChange")) == shown; }))
            << game->name() << " shows " << game->Text(Ingame(*game, "txt_LPChange"));

    // a second round in the same room, again without votes
    for (auto* game : {b.get(), c.get(), a.get()}) {
        // the turn prompts and the first-time help of the first round are still up
        ClosePopups(*game);
        game->Expect("click " + Ingame(*game, "btn_Ready"));
    }
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": READY from 1001", 10, 2));
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + id + "/next", {{"liarId", 1002}, {"keyword", "김밥"}}), 200);
    ASSERT_TRUE(Eventually(*a, [&] { return a->Interactable(Ingame(*a, "btn_Start")); }));
    a->Expect("click " + Ingame(*a, "btn_Start"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_START", 10, 2));
    for (auto* game : {a.get(), b.get(), c.get()}) game->Expect("advance 3");
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(server_->WaitForLog("room " + id + ": SERVER_EXPLAIN", 10, turn + 4));
        Skip(*a, id);
    }
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_TALK", 10, 2));
    Skip(*a, id);
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": PHASE_VOTE", 10, 2));
    Skip(*a, id);
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": SERVER_VOTE_END", 10, 2));
    for (auto* game : {a.get(), b.get(), c.get()})
        for (int step = 0; step < 6; ++step) game->Expect("advance 3");
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": GAME_NONE", 20, 2));
    // the LP change since entering the room
    const std::map<ConsoleGame*, std::string> total = {{a.get(), "-6"}, {b.get(), "10"}, {c.get(), "-6"}};
    for (const auto& [game, shown] : total)
        EXPECT_TRUE(Eventually(*game, [&] { return game->Text(Ingame(*game, "txt_LPChange")) == shown; }))
            << game->name() << " shows " << game->Text(Ingame(*game, "txt_LPChange"));
    for (auto* game : {a.get(), b.get(), c.get()}) game->Quit();
}

// The waiting room as four players see it: seats in join order with the host
// mark, join and leave lines, ready marks everywhere, the host's start only
// once all four are ready, no taking the ready back then, and the room handed
// to the next member when the host leaves.
TEST_F(RoomsAndChatConsole, FourPlayersSeeOneWaitingRoomReadyUpAndTheHostLeavingHandsItOn) {
    auto a = Start("A"), b = Start("B"), c = Start("C"), d = Start("D");
    ASSERT_TRUE(a && b && c && d);
    const std::vector<ConsoleGame*> games{a.get(), b.get(), c.get(), d.get()};
    const std::vector<std::string> nicks{"Alice", "Bobby", "Carol", "Daves"};
    Meet(games, nicks);

    MakeRoom(*a, "RoomA");
    for (auto* game : {b.get(), c.get(), d.get()}) ASSERT_NO_FATAL_FAILURE(EnterRoom(*game, "RoomA"));
    ASSERT_TRUE(server_->WaitForLog(": JOIN from 1004 to 4 members"));

    const std::string room = "Multi_Ingame/";
    // each seat: the nickname or "-", "*" when its ready mark shows, "^" under the host mark
    auto seats = [&](ConsoleGame& game) {
        std::string out;
        for (int i = 0; i < 8; ++i) {
            auto seat = game.Tree(PathOf(game, "Slot" + std::to_string(i), room));
            std::string s = ActiveOf(Descendant(seat, "userObject")) ? TextOf(Descendant(seat, "idText")) : "-";
            if (ActiveOf(Descendant(seat, "readyMark"))) s += "*";
            if (ActiveOf(Descendant(seat, "hostMark"))) s += "^";
            out += (i ? "," : "") + s;
        }
        return out;
    };
    auto lines = [&](ConsoleGame& game) {
        std::vector<std::string> out;
        auto log = game.Tree(PathOf(game, "ChatParent", room) + "/Viewport/rows");
        for (const auto& row : log.is_object() ? log["children"] : json::array())
            if (auto text = TextOf(Descendant(row, "chatText")); text != " ") out.push_back(text);
        return out;
    };
    auto everyone = [&](const std::string& expected) {
        for (auto* game : games)
            EXPECT_TRUE(Eventually(*game, [&] { return seats(*game) == expected; }))
                << game->name() << ": " << seats(*game);
    };
    everyone("Alice^,Bobby,Carol,Daves,-,-,-,-");
    for (std::size_t i = 0; i < games.size(); ++i) {
        std::vector<std::string> joined;
        for (std::size_t j = i + 1; j < games.size(); ++j) joined.push_back("IngameScene 44 " + nicks[j]);
        auto shown = lines(*games[i]);
        shown.erase(shown.begin());  // the own entry line
        EXPECT_EQ(shown, joined) << games[i]->name();
    }
    const std::string start = PathOf(*a, "btn_Start", room);
    const std::string ready = PathOf(*a, "btn_Ready", room);
    EXPECT_FALSE(a->Interactable(start));

    std::string marks[] = {"Alice^,Bobby*,Carol,Daves,-,-,-,-", "Alice^,Bobby*,Carol*,Daves,-,-,-,-",
                           "Alice^,Bobby*,Carol*,Daves*,-,-,-,-", "Alice*^,Bobby*,Carol*,Daves*,-,-,-,-"};
    int step = 0;
    for (auto* game : {b.get(), c.get(), d.get(), a.get()}) {
        EXPECT_FALSE(a->Interactable(start));
        game->Expect("click " + ready);
        everyone(marks[step++]);
    }
    EXPECT_TRUE(Eventually(*a, [&] { return a->Interactable(start); }));
    EXPECT_EQ(b->Text(ready + "/readyBtnText"), "IngameScene 3");
    b->Expect("click " + ready);
    ExpectMessage(*b, "IngameScene 83");
    EXPECT_EQ(server_->CountLog(": UNREADY from"), 0);

    a->Expect("click " + room + "btn_LeaveRoom");
    ASSERT_TRUE(server_->WaitForLog(": LEAVE_MASTER, 1002 hosts"));
    for (auto* game : {b.get(), c.get(), d.get()}) {
        EXPECT_TRUE(Eventually(*game, [&] { return seats(*game) == "-,Bobby*^,Carol*,Daves*,-,-,-,-"; }))
            << game->name() << ": " << seats(*game);
        EXPECT_EQ(lines(*game).back(), "Alice IngameScene 14") << game->name();
    }
    EXPECT_TRUE(b->Interactable(start)) << "three ready members are enough";
    for (auto* game : games) game->Quit();
}

// A whole round of four, with pauses long enough for every narration and
// turns that a loaded machine cannot miss (each ends as soon as its player
// acts): the games' clocks move in step while the server's messages come in.
class FullRoundConsole : public RoundConsole {
protected:
    std::vector<std::string> ServerArguments() const override {
        return {"--new-account", "lp=100,tickets=3,tutorial=1", "--seed", "1", "--phase-seconds",
                "explain=30,talk=30,vote=30,liar=30,pause-scale=0.5"};
    }
    bool Until(const std::function<bool()>& holds) { return Together(games_, holds); }
    bool LogHolds(ConsoleGame& game, const std::string& part) {
        return game.Tree(Ingame(game, "ChatParent")).dump().find(part) != std::string::npos;
    }
    void EveryLogHolds(const std::string& part) {
        for (auto* g : games_) EXPECT_TRUE(Until([&] { return LogHolds(*g, part); })) << g->name() << ": " << part;
    }
    std::string Balloon(ConsoleGame& game, int seat) { return Ingame(game, "Slot" + std::to_string(seat)) + "/*P/explainBallon"; }
    int Lines(ConsoleGame& game, const std::string& part) {
        const std::string log = game.Tree(Ingame(game, "ChatParent")).dump();
        int n = 0;
        for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }

    std::vector<ConsoleGame*> games_;
};

TEST_F(FullRoundConsole, FourPlayersVoteTheLiarOutHisRightGuessWinsAndTheRoomPlaysOn) {
    auto a = Start("A"), b = Start("B"), c = Start("C"), d = Start("D");
    ASSERT_TRUE(a && b && c && d);
    games_ = {a.get(), b.get(), c.get(), d.get()};
    const std::vector<std::string> nicks{"Alice", "Bobby", "Carol", "Dave"};
    Meet(games_, nicks);

    const std::string id = MakeRoom(*a, "Round");
    ASSERT_EQ(ServerRooms().size(), 1u);
    for (auto* g : {b.get(), c.get(), d.get()}) ASSERT_NO_FATAL_FAILURE(EnterRoom(*g, "Round"));
    ASSERT_TRUE(server_->WaitForLog("room " + id + ": JOIN from 1004 to 4 members"));
    // Bobby lies, the keyword is fixed, the turns go in seat order
    ASSERT_EQ(Dev(8080, "/dev/rooms/" + id + "/next",
                  {{"liarId", 1002}, {"keyword", "김치찌개"}, {"order", {1001, 1002, 1003, 1004}}}),
              200);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (auto* g : games_) {
            ASSERT_TRUE(Until([&] { return g->Interactable(Ingame(*g, "btn_Ready")); })) << g->name();
            g->Expect("click " + Ingame(*g, "btn_Ready"));
        }
        ASSERT_TRUE(Until([&] { return a->Interactable(Ingame(*a, "btn_Start")); }));
        a->Expect("click " + Ingame(*a, "btn_Start"));
        for (auto* g : games_)
            EXPECT_TRUE(Until([&] { return Lines(*g, "IngameScene 19") == round; })) << g->name();
        if (round == 2) break;

        // words: the liar his role, everyone else the keyword; each closes his help
        for (auto* g : games_) {
            const std::string word = g == b.get() ? "IngameScene 84" : "김치찌개";
            EXPECT_TRUE(Until([&] { return g->Text(Ingame(*g, "etcWordOrRole")) == word; })) << g->name();
            const std::string help = PathOf(*g, "btn_helpPopupOK", "popupManager");
            EXPECT_TRUE(Until([&] { return g->Active(help); })) << g->name();
            g->Expect("click " + help);
        }

        // explanations in turn, each typed once the turn is told
        const std::vector<std::string> words{"빨간 국물", "뜨겁다", "밥이랑", "시큼하다"};
        for (std::size_t i = 0; i < games_.size(); ++i) {
            auto& g = *games_[i];
            ASSERT_TRUE(Until([&] { return g.Message() == "IngameScene 28"; })) << g.name();
            g.CloseMessage();
            g.Expect("type " + Ingame(g, "IF_chat") + " \"" + words[i] + "\"");
            g.Expect("submit " + Ingame(g, "IF_chat"));
            EveryLogHolds("[" + nicks[i] + "] : " + words[i]);
        }
        for (auto* g : games_)
            EXPECT_TRUE(Until([&] { return g->Text(Balloon(*g, 1) + "/Text") == "2.뜨겁다"; })) << g->name();

        // the talk: Carol's one free time change is told to everyone
        ASSERT_TRUE(Until([&] { return c->Interactable(Ingame(*c, "btn_timePlus")); }));
        c->Expect("click " + Ingame(*c, "btn_timePlus"));
        EveryLogHolds("IngameScene 45 Carol");
        EXPECT_FALSE(c->Interactable(Ingame(*c, "btn_timePlus")));
        Skip(*a, id);

        // the vote: three for Bobby, his for Dave (the right column's balloons
        // lie over the middle of the left one's)
        for (std::size_t i = 0; i < games_.size(); ++i) {
            auto& g = *games_[i];
            ASSERT_TRUE(Until([&] { return g.Active(Ingame(g, "btn_vote")); })) << g.name();
            ASSERT_TRUE(Until([&] { return !g.Active(Ingame(g, "portraitChatManager")); })) << g.name();
            g.Expect("click " + Balloon(g, i == 1 ? 3 : 1));
            g.Expect("click " + Ingame(g, "btn_vote"));
        }
        for (const auto& nick : nicks) EveryLogHolds("IngameScene 47 " + nick);
        for (auto* g : games_)
            EXPECT_TRUE(Until([&] { return g->Text(Ingame(*g, "resultText")) == "Bobby : 3\nDave : 1\n"; }))
                << g->name() << ": " << g->Text(Ingame(*g, "resultText"));
        EveryLogHolds("IngameScene 35 Bobby");

        // the caught liar picks the keyword, on his game only
        ASSERT_TRUE(Until([&] { return b->Active(Ingame(*b, "lastChancePanel")); }));
        const std::string panel = Ingame(*b, "lastChancePanel");
        std::string pick;
        for (int i = 0; i < 20 && pick.empty(); ++i) {
            const std::string word = panel + "/words/row" + std::to_string(i / 4) + "/word" + std::to_string(i);
            if (b->Text(word + "/wordText") == "김치찌개") pick = word;
        }
        ASSERT_FALSE(pick.empty());
        b->Expect("click " + pick);
        EveryLogHolds("[IngameScene 89] : 김치찌개");
        EveryLogHolds("IngameScene 92");

        // the same LP change everywhere after the reload: the liar +5, the others -3
        const std::vector<std::string> change{"-3", "5", "-3", "-3"};
        for (std::size_t i = 0; i < games_.size(); ++i) {
            auto& g = *games_[i];
            EXPECT_TRUE(Until([&] { return g.Text(Ingame(g, "txt_LPChange")) == change[i]; }))
                << g.name() << ": " << g.Text(Ingame(g, "txt_LPChange"));
        }
    }
    for (auto* g : games_) g->Quit();
}

}  // namespace
