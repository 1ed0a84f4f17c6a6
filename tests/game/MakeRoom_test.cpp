// Room creation over a lobby stand-in, against the loopback server.
#include <gtest/gtest.h>

#include <string>

#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Lobby_MakeRoom/Multi_Lobby_MakeRoomManager.h"
#include "RoomFixture.h"
#include "engine/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/WebSocket.h"

namespace {

using MurvaleCommon::Murvale;
using C = Multi_Lobby_MakeRoomManager;

// The nickname "하늘&별" as it goes out in a query value.
constexpr const char* kNickQuery = "%ED%95%98%EB%8A%98%26%EB%B3%84";

// Each test starts with the lobby loaded and the hub set to answer a create with room r-1; a test
// that needs another answer sets it before Create.
class MakeRoomTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // the lobby's part here: the sound manager the scene plays through
        engine::SceneManager::Register(scenes::Multi_Lobby, [](engine::SceneData&) { SoundManager::Create(); });
        engine::SceneManager::Register(scenes::Multi_Lobby_MakeRoom, C::BuildScene);
        RegisterEmpty({scenes::Multi_Ingame, scenes::Multi_TalkOnly, scenes::Multi_BanPage});
        engine::SceneManager::LoadScene(scenes::Multi_Lobby, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        AnswerCreate(200, R"({"id":"r-1","name":"x","clients":[]})");
    }

    void AnswerCreate(int status, std::string body) {
        server.Answer("POST", 8080, "/hub/free/room/", devserver::Response{status, std::move(body)});
    }

    C* Open() {
        engine::SceneManager::LoadScene(scenes::Multi_Lobby_MakeRoom, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        engine.Tick(0);
        return engine::FindObjectOfType<C>();
    }

    // Creates and waits for the post's answer.
    void Create(C* c) {
        // Posts pile up over a test, so the wait is for one more than before, not for the first.
        // In the LP test an earlier case has already posted.
        const auto before = Posts("/hub/free/room/").size();
        c->CreateRoom();
        // A fatal assertion leaves just this helper, and the test goes on after it. The server
        // sees the post before the client has handled the answer, hence PumpAnswers.
        ASSERT_TRUE(Pump([&] { return Posts("/hub/free/room/").size() > before; }));
        PumpAnswers();
    }

    bool CreateUsable(C* c) const { return c->createBtn->interactable; }
};

// With nothing typed, the placeholder goes out as the room name and the LP bounds go out as 0 and
// 9999999. The body is compared as one string, so the order of the keys counts as well as their
// values.
TEST_F(MakeRoomTest, DefaultsPostTheExactRecordThenTheOpenSocketHandsOverToTheMatchScene) {
    C* c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_Lobby_MakeRoom);
    EXPECT_EQ(c->txt_userLimit->text, "6");
    EXPECT_EQ(c->txt_talkTime->text, "20");
    EXPECT_EQ(c->txt_wordCount->text, "20");
    EXPECT_EQ(c->txt_title->text, "Lobby6");
    EXPECT_EQ(c->roomNameIF->placeholder->text, kNick + "Lobby28");
    EXPECT_EQ(c->modeToggles.size(), 3u);
    EXPECT_EQ(c->modeToggles[1]->gameObject().Find("Label")->GetComponent<engine::ui::Text>()->text, "Mode2");

    const int sounds = Played("button");
    Create(c);
    const auto posts = Posts("/hub/free/room/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body,
              R"({"limit":6,"password":"","roomName":"하늘&별Lobby28","userId":1001,"userNickname":"하늘&별",)"
              R"("gameMode":1,"isObserved":true,"isOpenObservPresentation":false,"talkSec":20,"presentQty":20,)"
              R"("optionOpenBook":false,"optionMaxLP":9999999,"optionMinLP":0,"optionFriendlyMatch":false,)"
              R"("optionJustChat":false})");
    EXPECT_EQ(posts[0].contentType.rfind("application/json", 0), 0u);
    EXPECT_EQ(Played("button"), sounds + 1);

    ASSERT_TRUE(Pump([&] { return engine::SceneManager::IsLoaded(scenes::Multi_Ingame); }));
    const auto ups = Upgrades();
    ASSERT_EQ(ups.size(), 1u);
    // The & in the nickname must arrive as %26, or it would end the userNickname value and start a
    // new parameter. A public room has no password parameter at all.
    EXPECT_EQ(ups[0].target, std::string("/hub/free/room/r-1/ws?userId=1001&userNickname=") + kNickQuery +
                                 "&lp=100&title=2");
    engine.Tick(0);
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Multi_Lobby_MakeRoom));
    EXPECT_EQ(user->roomID, "r-1");
    ASSERT_TRUE(web->ingameWebSocket);
    EXPECT_TRUE(web->ingameWebSocket->IsOpen());
    // The socket lives on in web after the room scene is gone, so the callbacks for opening and
    // failing have to be cleared by now.
    EXPECT_FALSE(web->ingameWebSocket->OnOpen);
    EXPECT_FALSE(web->ingameWebSocket->OnError);
}

TEST_F(MakeRoomTest, SteppersStopAtTheirEndsAndModesMapToModeAndOpenBook) {
    C* c = Open();
    ASSERT_NE(c, nullptr);
    int sounds = Played("button");
    c->UserUp();
    c->UserUp();
    EXPECT_EQ(c->userLimit, 8);
    EXPECT_EQ(Played("button"), sounds + 2);
    c->UserUp();  // at the top: nothing, no sound
    EXPECT_EQ(c->userLimit, 8);
    EXPECT_EQ(Played("button"), sounds + 2);
    // From 8, four steps reach 4 and the last two do nothing: 2 sounds going up and 4 going down
    // give the 6 below.
    for (int i = 0; i < 6; ++i) c->UserDown();
    EXPECT_EQ(c->userLimit, 4);
    EXPECT_EQ(c->txt_userLimit->text, "4");
    EXPECT_EQ(Played("button"), sounds + 6);

    // The argument picks a direction and is not an amount: -1 raises 20 to 25, where it stops, and
    // -2 lowers it, down to 10.
    c->TalkTimeChange(-1);
    EXPECT_EQ(c->talkTime, 25);
    c->TalkTimeChange(-1);
    EXPECT_EQ(c->talkTime, 25);
    for (int i = 0; i < 5; ++i) c->TalkTimeChange(-2);
    EXPECT_EQ(c->talkTime, 10);
    EXPECT_EQ(c->txt_talkTime->text, "10");
    c->WordCountUp();
    EXPECT_EQ(c->lastChanceWordCount, 20);
    for (int i = 0; i < 4; ++i) c->WordCountDown();
    EXPECT_EQ(c->lastChanceWordCount, 8);
    EXPECT_EQ(c->txt_wordCount->text, "8");

    struct Case {
        int num, mode;
        bool openBook;
    };
    // Numbers 4, 5 and 9 turn the open book on, with 4 giving mode 1 and both 5 and 9 giving mode
    // 2. The order matters: 3 and 1 each follow an open-book case, so a flag left on from before
    // would show.
    for (const Case k : {Case{2, 2, false}, {4, 1, true}, {3, 3, false}, {5, 2, true}, {9, 2, true}, {1, 1, false}}) {
        sounds = Played("button");
        c->ModeChange(k.num);
        EXPECT_EQ(c->modeInt, k.mode) << k.num;
        EXPECT_EQ(c->openMode, k.openBook) << k.num;
        EXPECT_EQ(Played("button"), sounds + 1) << k.num;
    }
}

TEST_F(MakeRoomTest, EachModeNameStaysOnOneLineInsideItsToggleAndTheRow) {
    Murvale::mode.Reset();
    // Set before Open so that the toggles take these texts. Each name holds a space, where a label
    // too narrow for it could wrap.
    for (const char* name : {"게임 모드", "일반 모드", "스파이 모드", "바보 모드"}) Murvale::mode.Add(name);
    C* c = Open();
    ASSERT_NE(c, nullptr);
    engine.Tick(0);  // the layout
    ASSERT_EQ(c->modeToggles.size(), 3u);
    const auto row = engine::ui::RectOf(c->modeToggles[0]->gameObject().parent())->worldRect();
    for (std::size_t i = 0; i < c->modeToggles.size(); ++i) {
        auto* label = c->modeToggles[i]->gameObject().Find("Label")->GetComponent<engine::ui::Text>();
        ASSERT_EQ(label->text, Murvale::mode[static_cast<int>(i) + 1]);
        const auto layout = label->Layout();
        EXPECT_EQ(layout.lines.size(), 1u) << label->text;
        EXPECT_LE(layout.width, label->rectTransform()->width() + 0.001f) << label->text;
        const auto toggle = engine::ui::RectOf(&c->modeToggles[i]->gameObject())->worldRect();
        EXPECT_LE(toggle.xMax(), row.xMax() + 0.5f) << label->text;
    }
}

// An empty field is accepted, and an empty min goes out as 0. Text that is not a 32-bit integer is
// refused with row 13, and a max that is not above min with row 14, equal values included.
TEST_F(MakeRoomTest, LpBoundsAreCheckedBeforeAnythingIsPosted) {
    struct Case {
        const char* min;
        const char* max;
        int refusal;  // RoomOptionText row, or -1: posted
        int postedMin, postedMax;
    };
    const Case cases[] = {
        {"100", "100", 14, 0, 0},
        {"500", "100", 14, 0, 0},
        {"abc", "", 13, 0, 0},
        {"", "5x", 13, 0, 0},
        {"2147483648", "", 13, 0, 0},  // does not fit 32 bits: not an integer
        {"", "99999999999", 13, 0, 0},
        {"", "50", -1, 0, 50},
        {"-5", "2147483647", -1, -5, 2147483647},
    };
    for (const Case& k : cases) {
        C* c = Open();
        ASSERT_NE(c, nullptr);
        c->if_minLP->SetText(k.min);
        c->if_maxLP->SetText(k.max);
        const auto before = Posts("/hub/free/room/").size();
        // CreateRoom is called directly for a refusal, since Create would wait for a post that is
        // not coming.
        if (k.refusal >= 0) {
            c->CreateRoom();  // refused before anything goes out
            EXPECT_EQ(PopupText(), "Option" + std::to_string(k.refusal)) << k.min << " / " << k.max;
            EXPECT_TRUE(CreateUsable(c)) << k.min << " / " << k.max;
            EXPECT_EQ(Posts("/hub/free/room/").size(), before) << k.min << " / " << k.max;
            // Otherwise this text could still be up when the next case checks its own.
            popup->PopupPanelClear();
        } else {
            // With the upgrade turned down there is no handover, so the scene is still there for
            // CloseScene below.
            server.OnUpgrade("/hub/free/room/*", [](const devserver::Request&) { return 404; });
            Create(c);
            const std::string body = Posts("/hub/free/room/").back().body;
            // The commas after the numbers matter: 50 followed by a comma cannot match 500.
            EXPECT_NE(body.find("\"optionMaxLP\":" + std::to_string(k.postedMax) +
                                ",\"optionMinLP\":" + std::to_string(k.postedMin) + ","),
                      std::string::npos)
                << body;
        }
        c->CloseScene();
        // The close is finished on the tick; without it, the next Open could find the old manager.
        engine.Tick(0);
        ASSERT_FALSE(engine::SceneManager::IsLoaded(scenes::Multi_Lobby_MakeRoom));
    }
}

TEST_F(MakeRoomTest, NameCutTalkOnlyAndAnEmptyPrivatePassword) {
    C* c = Open();
    ASSERT_NE(c, nullptr);
    // These are 14 Hangul syllables and 11 letters; 20 characters are kept, so the name ends at f.
    // The cut counts characters and not bytes, as each of these syllables takes 3 bytes in UTF-8.
    c->roomNameIF->SetText("가나다라마바사아자차카타파하abcdefghijk");  // 25 characters
    c->UserUp();
    // Talk-only overrides this choice: 4 is posted as gameMode, not 3.
    c->ModeChange(3);
    engine::ui::Toggle* talkOnly = c->gameObject().Find("Panel/Options/TalkOnly/tgl_TalkOnly")->GetComponent<engine::ui::Toggle>();
    // Talk-only shows and posts a limit of 6 without losing the stepper's 7, which returns when it
    // is switched off.
    talkOnly->SetIsOn(true);
    EXPECT_EQ(c->txt_userLimit->text, "6");
    talkOnly->SetIsOn(false);  // the stepper's value again
    EXPECT_EQ(c->txt_userLimit->text, "7");
    talkOnly->SetIsOn(true);
    c->privateToggle->SetIsOn(true);
    Create(c);
    const std::string body = Posts("/hub/free/room/").back().body;
    EXPECT_NE(body.find(R"("limit":6,"password":"","roomName":"가나다라마바사아자차카타파하abcdef",)"), std::string::npos)
        << body;
    EXPECT_NE(body.find(R"("gameMode":4,)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("optionJustChat":true})"), std::string::npos) << body;

    ASSERT_TRUE(Pump([&] { return engine::SceneManager::IsLoaded(scenes::Multi_TalkOnly); }));
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Multi_Ingame));
    // A private room sends the password parameter even when it is empty, unlike the public room in
    // the first test.
    EXPECT_EQ(Upgrades().back().target, std::string("/hub/free/room/r-1/ws?userId=1001&userNickname=") + kNickQuery +
                                             "&lp=100&title=2&password=");
}

// A failure after the post leaves the create button off, while a bound refused before the post
// leaves it on. Both halves check this, first with a socket answered 401 and then with a create
// answered 500.
TEST_F(MakeRoomTest, APasswordWithAmpersandIsEncodedAndARefusedOrFailedRoomShowsNothing) {
    C* c = Open();
    ASSERT_NE(c, nullptr);
    c->privateToggle->SetIsOn(true);
    c->pwIF->SetText("a&b=c");
    server.OnUpgrade("/hub/free/room/*", [](const devserver::Request&) { return 401; });
    Create(c);
    ASSERT_TRUE(server.WaitForRequest([](const devserver::Request& r) { return r.upgrade; }, 5));
    PumpAnswers();
    const auto up = Upgrades().back();
    EXPECT_EQ(up.Query("password"), "a&b=c");
    EXPECT_NE(up.target.find("&password=a%26b%3Dc"), std::string::npos) << up.target;
    EXPECT_NE(Posts("/hub/free/room/").back().body.find(R"("password":"a&b=c")"), std::string::npos);
    // the socket failed: the scene stays, the button unusable, nothing said
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Lobby_MakeRoom));
    EXPECT_FALSE(CreateUsable(c));
    EXPECT_EQ(PopupText(), "");

    c->CloseScene();
    engine.Tick(0);
    c = Open();
    ASSERT_NE(c, nullptr);
    AnswerCreate(500, "no");
    Create(c);
    EXPECT_FALSE(CreateUsable(c));
    EXPECT_EQ(PopupText(), "");
    // Still the one from the first half: a failed create does not try a socket.
    EXPECT_EQ(Upgrades().size(), 1u);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Lobby_MakeRoom));
}

}  // namespace
