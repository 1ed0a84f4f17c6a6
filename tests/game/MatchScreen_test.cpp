// The match screen against the loopback server on the virtual clock: what a
// typed line becomes in each phase, the chat window's moves, the chat input
// area rebuilt, the side buttons and the scenes they open, and the seats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "0.Common/Common.h"
#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "RoomFixture.h"
#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/ui/ListView.h"
#include "engine/window/Backend.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::Murvale;

// Bob is the second client in the room's answer, a plain member at index 1. The player is kId at
// index 0 and the master, so seats 0 and 1 are taken and seat 2 is empty.
constexpr std::int64_t kBob = 2002;

// Each test starts on the finished match screen with a live socket to the loopback server. SetUp
// stubs the room's answer, opens the socket, loads the scene and waits for it. The tests then set
// the match's phase flags by hand, type or press something, and read the outcome from the screen
// or, through SentChat, from the frames the server got. A failed ASSERT in SetUp keeps the test
// body from running, so the bodies use match without checking it.
class MatchScreenTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // Registering BuildScene under the scene's name lets LoadScene below build the real
        // screen. Of the scenes registered after it, the tests ask only whether they are loaded.
        engine::SceneManager::Register(scenes::Multi_Ingame, Multi_Ingame::BuildScene);
        RegisterEmpty({scenes::Multi_Roulette, scenes::Multi_Mailbox, scenes::MINIGAME_2020, scenes::Multi_UserInfo,
                       scenes::Multi_Ingame_RoomOption, scenes::Multi_Ingame_Report});
        // The same id stands in the path of the stubbed answer and in the socket's URL, so the
        // three have to change together.
        user->roomID = "r-1";
        // Each mark is two characters long, hence the length 2 in every replace. The marks are
        // filled from left to right, so a nickname must not itself contain %3 or %4, or the index
        // or the master flag would land inside it.
        const std::string member = R"({"userId":%1,"userNickname":"%2","index":%3,"isPlayer":true,"isMaster":%4})";
        auto client = [&](std::int64_t id, const std::string& nick, int index, bool master) {
            std::string s = member;
            s.replace(s.find("%1"), 2, std::to_string(id));
            s.replace(s.find("%2"), 2, nick);
            s.replace(s.find("%3"), 2, std::to_string(index));
            s.replace(s.find("%4"), 2, master ? "true" : "false");
            return s;
        };
        // The room as the screen first finds it: mode 1, no game running, two clients. The last
        // tests rely on these values when they expect "Mode1" in the upper panel and "Bob" on seat
        // 1.
        server.Answer("GET", 8080, "/hub/free/room/r-1",
                      devserver::Response{200, R"({"id":"r-1","gameSequence":3,"gameMode":1,"gameStatus":"GAME_NONE",)"
                                               R"("clients":[)" + client(kId, kNick, 0, true) + "," +
                                                   client(kBob, "Bob", 1, false) + "]}"});

        // The socket is made and open before the scene is loaded, so the match finds a working
        // connection from its first frame on.
        web->ingameWebSocket = std::make_shared<net::WebSocket>();
        web->ConnectSocket(*web->ingameWebSocket, server.SocketBaseUrl() + ":8080/hub/free/room/r-1/ws?userId=1001");
        ASSERT_TRUE(Pump([&] { return web->ingameWebSocket->IsOpen(); }));
        // The server's end of the connection. Only its id is kept, and SentChat asks the server
        // for the socket again by that id each time.
        const auto socket = server.WaitForSocket([](const devserver::SocketInfo&) { return true; }, 2);
        ASSERT_TRUE(socket);
        socketId = socket->id;
        // The scene is added to what is already loaded. The tick with no time gives it one frame
        // before the match object is looked up.
        engine::SceneManager::LoadScene(scenes::Multi_Ingame, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        match = engine::FindObjectOfType<Multi_Ingame>();
        ASSERT_NE(match, nullptr);
        // The set-up of the screen may still be going on after the first frame, so the tests wait
        // for its own flag before they touch seats, labels or phase. The null check above must
        // come first, because this condition reads through match.
        ASSERT_TRUE(Pump([&] { return match->initComplete; }));
    }

    // Reads the field through the match on every call. MakeNewLowerSpace replaces the input, so a
    // pointer kept from before a rebuild would name the old one.
    engine::ui::InputField* Input() const { return match->IF_chat.Get(); }
    void Type(const std::string& text) { Input()->SetTextFromUser(text); }
    void Submit() { Input()->Submit(); }

    // What this client sent since the last call: the text of a chat line,
    // code and payload of anything else. A marker line sent after them shows
    // everything before it has arrived.
    std::vector<std::string> SentChat() {
        // The rising number makes every marker different. Without it a second call could take the
        // first call's marker, still the last frame received, for its own and stop waiting too
        // early.
        const std::string marker = "marker" + std::to_string(++markers_);
        // The marker goes straight to SendChat and not through the input, so it arrives even in
        // the phases in which a typed line is held back.
        match->SendChat(marker);
        std::vector<std::string> lines;
        EXPECT_TRUE(Pump([&] {
            const auto got = server.Socket(socketId)->received;
            return !got.empty() && got.back().find(marker) != std::string::npos;
        }));
        const auto got = server.Socket(socketId)->received;
        // Starts at the first frame not yet read and stops before the last one, which is the
        // marker. With seen_ at 3 and five frames received, only index 3 is reported and index 4
        // is the marker.
        for (std::size_t i = seen_; i + 1 < got.size(); ++i) {
            // With exceptions switched off, text that is not JSON gives a discarded value. That is
            // no object, so the next line skips it.
            const auto frame = nlohmann::json::parse(got[i], nullptr, false);
            if (!frame.is_object()) continue;
            // A chat frame gives just its text, with "?" where the payload has no msg. Any other
            // frame gives its code, a blank and the payload as JSON, so a string payload keeps its
            // quotes, as in EXPLAIN "red".
            if (frame.value("code", "") == "CHAT")
                lines.push_back(frame["payload"].value("msg", "?"));
            else
                lines.push_back(frame.value("code", "") + " " + frame["payload"].dump());
        }
        // The marker counts as read too, so the next call begins right after it.
        seen_ = got.size();
        return lines;
    }

    // Looks in the scene for the object that bears the scene's own name. Gives null when there is
    // no such scene, so callers that follow the pointer need the scene loaded.
    static engine::GameObject* SceneRoot(const char* name) {
        auto* data = engine::SceneManager::GetSceneByName(name).Data();
        return data ? data->Find(name) : nullptr;
    }
    static bool Loaded(const char* name) { return engine::SceneManager::IsLoaded(name); }
    // The tick after the unloading gives the match a frame to react before the test reads its
    // flags.
    void Unload(const char* name) {
        engine::SceneManager::UnloadSceneIfLoaded(name);
        engine.Tick(0);
    }

    Multi_Ingame* match = nullptr;
    int socketId = -1;

private:
    int markers_ = 0;
    // Index of the first frame that SentChat has not reported yet. It starts at 0, so a frame sent
    // during the set-up would show up in a test's first result.
    std::size_t seen_ = 0;
};

// ---- the chat input ---------------------------------------------------------------

TEST_F(MatchScreenTest, ALineTypedWhileWaitingOrTalkingGoesOutAsChatAndTypingGoesOn) {
    struct Case {
        const char* status;
        std::string typed;
        std::vector<std::string> sent;
    };
    // Twenty characters more than the 80 that the third case expects to go out.
    const std::string hundred(100, 'a');
    // What goes out is the typed line without the blanks at its ends and cut to 80 characters.
    // Blanks alone are still a line and send an empty message, unlike an input in which nothing
    // was typed, which sends nothing.
    const Case cases[] = {
        {"GAME_NONE", "hi", {"hi"}},
        {"GAME_TALK", "  it is red  ", {"it is red"}},
        {"GAME_NONE", hundred, {hundred.substr(0, 80)}},
        {"GAME_NONE", "   ", {""}},  // blanks only: an empty line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + (" " + c.typed));
        match->currentRoomData.gameStatus = c.status;
        // Moves the log away from its newest line first, so that the 0 checked below comes from
        // the sending and is not just the starting value.
        match->multiChatManager->chatParent->content->anchoredPosition = {0, -900};
        Type(c.typed);
        Submit();
        EXPECT_EQ(Input()->text(), "");
        EXPECT_EQ(SentChat(), c.sent);
        EXPECT_EQ(match->multiChatManager->chatParent->content->anchoredPosition.y, 0) << "back to the newest line";
        // The input takes the focus again only some time after the submit, so the clock has to
        // move on by that wait before the focus is checked.
        engine.Advance(Multi_Ingame::kReactivateSeconds);
        EXPECT_TRUE(Input()->isFocused()) << "typing goes on";
    }
}

TEST_F(MatchScreenTest, ALineTypedInTheVoteTheGuessTheResultOrAKickVoteIsKeptAndNotSent) {
    struct Case {
        const char* status;
        const char* roomStatus;
    };
    // The first three cases are held back by the phase alone. The last one has a phase that lets
    // chat through, so there only the room's KICKING can be what stops the line.
    const Case cases[] = {{"GAME_VOTE", ""}, {"GAME_LIAR_SELECT", ""}, {"GAME_RESULT", ""}, {"GAME_NONE", "KICKING"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + std::string(" ") + c.roomStatus);
        match->currentRoomData.gameStatus = c.status;
        match->currentRoomData.roomStatus = c.roomStatus;
        Type("who?");
        Submit();
        // The line stays in the input for the player to send later. No popup tells of it, unlike a
        // line refused during the explanations.
        EXPECT_EQ(Input()->text(), "who?");
        EXPECT_EQ(SentChat(), std::vector<std::string>{});
        EXPECT_EQ(PopupText(), "");
    }
    // Back to a phase in which chat goes out, with the kick vote over, so that nothing but the
    // empty input can be the reason that nothing is sent.
    match->currentRoomData.gameStatus = "GAME_NONE";
    match->currentRoomData.roomStatus = "";
    Type("");
    Submit();
    EXPECT_EQ(SentChat(), std::vector<std::string>{}) << "an empty input sends nothing";
}

TEST_F(MatchScreenTest, DuringTheExplanationsNoChatGoesOutAndAnOutOfTurnSendIsRefused) {
    // The word is typed once and submitted four times. The three refused submits leave it in the
    // input, and the fourth sends it as the explanation.
    match->currentRoomData.gameStatus = "GAME_EXPLAIN";
    Type("red");
    Submit();
    EXPECT_EQ(PopupText(), "Ingame54") << "not the player's turn";
    // Cleared after each popup, so that the next check cannot read a text left over from the one
    // before.
    popup->PopupPanelClear();

    // It is still not the player's turn, yet the popup is now the other one: having explained
    // already is looked at before the turn.
    match->isSentExplain = true;
    Submit();
    EXPECT_EQ(PopupText(), "Ingame53") << "already explained";
    popup->PopupPanelClear();

    // The sent flag is still set, so being an observer comes before both other reasons and ends
    // the submit without a popup.
    match->isObserving = true;
    Submit();
    EXPECT_EQ(PopupText(), "") << "an observer gets nothing";
    // Covers all three submits so far, as this is the first call of SentChat in the test.
    EXPECT_EQ(SentChat(), std::vector<std::string>{});

    // in the player's own turn the line is the explanation
    match->isObserving = false;
    // The flag from the second step has to go back to false, or the line would be refused as
    // already explained. The sending sets it again by itself, which the last check shows.
    match->isSentExplain = false;
    match->isMyExplainTurn = true;
    Submit();
    EXPECT_EQ(PopupText(), "");
    // The frame has the code EXPLAIN and the bare word as its payload, so it does not count as
    // chat.
    EXPECT_EQ(SentChat(), std::vector<std::string>{"EXPLAIN \"red\""});
    EXPECT_TRUE(match->isSentExplain);
}

TEST_F(MatchScreenTest, TheChatWindowRisesWhileTypingAndTheLogMovesByAStep) {
    auto* window = match->chatWindow.Get();
    ASSERT_NE(window, nullptr);
    // The window's lower edge follows the input's focus once per frame, so each change of focus
    // needs a tick before the edge is read.
    engine.Tick(0);
    EXPECT_EQ(window->offsetMin().x, Multi_Ingame::kChatWindowLeft);
    EXPECT_EQ(window->offsetMin().y, Multi_Ingame::kChatWindowBottom);
    Input()->ActivateInputField();
    engine.Tick(0);
    EXPECT_EQ(window->offsetMin().y, static_cast<float>(MurvaleCommon::Common::chatWindowHeight()));
    Input()->DeactivateInputField();
    engine.Tick(0);
    EXPECT_EQ(window->offsetMin().y, Multi_Ingame::kChatWindowBottom);

    // A reference, so each check below reads the position as the last move left it.
    auto& at = match->multiChatManager->chatParent->content->anchoredPosition;
    at = {0, 0};
    // A negative direction adds one step to y and a positive one takes a step away. Starting from
    // 0 that gives one step up, then 0, then one step below, and direction 0 leaves it there.
    match->ChatParentMove(-1);
    EXPECT_EQ(at.y, MultiChatManager::kChatParentStep);
    match->ChatParentMove(1);
    match->ChatParentMove(1);
    EXPECT_EQ(at.y, -MultiChatManager::kChatParentStep);
    match->ChatParentMove(0);
    EXPECT_EQ(at.y, -MultiChatManager::kChatParentStep);
}

TEST_F(MatchScreenTest, ARebuiltInputAreaTakesItsPlaceAndOnlyTheNewInputSends) {
    auto* oldInput = Input();
    // After the rebuild the old area's pointer is only compared and no longer followed. Its place
    // among its siblings is read now for the same reason.
    auto* oldArea = match->ui->lowerSpace.Get();
    const int place = oldArea->GetSiblingIndex();
    // Text left in the old input shows two things below: the new input starts empty, and the old
    // text never reaches the server.
    oldInput->SetTextFromUser("stale");
    match->ui->MakeNewLowerSpace();
    engine.Tick(0);
    ASSERT_NE(Input(), nullptr);
    EXPECT_NE(match->ui->lowerSpace.Get(), oldArea);
    EXPECT_EQ(match->ui->lowerSpace->GetSiblingIndex(), place);
    EXPECT_EQ(Input()->text(), "");
    Type("fresh");
    Submit();
    EXPECT_EQ(SentChat(), std::vector<std::string>{"fresh"});

    // back in the app: rebuilt only when nothing is typed
    auto* area = match->ui->lowerSpace.Get();
    // A rebuild would throw away what the player has typed, so regaining the focus with half a
    // line in the input must leave the area as it is.
    Type("half a line");
    engine::Application::OnFocusRegained.Invoke();
    EXPECT_EQ(match->ui->lowerSpace.Get(), area);
    Input()->SetText("");
    engine::Application::OnFocusRegained.Invoke();
    engine.Tick(0);
    EXPECT_NE(match->ui->lowerSpace.Get(), area);
}

// ---- side buttons -----------------------------------------------------------------

TEST_F(MatchScreenTest, ARoundOrTheReadyFlagKeepsTheSideScenesClosed) {
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {{"btn_Roulette", scenes::Multi_Roulette},
                          {"btn_Mailbox", scenes::Multi_Mailbox},
                          {"btn_2020", scenes::MINIGAME_2020}};
    auto* root = SceneRoot(scenes::Multi_Ingame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The listeners are called directly and not through Press, so a refusal below comes from
        // the handler itself and not from a button that takes no tap.
        auto* button = root->Find(std::string("etcParent/") + c.button)->GetComponent<engine::ui::Button>();
        // Each flag is set while the other is off, so each is shown to be enough by itself. The
        // third click, with both off, does open the scene, which proves that the button was wired
        // all along.
        match->isPlayerReady = true;
        button->onClick.Invoke();
        engine.Tick(0);
        EXPECT_FALSE(Loaded(c.scene)) << "ready";
        match->isPlayerReady = false;
        match->isStart = true;
        button->onClick.Invoke();
        engine.Tick(0);
        EXPECT_FALSE(Loaded(c.scene)) << "in a round";
        match->isStart = false;
        button->onClick.Invoke();
        engine.Tick(0);
        EXPECT_TRUE(Loaded(c.scene));
        // Closed again so that the next case starts without it, and so that the match screen can
        // be seen to be the active scene afterwards.
        Unload(c.scene);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Ingame);
    }
}

TEST_F(MatchScreenTest, TheBlockPuzzleShowsTheBoardAndClosesTheExtraButtonsUntilItGoes) {
    match->OpenETCParent();
    EXPECT_TRUE(match->etcParent->activeSelf());
    match->Open2020Scene();
    // The loading takes a frame to finish, after which the flag, the board and the closed extra
    // buttons are checked together.
    engine.Tick(0);
    EXPECT_TRUE(match->isMiniGame);
    EXPECT_TRUE(match->minigameBoard->activeSelf());
    EXPECT_FALSE(match->etcParent->activeSelf());

    // With the puzzle as the active scene, the same call that opened the extra buttons at the
    // start of the test must do nothing.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(scenes::MINIGAME_2020));
    match->OpenETCParent();
    EXPECT_FALSE(match->etcParent->activeSelf()) << "not over the puzzle";

    // Only the scene manager is told to unload here. The match has to notice by itself that the
    // puzzle is gone, and then drops its flag and hides the board.
    Unload(scenes::MINIGAME_2020);
    EXPECT_FALSE(match->isMiniGame);
    EXPECT_FALSE(match->minigameBoard->activeSelf());
    // The puzzle no longer stands in the way, so the refusal that follows is due to the round
    // alone.
    match->isStart = true;
    match->OpenETCParent();
    EXPECT_FALSE(match->etcParent->activeSelf()) << "not in a round";
}

TEST_F(MatchScreenTest, TheOptionSceneLocksOptionAndStartUntilItCloses) {
    match->OpenRoomOptionScene();
    engine.Tick(0);
    EXPECT_TRUE(Loaded(scenes::Multi_Ingame_RoomOption));
    EXPECT_FALSE(match->optionBtn->interactable);
    EXPECT_FALSE(match->btn_Start->interactable);
    Unload(scenes::Multi_Ingame_RoomOption);
    // The option button is looked at a little over three seconds after the closing. The test does
    // not ask for it to be usable at once.
    engine.Advance(3.1);
    EXPECT_TRUE(match->optionBtn->interactable);
}

TEST_F(MatchScreenTest, TappingAnOccupiedSeatOpensThePlayerInformationWithItsFirstHelp) {
    // Seats by index: 1 is Bob's and 2 is empty. The empty one is pressed first, while no scene
    // and no help are open yet that could hide a wrong reaction.
    auto seatButton = [&](int i) { return match->userSlots[static_cast<std::size_t>(i)]->gameObject().GetComponent<engine::ui::Button>(); };
    seatButton(2)->Press();  // an empty seat
    engine.Tick(0);
    EXPECT_FALSE(Loaded(scenes::Multi_UserInfo));
    EXPECT_FALSE(match->popupManager->popup_help->activeSelf());

    seatButton(1)->Press();
    engine.Tick(0);
    EXPECT_TRUE(Loaded(scenes::Multi_UserInfo));
    EXPECT_EQ(match->infoUserSlot.Get(), match->userSlots[1].Get());
    EXPECT_EQ(match->infoUserSlot->nickName, "Bob");
    EXPECT_TRUE(match->popupManager->popup_help->activeSelf());
    // This is the text that the help keyword "userInfo" stands for.
    EXPECT_EQ(match->popupManager->txt_helpPopup->text, "Ingame99");
}

TEST_F(MatchScreenTest, TheReportButtonOpensTheReportSceneOverTheRoom) {
    // Press goes through the button itself, so this also fails if the report button is there but
    // takes no tap.
    SceneRoot(scenes::Multi_Ingame)->Find("topButtons/btn_report")->GetComponent<engine::ui::Button>()->Press();
    engine.Tick(0);
    EXPECT_TRUE(Loaded(scenes::Multi_Ingame_Report));
}

// ---- the screen ---------------------------------------------------------------------

TEST_F(MatchScreenTest, EightSeatsAlternateBetweenTheColumnsUnderTheButtonsAndTheLabelsAreFilled) {
    auto* root = SceneRoot(scenes::Multi_Ingame);
    auto* panel = root->Find("ingamePanel");
    for (int i = 0; i < Multi_Ingame::kSeatCount; ++i) {
        SCOPED_TRACE(i);
        // Even seats stand on the left and odd ones on the right, so seat 5 is
        // RightContainer/Slot5.
        const std::string column = i % 2 == 0 ? "LeftContainer" : "RightContainer";
        auto* seat = panel->Find(column + "/Slot" + std::to_string(i));
        ASSERT_NE(seat, nullptr);
        // The object in the scene's tree and the entry in the match's array must be the same seat,
        // since code reaches seats by either way.
        EXPECT_EQ(seat->GetComponent<IngameUserSlot>(), match->userSlots[static_cast<std::size_t>(i)].Get());
        EXPECT_EQ(match->userSlots[static_cast<std::size_t>(i)]->slotIndex, i);
        EXPECT_NE(match->userSlots[static_cast<std::size_t>(i)]->particleMaker.Get(), nullptr);
    }
    // Later children are drawn over earlier ones, so the last child of the panel lies on top.
    EXPECT_EQ(panel->children().back()->name(), "ButtonsDummy") << "the buttons are drawn above the seats";
    // The expected words are a list's name with an index, so a label filled from a wrong entry
    // shows a wrong number. The hyphens around Ingame106 are added by the screen.
    EXPECT_EQ(match->ui->txt_start->text, "Ingame4");
    EXPECT_EQ(match->ui->txt_voteResultTitle->text, "-Ingame106-");
    EXPECT_EQ(match->ui->txt_lastChanceTitle->text, "Ingame11");
    EXPECT_EQ(match->ui->txt_helpPopupOK->text, "C0");
    EXPECT_EQ(match->murvaleSystemString, "Ingame20");
    // the set-up shows the player's LP with no change yet, and the room's mode
    EXPECT_EQ(match->upperUIManager->txt_LP->text, "LP : 100");
    EXPECT_EQ(match->upperUIManager->txt_LPChange->text, "0");
    EXPECT_EQ(match->upperUIManager->etcModeText->text, "Mode1");
    EXPECT_EQ(root->Find("ingamePanel/chatWindow/ChatParent")->GetComponent<MultiChatManager>(),
              match->multiChatManager.Get());
}

TEST_F(MatchScreenTest, NothingOfTheRoundCoversItsNeighbourAndLongWordsStayInsideBalloonsAndReadyMark) {
    auto overlap = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
        // The comparisons are strict, so rectangles that only share an edge do not overlap: one
        // from 0 to 100 and one from 100 to 200 stand side by side.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    auto balloons = [](const IngameUserSlot& seat) {
        // Both balloons are taken whether they are showing or not. World rectangles make seats
        // from the two columns comparable.
        return std::vector<engine::ui::Rect>{engine::ui::RectOf(&seat.chatBallon->gameObject())->worldRect(),
                                             engine::ui::RectOf(seat.explainBallon.Get())->worldRect()};
    };
    // Every pair of different seats is taken once, which for eight seats is 28 pairs with four
    // checks each. The two balloons of one seat are not compared with each other.
    for (std::size_t i = 0; i < match->userSlots.size(); ++i)
        for (std::size_t j = i + 1; j < match->userSlots.size(); ++j)
            for (const auto& a : balloons(*match->userSlots[i]))
                for (const auto& b : balloons(*match->userSlots[j]))
                    EXPECT_FALSE(overlap(a, b)) << "seats " << i << " and " << j;

    // the round's buttons at the chat log's head stand apart, as the talk shows them
    Multi_Ingame::INGAME_BTN_ONOFF.Invoke(true, true);
    engine.Tick(0);
    // Both flags were sent as true, so the hint and the time buttons are all out at once, the most
    // crowded state. Their rectangles are read after the tick.
    std::vector<engine::ui::Rect> buttons;
    for (const char* name : {"roundButtons/btn_hint", "roundButtons/btn_lateExplain", "talkButtons/btn_timeMinus",
                             "talkButtons/btn_timePlus"})
        buttons.push_back(engine::ui::RectOf(SceneRoot(scenes::Multi_Ingame)->Find(std::string("ingamePanel/ButtonsDummy/") + name))
                              ->worldRect());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) EXPECT_FALSE(overlap(buttons[i], buttons[j])) << i << j;
    // nor over a top seat's balloon, the vote's button
    for (const auto& button : buttons)
        for (std::size_t i : {0u, 1u})
            for (const auto& balloon : balloons(*match->userSlots[i])) EXPECT_FALSE(overlap(button, balloon)) << i;
    // the talk's timer shows beside them all
    const auto timer = engine::ui::RectOf(&match->ui->timerText->gameObject())->worldRect();
    for (const auto& button : buttons) EXPECT_FALSE(overlap(timer, button));
    for (const auto& seat : match->userSlots)
        for (const auto& balloon : balloons(*seat)) EXPECT_FALSE(overlap(timer, balloon)) << seat->slotIndex;
    // and inside the log's frame, also when it rises while the player types
    auto inside = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
        // Here edges may touch, unlike in the overlap test above: a timer flush with the frame is
        // still inside it.
        return a.xMin() >= b.xMin() && a.xMax() <= b.xMax() && a.yMin() >= b.yMin() && a.yMax() <= b.yMax();
    };
    // The second pass gives the input the focus, and the tick lifts the window before both
    // rectangles are read. The focus is taken away again after the loop.
    for (bool typing : {false, true}) {
        if (typing) Input()->ActivateInputField();
        engine.Tick(0);
        EXPECT_TRUE(inside(engine::ui::RectOf(&match->ui->timerText->gameObject())->worldRect(),
                           match->chatWindow->worldRect()))
            << typing;
    }
    Input()->DeactivateInputField();
    engine.Tick(0);

    // what fits inside its label at the size the label draws it
    auto fits = [](const engine::ui::Text* label) {
        const auto layout = label->Layout();
        const auto box = label->rectTransform()->rect();
        return layout.width <= box.width && layout.height <= box.height;
    };
    auto* seat = match->userSlots[1].Get();
    // One hundred characters in all, the second word 66 letters long without a blank, so breaking
    // lines at blanks is not enough to keep it inside.
    seat->ReceiveExplain(std::string(33, 'a') + " " + std::string(66, 'b'), 1);
    EXPECT_TRUE(fits(seat->explainBallonText.Get()));
    // Thirty-seven characters of Korean text with its two blanks. The syllables are wide, so this
    // fills a line with far fewer characters than Latin letters would.
    seat->ShowChatBallon("가나다라마바사아자차카타파하 가나다라마바사아자차카타파하 가나다라마바사");
    EXPECT_TRUE(fits(seat->chatballonText.Get()));
    auto* ready = seat->readyMark->Find("Text")->GetComponent<engine::ui::Text>();
    ready->text = "Ready for the next round";
    EXPECT_TRUE(fits(ready));
}

// Drawn offscreen: the last guess's panel covers the log behind it, and an
// item button that takes no tap looks unlike one that does.
TEST_F(MatchScreenTest, TheLastGuessPanelCoversTheLogAndAnUnusableItemButtonLooksSo) {
    // Read before the offscreen window starts, since that may set the screen to its own size and
    // later tests need the old one.
    const int width = engine::Screen::width, height = engine::Screen::height;
    engine::window::Backend backend;
    ASSERT_TRUE(backend.StartOffscreen(540, 960));
    // The destructor also runs when a later ASSERT leaves the test early. It is declared after the
    // backend and is therefore destroyed before it, so Stop still reaches a living object.
    struct Restore {
        int w, h;
        engine::window::Backend& b;
        ~Restore() {
            b.Stop();
            engine::Screen::width = w;
            engine::Screen::height = h;
        }
    } restore{width, height, backend};
    auto* root = SceneRoot(scenes::Multi_Ingame);
    // Twelve lines of wide letters fill the log, so there is something to see if the panel lets it
    // through.
    for (int i = 0; i < 12; ++i) match->multiChatManager->SystemChat(false, std::string(40, 'W'));
    auto* panel = root->Find("lastChancePanel");
    panel->SetActive(true);
    for (int i = 0; i < 8; ++i) match->btns_LastChance[static_cast<std::size_t>(i)]->Set("w" + std::to_string(i));
    match->btn_2xTimer->interactable = true;
    match->btn_eraser->interactable = false;
    engine.Tick(0);
    const auto frame = backend.Capture();
    ASSERT_EQ(frame.width, 540);
    // the colour drawn at a point of a widget's rectangle, `fx`/`fy` its
    // share from the lower left corner
    auto at = [&](engine::GameObject* object, float fx, float fy) {
        const auto r = engine::ui::RectOf(object)->worldRect();
        const int x = static_cast<int>(r.xMin() + fx * r.width);
        // Rectangles count y from the bottom and the picture's rows run from the top. With a
        // height of 960, y 0 is row 959.
        const int y = engine::Screen::height - 1 - static_cast<int>(r.yMin() + fy * r.height);
        const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)];
        // Red is in the highest byte, then green, then blue, and the lowest byte is left out:
        // 0x102030FF gives 16, 32, 48.
        return std::array<int, 3>{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                                  static_cast<int>((p >> 8) & 0xFF)};
    };
    auto distance = [](std::array<int, 3> a, std::array<int, 3> b) {
        // The largest difference in one channel, so {10, 20, 30} and {12, 20, 25} are 5 apart.
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    // between the first row's words, over the log's lines and its frame, and
    // below the words, the panel's own colour
    const auto& paint = panel->GetComponent<engine::ui::Image>()->color;
    // Scales each channel from 0..1 to 0..255, and the added half rounds to the nearest: 0.5
    // becomes 128.
    const std::array<int, 3> own{static_cast<int>(paint.r * 255 + 0.5f), static_cast<int>(paint.g * 255 + 0.5f),
                                 static_cast<int>(paint.b * 255 + 0.5f)};
    auto* word0 = &match->btns_LastChance[0]->gameObject();
    // A share above 1 lies to the right of the first word, so the three points fall in the gaps
    // after the first, second and third word. The 2 leaves room for rounding, while a log line
    // showing through would shift the colour further.
    for (float fx : {1.03f, 2.08f, 3.13f}) EXPECT_LE(distance(at(word0, fx, 0.5f), own), 2) << fx;
    EXPECT_LE(distance(at(panel, 0.5f, 0.05f), own), 2);
    // the items' buttons: the eraser's is off, the time change's on
    const int apart = distance(at(&match->btn_eraser->gameObject(), 0.5f, 0.12f),
                               at(&match->btn_2xTimer->gameObject(), 0.5f, 0.12f));
    // Both buttons are sampled at the same relative spot, and at least one channel must differ by
    // 40 or more for the eye to tell them apart.
    EXPECT_GE(apart, 40);
}

}  // namespace
