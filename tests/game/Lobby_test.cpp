// The first avatar set-up, the lobby controller and the player card against
// the loopback server, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "0.Common/AdManager.h"
#include "0.Common/Catalogues.h"
#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/Multi_InitSetting/Multi_InitSettingManager.h"
#include "3.Multi/Multi_Roulette/Multi_Roulette_Manager.h"
#include "LobbyFixture.h"
#include "json/Value.h"

namespace {

using MurvaleCommon::Murvale;

class LobbyTest : public LobbyFixture {
protected:
    void SetUp() override {
        // Has to run first: it clears the scene manager, and the registrations below must come
        // after that.
        LobbyFixture::SetUp();
        // Texts and palettes are static data that the scenes read, so they are in place before a
        // test loads one.
        FillTexts();
        FillPalettes();
        engine::SceneManager::Register(scenes::Multi_InitSetting, Multi_InitSettingManager::BuildScene);
        // Each of these scenes gets a single empty object named after it. The tests need them to
        // load and unload, not to do anything.
        for (const char* name : {scenes::Multi_BanPage, scenes::Multi_Ingame, scenes::Multi_Ingame_Report,
                                 scenes::Multi_MyInfo, scenes::Multi_Shop, scenes::Multi_Option, scenes::Multi_Quest,
                                 scenes::Multi_Tutorial, scenes::Multi_MessageSend})
            engine::SceneManager::Register(name, [name](engine::SceneData& scene) { engine::GameObject::CreateIn(scene, name); });
        // SignIn uses fatal assertions, which leave only the function they stand in. The wrapper
        // makes a failed sign-in end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(SignIn(Account()));
        // SignIn has answered the rest of the start. These three paths are asked for by the lobby
        // too, and a test that wants other quests serves the same path again before StartLobby.
        Serve(7006, "/user/skin/" + kPlayerIdText, R"([{"Id":"9","SkinId":"373","Name":"1","Type":1,"IsUse":1}])");
        Serve(7004, "/user/questslist/" + kPlayerIdText + "/0", "[]");
        Serve(7004, "/user/questslist/" + kPlayerIdText + "/1", "[]");
    }

    void TearDown() override {
        // The palettes live in a static map that outlasts the test object, so they are dropped
        // here. The base class resets the text lists but not these.
        MurvaleCommon::SkinColor::skinColors.clear();
        LobbyFixture::TearDown();
    }

    static void FillTexts() {
        // The lists are emptied before they are filled, because an entry's position is its meaning
        // and leftovers would shift every number.
        Murvale::ResetTextLists();
        // Each text carries its own index, so a test that finds "MultiLobbyScene 25" has proved
        // that entry 25 was used. Entry 21 also has a placeholder for the number of connected
        // users: with nobody connected it reads "MultiLobbyScene 21 0".
        for (int i = 0; i < 40; ++i)
            Murvale::MultiLobbySceneText.Add("MultiLobbyScene " + std::to_string(i) + (i == 21 ? " {0}" : ""));
        for (int i = 0; i < 10; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        for (int i = 0; i < 8; ++i) Murvale::commonText.Add("C" + std::to_string(i));
        for (int i = 0; i < 3; ++i) Murvale::InitSettingSceneText.Add("InitSettingScene " + std::to_string(i));
        // Ordinary titles count from 1, so title 2 is the entry at position 1 and reads "Title 2".
        // The unique titles below count from 0.
        for (int i = 1; i < 10; ++i) Murvale::TitleText.Add("Title " + std::to_string(i));
        for (int i = 0; i < 6; ++i) Murvale::UniqueTitleText.Add("Unique " + std::to_string(i));
    }

    static void FillPalettes() {
        using MurvaleCommon::SkinColor;
        // The sizes are chosen for paging by nine: 9 colours fill exactly one page, 46 need six
        // pages with one colour on the last, and 45 fill five.
        for (auto [type, size] : {std::pair{1, 9}, {2, 46}, {4, 45}}) {
            auto palette = std::make_shared<SkinColor::Palette>();
            // The first two channels change with i, so no two colours of a palette are equal and a
            // test can tell which index was applied. With at most 46 entries the values stay
            // within 0 to 255.
            for (int i = 0; i < size; ++i) palette->push_back(SkinColor::ColorConvert(i, 255 - i, 100));
            SkinColor::skinColors[type] = palette;
        }
    }

    // Builds the account answer with the program's own JSON writer, so the field names match what
    // the reader expects. The defaults give an ordinary player: tutorial 0 brings up the tutorial
    // notice and status 9 leads to the ban page, and tests pass those values to get there. ExpNo
    // 20 of GoalExp 80 makes the card's bar a quarter full.
    static std::string Account(int lp = 100, int status = 0, int tutorial = 1) {
        MurvaleCommon::AccountInfo info;
        info.Id = kPlayerId;
        info.NickName = "Alice";
        info.Lpoints = lp;
        info.Status = status;
        info.IsTutorial = tutorial;
        info.LevelNo = 3;
        info.ExpNo = 20;
        info.GoalExp = 80;
        info.Rubies = 7;
        info.Title = 2;
        return json::WriteSimple(info);
    }

    // Counts matching requests since SetUp cleared the server's record. The total keeps growing
    // during a test, so most callers take a count first and compare the difference. Socket
    // upgrades are also GET requests and are left out; LobbySockets counts those connections.
    int Count(const std::string& method, int port, const std::string& path) const {
        int n = 0;
        for (const auto& r : server.Requests())
            if (r.method == method && r.port == port && r.path == path && !r.upgrade) ++n;
        return n;
    }
    int Gets(int port, const std::string& path) const { return Count("GET", port, path); }
    // Closed sockets stay in the count: after one is closed and another opened the result is 2. It
    // therefore tells how often the lobby connected, not how many connections are open.
    int LobbySockets() const {
        int n = 0;
        for (const auto& s : server.Sockets())
            if (s.path == "/hub/free/ws") ++n;
        return n;
    }

    // Both clocks on: the frame loop's and the date's.
    void Advance(double seconds) {
        // Moves in half-second steps so that timers waking on the way see a date that fits. A half
        // is exact in binary, so Advance(2) makes exactly four steps; a length that is no multiple
        // of 0.5 is rounded up.
        for (double done = 0; done < seconds; done += 0.5) {
            // The date goes first, so code woken by the frame loop in this step already reads the
            // new time.
            engine::Clock::Advance(0.5);
            engine.Advance(0.5);
        }
    }
};

// ---- the first avatar ---------------------------------------------------------------------

class InitSettingTest : public LobbyTest {
protected:
    // Zero-length ticks let the scene load and start without virtual time passing. The fatal
    // assertion guards the tests, which use manager without checking it.
    void LoadSetUp() {
        engine::SceneManager::LoadScene(scenes::Multi_InitSetting);
        engine.Tick(0);
        engine.Tick(0);
        manager = engine::FindObjectOfType<Multi_InitSettingManager>();
        ASSERT_NE(manager, nullptr);
    }
    // The arguments are button positions on the page shown, counted from 0. On a freshly loaded
    // scene that is the first page, so they equal the palette indices.
    void PickAll(int skin, int hair, int eyes) {
        manager->picker.colorButtons[static_cast<std::size_t>(skin)]->Press();
        manager->picker2.colorButtons[static_cast<std::size_t>(hair)]->Press();
        manager->picker3.colorButtons[static_cast<std::size_t>(eyes)]->Press();
    }
    // Returns the bodies in the order the server received them, which lets a test check the
    // sequence as well as the contents. A body that is not JSON fails the test but is still added,
    // so the count stays right.
    std::vector<json::Value> Purchases() const {
        std::vector<json::Value> out;
        for (const auto& r : server.Requests())
            if (r.port == 7006 && r.path == "/skins/buy") {
                json::Value v;
                EXPECT_TRUE(json::Parse(r.body, v));
                out.push_back(v);
            }
        return out;
    }
    Multi_InitSettingManager* manager = nullptr;
};

// Runs through the three pickers without confirming a purchase; the hair palette is the one long
// enough to page.
TEST_F(InitSettingTest, PickersPageThroughThePalettesAndThePreviewTintsThePupilForEyes) {
    LoadSetUp();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_InitSetting);
    // nine tones: one page, both page buttons unusable
    EXPECT_EQ(manager->picker.colorMaxPage, 1);
    EXPECT_FALSE(manager->picker.prevButton->interactable);
    EXPECT_FALSE(manager->picker.nextButton->interactable);
    // 46 hair colours: six pages, the last with one button
    EXPECT_EQ(manager->picker2.colorMaxPage, 6);
    // The picker starts on page 1, so five presses reach page 6, where the next button must switch
    // itself off.
    for (int i = 0; i < 5; ++i) manager->picker2.nextButton->Press();
    EXPECT_EQ(manager->picker2.colorCurrentPage, 6);
    EXPECT_FALSE(manager->picker2.nextButton->interactable);
    EXPECT_TRUE(manager->picker2.prevButton->interactable);
    int shown = 0;
    for (auto& b : manager->picker2.colorButtons) shown += b->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // The button's position is turned into a palette index: five full pages of nine plus position
    // 0 gives 45, the last of the 46 colours.
    manager->picker2.colorButtons[0]->Press();
    EXPECT_EQ(manager->hairColorIdx, 45);

    // confirming too early names what is missing
    manager->AskComplete();
    // At this point a hair colour is picked, but neither skin nor eyes, so the confirmation must
    // not open.
    EXPECT_EQ(PopupText(), "InitSettingScene 2");
    EXPECT_FALSE(manager->askPopup->activeSelf());

    manager->picker3.colorButtons[0]->Press();
    auto* sample = manager->shopSample.Get();
    // The eye colour has to land on the pupil alone; the image checked next keeps its untinted
    // white.
    EXPECT_EQ(sample->pupil->color, (*MurvaleCommon::SkinColor::skinColors[4])[0]);
    EXPECT_EQ(sample->images[3]->color, engine::Color::White());
}

// The happy path: one answer serves all six purchases, since the unordered Answer keeps replying
// with the same response.
TEST_F(InitSettingTest, SixPurchasesInOrderThenTheEquipThenTheLobby) {
    server.Answer("POST", 7006, "/skins/buy", devserver::Response{200, Account()});
    server.Answer("POST", 7006, "/user/initskinequip", devserver::Response{200, "[]"});
    LoadSetUp();
    PickAll(2, 5, 0);
    manager->AskComplete();
    ASSERT_TRUE(manager->askPopup->activeSelf());
    manager->okButton->Press();
    manager->okButton->Press();  // a second press while the run is under way starts nothing
    // The scene change is the last step of the run, so waiting for it means that the purchases and
    // the equip are already on record.
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::GetActiveScene().name() == scenes::Multi_Lobby; }, 10));

    // Pairs of skin id and colour id. Colour ids are one more than the picked index: skin 2 gives
    // 3, hair 5 gives 6 and eyes 0 give 1. The last three parts take no picked colour and send 0.
    const std::pair<int, int> expected[] = {{373, 3}, {374, 6}, {415, 1}, {456, 0}, {436, 0}, {476, 0}};
    auto bodies = Purchases();
    ASSERT_EQ(bodies.size(), 6u);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The whole text is compared, so a missing, added or reordered field fails, not just a
        // wrong value.
        EXPECT_EQ(json::Dump(bodies[i]), R"({"userid":1001,"skinid":)" + std::to_string(expected[i].first) +
                                             R"(,"qty":1,"rubies":0,"colorid":)" +
                                             std::to_string(expected[i].second) + R"(,"istutorial":1})");
    }
    // Needed beside the loop below, which would pass without checking anything if no equip had
    // been sent.
    EXPECT_EQ(Count("POST", 7006, "/user/initskinequip"), 1);
    for (const auto& r : server.Requests())
        if (r.path == "/user/initskinequip") {
            EXPECT_EQ(r.Field("userid"), kPlayerIdText);
        }
}

// Covers both places where the set-up can be refused: a purchase in the middle of the run, then
// the equip at its end. In either case the player stays in the scene with a message.
TEST_F(InitSettingTest, ARefusedPurchaseStopsTheSetUpWithoutAnEquipAndOkRunsItAgain) {
    // Answers are handed out by position, so two purchases go through and the third is refused.
    server.AnswerInOrder("POST", 7006, "/skins/buy",
                         {devserver::Response{200, "{}"}, devserver::Response{200, "{}"},
                          devserver::Response{400, "no such skin", "text/plain"}});
    LoadSetUp();
    PickAll(0, 0, 0);
    manager->AskComplete();
    manager->okButton->Press();
    ASSERT_TRUE(Pump([&] { return !manager->IsBuying(); }, 10));
    // Exactly three means the run stopped at the refusal and did not send the remaining three.
    EXPECT_EQ(Purchases().size(), 3u);
    EXPECT_EQ(Count("POST", 7006, "/user/initskinequip"), 0);
    EXPECT_NE(PopupText().find("400"), std::string::npos) << PopupText();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_InitSetting);
    // the popup's OK is still bound and usable
    server.Answer("POST", 7006, "/skins/buy", devserver::Response{200, "{}"});
    // Now every purchase succeeds and the equip fails, so the second run gets to its last step.
    server.Answer("POST", 7006, "/user/initskinequip", devserver::Response{400, "missing part", "text/plain"});
    manager->okButton->Press();
    // Waiting for the equip as well as for the end of the run makes sure that the run got past the
    // purchases.
    ASSERT_TRUE(Pump([&] { return Count("POST", 7006, "/user/initskinequip") == 1 && !manager->IsBuying(); }, 10));
    // The three from the first run plus six new ones: the second run starts over from the first
    // purchase and does not resume at the refused one.
    EXPECT_EQ(Purchases().size(), 9u);
    EXPECT_NE(PopupText().find("missing part"), std::string::npos);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_InitSetting);
}

// ---- the lobby ----------------------------------------------------------------------------------

TEST_F(LobbyTest, StartUpOrderThenOneUserAndRoomFetchEveryThreeSeconds) {
    StartLobby();
    auto requests = server.Requests();
    // Gives the position of a request in the recorded order, or -1 when there is none. nth counts
    // down only on a match, because it stands last in the condition: nth 1 skips the first match
    // and returns the second.
    auto at = [&](int port, const std::string& path, int nth = 0) {
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (requests[i].port == port && requests[i].path == path && nth-- == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_EQ(at(8080, "/hub/free/user"), 0) << "the connected-user check comes first";
    // Greater than 0 checks two things at once: the request was made, as a missing one gives -1,
    // and it came after the connected-user check at 0.
    for (auto [port, path] : {std::pair{7006, "/user/skin/" + kPlayerIdText}, {7006, "/user/item/" + kPlayerIdText},
                              {7005, std::string("/roomsubjects")}, {8080, std::string("/hub/free/room")}})
        EXPECT_GT(at(port, path), 0) << path;
    EXPECT_GT(at(8080, "/hub/free/room"), at(8080, "/hub/free/user", 1));  // after the list's own user check
    const int upgrade = at(8080, "/hub/free/ws");
    EXPECT_GT(upgrade, at(8080, "/hub/free/room"));                       // the socket after a good list
    EXPECT_GT(at(7004, "/user/" + kPlayerIdText), upgrade);               // the refresh when it opened
    EXPECT_EQ(LobbySockets(), 1);
    EXPECT_EQ(lobby->txt_connectUser->text, "MultiLobbyScene 21 0");
    EXPECT_EQ(user->subjects.result.size(), 1u);
    ASSERT_NE(SoundManager::instance.Get(), nullptr);
    EXPECT_EQ(SoundManager::instance->currentBGMName, "menu");
    EXPECT_FALSE(popup->IsShown()) << PopupText();

    // the loop: exactly one more user and room fetch per 3 s
    const int users = Gets(8080, "/hub/free/user"), rooms = Gets(8080, "/hub/free/room");
    for (int pass = 1; pass <= 2; ++pass) {
        // One period at a time, with the answers let in between, so that a pass has finished
        // before the next falls due.
        engine.Advance(3.0);
        PumpAnswers();
        EXPECT_EQ(Gets(8080, "/hub/free/user"), users + pass);
        EXPECT_EQ(Gets(8080, "/hub/free/room"), rooms + pass);
    }
    EXPECT_EQ(LobbySockets(), 1);  // fetches of the loop open no socket
}

TEST_F(LobbyTest, TheOptionsButtonIsLabelledAndTheRoomFilterShowsItsHint) {
    // FillTexts leaves these two lists empty, so the added texts become entry 0. They go in before
    // the lobby starts, as the labels are checked straight after it.
    Murvale::MultiOptionSceneText.Add("MultiOptionScene 0");
    Murvale::MailboxText.Add("Mailbox 0");
    StartLobby();
    struct Case {
        const char* button;
        engine::ui::Text* label;
        const char* text;
    };
    for (const Case k : {Case{"btn_Option", lobby->txt_option.Get(), "MultiOptionScene 0"},
                         Case{"btn_Mailbox", lobby->txt_mailbox.Get(), "Mailbox 0"}}) {
        // Fatal, because the next lines read through the pointer.
        ASSERT_NE(k.label, nullptr) << k.button;
        EXPECT_EQ(k.label->text, k.text) << k.button;
        EXPECT_EQ(k.label->gameObject().parent()->name(), k.button) << "the label is the button's own";
    }
    EXPECT_EQ(lobby->IF_roomFilter->placeholder->text, "MultiLobbyScene 36");
    EXPECT_TRUE(lobby->IF_roomFilter->placeholder->isActiveAndEnabled()) << "shown while the field is empty";
}

TEST_F(LobbyTest, APlayerAlreadyConnectedGetsAnInertLobby) {
    // 1001 is the signed-in player's own id; the 5 is somebody else and would not matter alone.
    Serve(8080, "/hub/free/user", R"({"currentUsers":[5,1001]})");
    // StartLobby can't be used here: it waits for an open socket, and this lobby must not open
    // one.
    engine::SceneManager::LoadScene(scenes::Multi_Lobby);
    engine.Tick(0);
    engine.Advance(0.1);
    ASSERT_TRUE(Pump([&] { return popup->IsShown(); }));
    EXPECT_EQ(PopupText(), "MultiLobbyScene 25");
    Advance(10);
    PumpAnswers();
    // Ten seconds would have held three passes of the three-second loop. A count of 1 shows that
    // the loop did not begin.
    EXPECT_EQ(Gets(8080, "/hub/free/user"), 1);
    EXPECT_EQ(Gets(8080, "/hub/free/room"), 0);
    EXPECT_EQ(Gets(7006, "/user/skin/" + kPlayerIdText), 0);
    EXPECT_EQ(LobbySockets(), 0);
    EXPECT_EQ(web->lobbyWebSocket, nullptr);
}

// Loads each side scene on top of the lobby, unloads it and compares the number of fetches before
// and after. One lobby serves all rows in turn, so each unload must also leave it fit for the
// next.
TEST_F(LobbyTest, EachSceneUnloadedOverTheLobbyReloadsWhatItMayHaveChanged) {
    StartLobby();
    struct Row {
        const char* scene;
        // How many more fetches of each kind the unload must cause; 0 means that a needless reload
        // fails the test too.
        int account, skins, items, rooms;
    };
    const Row rows[] = {
        {scenes::Multi_Ingame, 1, 0, 1, 1}, {scenes::Multi_MyInfo, 1, 1, 0, 0},  {scenes::Multi_Shop, 0, 0, 1, 0},
        {scenes::Multi_Option, 0, 0, 0, 0}, {scenes::Multi_Quest, 1, 0, 1, 0},   {scenes::Multi_Tutorial, 1, 0, 0, 0},
        {scenes::Multi_MessageSend, 1, 0, 0, 0},
    };
    Multi_Option::Set(Multi_Option::Flag::lpVariance, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        engine::SceneManager::LoadScene(row.scene, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        PumpAnswers();
        // Counted after the scene has loaded and its answers have arrived, so that only the unload
        // is measured.
        const int account = Gets(7004, "/user/" + kPlayerIdText), skins = Gets(7006, "/user/skin/" + kPlayerIdText),
                  items = Gets(7006, "/user/item/" + kPlayerIdText), rooms = Gets(8080, "/hub/free/room");
        // Switched off by hand so that the check below means something: closing the options must
        // make the button usable again.
        if (std::string(row.scene) == scenes::Multi_Option) lobby->btn_Option->interactable = false;
        engine::SceneManager::UnloadSceneAsync(row.scene);
        engine.Tick(0);
        // The tick is zero long and waiting for answers leaves virtual time alone, so the periodic
        // loop can't add a fetch and the differences can be exact.
        PumpAnswers();
        EXPECT_EQ(Gets(7004, "/user/" + kPlayerIdText) - account, row.account);
        EXPECT_EQ(Gets(7006, "/user/skin/" + kPlayerIdText) - skins, row.skins);
        EXPECT_EQ(Gets(7006, "/user/item/" + kPlayerIdText) - items, row.items);
        EXPECT_EQ(Gets(8080, "/hub/free/room") - rooms, row.rooms);
        EXPECT_TRUE(lobby->btn_Option->interactable);
        EXPECT_TRUE(lobby->isInLobby);
    }
}

TEST_F(LobbyTest, StaticEventsReachTheLobbyOnlyWhileItLives) {
    StartLobby();
    int skinsDone = 0;
    // The event is static and the handler holds a reference to a local variable. It must be
    // unsubscribed before the test ends, or a later call would write to a variable that is gone.
    auto id = Multi_Lobby::CALL_SKINDATA_COMPLETE.Subscribe([&] { ++skinsDone; });
    // the avatar editor closing reloads the skins and tells who listens
    engine::SceneManager::LoadScene(scenes::Multi_MyInfo, engine::LoadSceneMode::Additive);
    engine.Tick(0);
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_MyInfo);
    engine.Tick(0);
    ASSERT_TRUE(Pump([&] { return skinsDone == 1; }));
    Multi_Lobby::CALL_SKINDATA_COMPLETE.Unsubscribe(id);
    // the editor's other reloads land before counting starts (the lobby socket stays open)
    ASSERT_TRUE(testsupport::Settle(engine, 1));

    const int account = Gets(7004, "/user/" + kPlayerIdText);
    // Other code asks for an account reload through this static event; nothing here calls the
    // lobby directly.
    Multi_Lobby::CALL_USER_INFO.Invoke();
    ASSERT_TRUE(Pump([&] { return Gets(7004, "/user/" + kPlayerIdText) == account + 1; }));
    // a draw in the roulette: the account and the owned items again
    const int items = Gets(7006, "/user/item/" + kPlayerIdText);
    Multi_Roulette_Manager::AFTER_ROULETTE.Invoke();
    // Account plus 2 because the count was taken before the first event: one reload came from that
    // and one from the draw.
    ASSERT_TRUE(Pump([&] { return Gets(7004, "/user/" + kPlayerIdText) == account + 2 && Gets(7006, "/user/item/" + kPlayerIdText) == items + 1; }));

    // Loaded without the additive mode, so it replaces the lobby. The lobby must take its handlers
    // off the static events as it goes, or they would point at a destroyed object.
    engine::SceneManager::LoadScene(scenes::Multi_BanPage);
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_FALSE(Multi_Lobby::CALL_USER_INFO.HasSubscribers());
    EXPECT_FALSE(AdManager::INTERSTITIAL_CLOSED.HasSubscribers());
    Multi_Lobby::CALL_USER_INFO.Invoke();  // nothing left to reach
    PumpAnswers();
    EXPECT_EQ(Gets(7004, "/user/" + kPlayerIdText), account + 2);
    EXPECT_FALSE(Multi_Roulette_Manager::AFTER_ROULETTE.HasSubscribers());
}

TEST_F(LobbyTest, LeavingARoomShowsTheLpChangeAndUnloadsItsLeftoverSideScenes) {
    StartLobby();
    engine::SceneManager::LoadScene(scenes::Multi_Ingame, engine::LoadSceneMode::Additive);
    engine::SceneManager::LoadScene(scenes::Multi_Ingame_Report, engine::LoadSceneMode::Additive);
    engine.Tick(0);
    EXPECT_FALSE(lobby->isInLobby);
    // The LP on entering is kept as the base for the message on leaving: 97 afterwards gives 97 -
    // 100 = -3.
    EXPECT_EQ(lobby->orginLP, 100);
    // the loop stops while the room is loaded
    const int rooms = Gets(8080, "/hub/free/room");
    // Six seconds would hold two passes of the loop, so an unchanged count shows that it rests.
    engine.Advance(6);
    PumpAnswers();
    EXPECT_EQ(Gets(8080, "/hub/free/room"), rooms);

    user->info.Lpoints = 97;  // as the room's last reload left it
    // Emptied so that the text found after the unload must come from the unload.
    popup->PopupPanelClear();
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame);
    engine.Tick(0);
    EXPECT_EQ(PopupText(), "MultiLobbyScene 29\n\n<size=40>-3");
    // The report scene goes one frame later than the room, as its unload is started by the room's.
    engine.Tick(0);
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Multi_Ingame_Report));

    // the box a room shows as it takes the player out (the LP floor) stays
    popup->PopupPanelClear();
    engine::SceneManager::LoadScene(scenes::Multi_Ingame, engine::LoadSceneMode::Additive);
    engine.Tick(0);
    // Put up while the room is still loaded. The lobby's handling of the unload must leave an open
    // box alone.
    popup->PopupPanelOn("MultiLobbyScene 17", false);
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_Ingame);
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_EQ(PopupText(), "MultiLobbyScene 17");
}

TEST_F(LobbyTest, TheTutorialNoticeShowsAtEveryRefreshOnlyWhileTheLobbyIsTheActiveScene) {
    ServeAccount(Account(100, 0, 0));
    // SetUp signed in with the tutorial done. Both the stored account and the served answer are
    // changed, since the refresh loads the account again and would otherwise bring back the old
    // value.
    ASSERT_TRUE(json::ReadSimple(Account(100, 0, 0), user->info));
    StartLobby();
    EXPECT_EQ(PopupText(), "MultiLobbyScene 34");
    popup->PopupPanelClear();
    // Called directly to run one more refresh, the same step that follows the opening of the
    // socket.
    lobby->OnJoinedChannel();
    PumpAnswers();
    EXPECT_EQ(PopupText(), "MultiLobbyScene 34");
    popup->PopupPanelClear();

    engine::SceneManager::LoadScene(scenes::Multi_Shop, engine::LoadSceneMode::Additive);
    engine.Tick(0);
    // An additive load leaves the lobby as the active scene, so the shop has to be made active
    // explicitly.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(scenes::Multi_Shop));
    lobby->OnJoinedChannel();
    PumpAnswers();
    EXPECT_FALSE(popup->IsShown()) << PopupText();
}

TEST_F(LobbyTest, AnAccountReloadFailureOrAMissingNicknameKeepsTheLobbyAsItWas) {
    StartLobby();
    struct Case {
        int status;
        std::string body, message;
    };
    // A valid answer that merely lacks the nickname. The tutorial is marked done so that its
    // notice can't take the place of the expected message.
    MurvaleCommon::AccountInfo nameless;
    nameless.Id = kPlayerId;
    nameless.IsTutorial = 1;
    for (const Case& c : {Case{500, "down", "User\nE1"}, Case{200, json::WriteSimple(nameless), "Nickname\nE1"}}) {
        Serve(7004, "/user/" + kPlayerIdText, c.body, c.status);
        popup->PopupPanelClear();
        lobby->OnJoinedChannel();
        PumpAnswers();
        EXPECT_EQ(PopupText(), c.message);
        // The second case arrives with status 200, so this shows that an answer is checked before
        // it reaches the card.
        EXPECT_EQ(card->idText->text, "Alice");
    }
}

TEST_F(LobbyTest, TheCardFollowsTheAccountItemsAndItsSetters) {
    StartLobby();
    EXPECT_EQ(card->idText->text, "Alice");
    EXPECT_EQ(card->ratingText->text, "100");
    EXPECT_EQ(card->txt_Level->text, "Lv\n3");
    EXPECT_EQ(card->txt_Exp->text, "(20/80)");
    // 20 of 80 points is a quarter of the bar.
    EXPECT_FLOAT_EQ(card->img_expSlider->fillAmount, 0.25f);
    EXPECT_EQ(card->rubyText->text, "7");
    EXPECT_EQ(card->txt_title->text, "Title 2");
    EXPECT_EQ(card->txt_megaphone->text, "3");
    EXPECT_EQ(card->megaphoneCount, 3);
    EXPECT_EQ(card->txt_Dye->text, "0");

    // A non-zero argument is added to the count and 0 resets it: 0 + 3 - 1 shows 2, and the later
    // 0 shows 0.
    card->DyeSetting(3);
    card->DyeSetting(-1);
    EXPECT_EQ(card->txt_Dye->text, "2");
    card->DyeSetting(0);
    EXPECT_EQ(card->txt_Dye->text, "0");
    // Numbers from 100000 pick from the unique titles: 100004 - 100000 is entry 4. The -1 that
    // follows means no change.
    card->TitleSetting(100004);
    EXPECT_EQ(card->txt_title->text, "Unique 4");
    card->TitleSetting(-1);
    EXPECT_EQ(card->txt_title->text, "Unique 4");
    card->TitleSetting(7);
    EXPECT_EQ(card->txt_title->text, "Title 7");
    card->TitleSetting(500);  // a title the table lacks shows nothing rather than breaking the card
    EXPECT_EQ(card->txt_title->text, "");
    card->CoverLetterSetting(3);
    card->LottoPickSetting(1);
    // Setting replaces the number and Plus adds to it, so 3 and then 2 give 5.
    card->CoverLetterPlus(2);
    EXPECT_EQ(card->txt_coverLetter->text, "5");
    EXPECT_EQ(card->txt_lottoPick->text, "1");
    // Seconds are not padded: five seconds read "5", not "05".
    card->AdTimerSetting(9, 5);
    EXPECT_EQ(card->txt_adTimer->text, "9 : 5");
}

TEST_F(LobbyTest, ConvenienceFunctionRowsOnlyForKnownFunctionsNotYetDueAndTheEarliestOnTheIcon) {
    StartLobby();
    // This dictionary is static, so the entries are removed at the end of the test. "Unknown" is
    // left out on purpose to have a function without a name.
    MurvaleCommon::Item::conFuncNameDic.Set("Knock", {"Knock name", ""});
    MurvaleCommon::Item::conFuncNameDic.Set("SuperHost", {"Super host", ""});
    auto due = [](const char* iso) { return *json::DateTimeOffset::Parse(iso); };
    // The fixed date is 09:00 UTC on the 26th. The first entry, 09:00 at +09:00 on the 27th, is
    // midnight UTC, fifteen hours ahead, so it gets a row. The second has passed and the third has
    // both passed and lacks a name, so neither does.
    user->ConFunction.result = {{19, due("2026-12-27T09:00:00+09:00"), "Knock"},
                                {18, due("2026-12-26T08:59:00+00:00"), "SuperHost"},  // a minute ago
                                {99, due("2026-12-25T00:00:00+00:00"), "Unknown"}};
    card->PassSetting();
    engine.Tick(0);
    auto* rows = card->conFuncSlotParent.Get();
    ASSERT_EQ(rows->childCount(), 1u);
    auto* slot = rows->children()[0]->GetComponent<ConFuncDueSlot>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->txt_name->text, "Knock name");
    // Shown in the entry's own offset: 09:00:00, not the 00:00:00 it would be in UTC.
    EXPECT_EQ(slot->txt_dT->text, "~2026-12-27 09:00:00");
    // The icon takes the earliest date of all three entries, even though that one has no row.
    EXPECT_EQ(card->txt_passExp->text, "~2026-12-25 00:00:00");
    EXPECT_TRUE(card->img_pass->gameObject().activeSelf());
    MurvaleCommon::Item::conFuncNameDic.Clear();
}

TEST_F(LobbyTest, AlarmMarksFromQuestsFriendsAndLetters) {
    // One of the two quest lists fails. The mark must still come on from the other, which holds a
    // completed quest whose reward has not been taken.
    Serve(7004, "/user/questslist/" + kPlayerIdText + "/0", "oops", 500);
    Serve(7004, "/user/questslist/" + kPlayerIdText + "/1", R"([{"Id":1,"IsComplete":1,"IsReward":0}])");
    // The Type 2 entry is what raises the friends mark; the second half of the test keeps only the
    // Type 1 entry and expects the mark off.
    Serve(7004, "/user/friend/" + kPlayerIdText, R"([{"OtherUserId":5,"Type":1},{"OtherUserId":6,"Type":2}])");
    Serve(7004, "/users/" + kPlayerIdText + "/messages",
          R"({"messages":[{"Id":1,"IsRead":0,"DelDt":"2026-12-30T00:00:00+00:00"}],"serverTime":"2026-12-26T09:00:00+00:00"})");
    StartLobby();
    EXPECT_TRUE(lobby->questNewAlarm->activeSelf());
    EXPECT_TRUE(lobby->friendNewAlarm->activeSelf());
    EXPECT_TRUE(lobby->messageAlarm->activeSelf());

    // read letters, rewarded quests, no offers: every mark off at the next refresh
    Serve(7004, "/user/questslist/" + kPlayerIdText + "/1", R"([{"Id":1,"IsComplete":1,"IsReward":1}])");
    Serve(7004, "/user/friend/" + kPlayerIdText, R"([{"OtherUserId":5,"Type":1}])");
    // The letter still has IsRead 0, but its DelDt now lies six days before serverTime, and an
    // expired letter raises no mark.
    Serve(7004, "/users/" + kPlayerIdText + "/messages",
          R"({"messages":[{"Id":1,"IsRead":0,"DelDt":"2026-12-20T00:00:00+00:00"}],"serverTime":"2026-12-26T09:00:00+00:00"})");
    lobby->OnJoinedChannel();
    PumpAnswers();
    EXPECT_FALSE(lobby->questNewAlarm->activeSelf());
    EXPECT_FALSE(lobby->friendNewAlarm->activeSelf());
    EXPECT_FALSE(lobby->messageAlarm->activeSelf());
}

TEST_F(LobbyTest, TheInterstitialFallsDueTenMinutesAfterTheStartAndAgainAfterEachOne) {
    StartLobby();
    // Both clocks move by two seconds, leaving 9 minutes 58 of the ten.
    Advance(2);
    EXPECT_EQ(card->txt_adTimer->text, "9 : 58");
    EXPECT_FALSE(lobby->isADTimerOn);
    // the timer looks once a second; the date may jump (a long wait, the clock set on)
    engine::Clock::Advance(9 * 60 + 57);
    engine.Advance(1);
    EXPECT_FALSE(lobby->isADTimerOn);
    EXPECT_EQ(card->txt_adTimer->text, "0 : 1");
    engine::Clock::Advance(1);
    engine.Advance(1);
    EXPECT_TRUE(lobby->isADTimerOn);
    EXPECT_EQ(card->txt_adTimer->text, "0 : 1");  // the countdown keeps its last value
    // Closing the ad clears the flag and starts a new ten minutes from the current date.
    AdManager::INTERSTITIAL_CLOSED.Invoke();
    EXPECT_FALSE(lobby->isADTimerOn);
    Advance(2);
    // Only the minutes are compared, so the test does not depend on the second at which the timer
    // looks.
    EXPECT_EQ(card->txt_adTimer->text.substr(0, 4), "9 : ");
}

TEST_F(LobbyTest, ABanFoundAtARefreshClosesTheOpenLobbySocketAndLeavesForTheBanPage) {
    StartLobby();
    // Kept for its id, with which the server is asked later whether this very connection was
    // closed.
    auto sockets = server.Sockets();
    ASSERT_EQ(sockets.size(), 1u);
    ServeAccount(Account(100, 9));
    // The stored account and the served one both carry the ban, so the refresh finds it whichever
    // it reads.
    user->info.Status = 9;  // as the last account load read it
    lobby->OnJoinedChannel();
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::IsLoaded(scenes::Multi_BanPage); }));
    EXPECT_TRUE(server.WaitForSocketClosed(sockets[0].id, 5));
    EXPECT_EQ(web->lobbyWebSocket, nullptr);
    // The lobby closes this socket itself, so the closing must not be reported to the player as a
    // lost connection.
    EXPECT_FALSE(popup->IsShown()) << PopupText();
}

TEST_F(LobbyTest, ARestartedStartUpClosesTheLobbySocketOfTheEarlierRun) {
    StartLobby();
    auto sockets = server.Sockets();
    ASSERT_EQ(sockets.size(), 1u);
    // what start-up does before it begins again after an expired login
    web->CloseSockets();
    EXPECT_TRUE(server.WaitForSocketClosed(sockets[0].id, 5));
    // One frame passes before the pointer is checked, giving the lobby its turn to handle the
    // closing.
    engine.Tick(0);
    EXPECT_EQ(web->lobbyWebSocket, nullptr);
}

TEST_F(LobbyTest, AClosedLobbySocketIsReopenedByTheNextRefreshAndTheLoopStops) {
    StartLobby();
    auto sockets = server.Sockets();
    server.CloseSocket(sockets[0].id);
    // The pointer stays set after the server closes the connection, so it is the open state that
    // has to be asked.
    ASSERT_TRUE(Pump([&] { return !web->lobbyWebSocket->IsOpen(); }));
    const int rooms = Gets(8080, "/hub/free/room");
    engine.Advance(6);
    PumpAnswers();
    EXPECT_LE(Gets(8080, "/hub/free/room"), rooms + 1);  // a pass already waiting may still fetch once
    lobby->OnJoinedChannel();
    // Two in all: the closed socket, which still counts, and the one the refresh opened in its
    // place.
    ASSERT_TRUE(Pump([&] { return LobbySockets() == 2 && web->lobbyWebSocket->IsOpen(); }));
}

}  // namespace
