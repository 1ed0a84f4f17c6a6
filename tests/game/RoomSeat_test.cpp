/*
 * Drives single seats of the match room without a room scene, feeding them skin and account
 * answers from a loopback server and checking what they then show. A test seats a member with
 * OnJoinedRoomInit, which starts one skin and one account request, lets the engine settle, and
 * reads the seat's images, texts and badge. Room-wide changes reach the seats through static
 * events such as SLOT_READY and ROUND_START, to which enabled seats subscribe. The text lists, the
 * resource root and the sprite store are static as well, so the fixture sets them up before the
 * seats are made and puts them back afterwards. Held answers and the engine's virtual clock let
 * the tests choose the order of replies and the passing of time.
 */
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "0.Common/Base_GameManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/ui/Ui.h"
#include "net/NetFixture.h"
#include "support/Settle.h"

namespace {

using devserver::Gate;
using devserver::Request;
using devserver::Response;
using engine::GameObject;
using MurvaleCommon::Murvale;

// Parts and accounts are served on different ports, which lets a test count the two kinds of
// request separately.
constexpr int kSkinPort = 7006;
constexpr int kAccountPort = 7004;

// A body of worn (isUse 1) and owned parts: part type t is drawn from the
// picture "t/t_<name>".
std::string PartsBody(std::vector<std::array<int, 2>> typeAndUse, const std::string& name = "1") {
    // Id, SkinId and Type all take the part type. For {{1, 1}, {3, 0}} the body lists a worn part
    // 1 and an owned part 3 that is not worn, both with the same name.
    std::string out = "[";
    for (const auto& [type, use] : typeAndUse) {
        // The text is longer than the opening bracket only once an entry has been written, so the
        // first entry gets no comma before it.
        if (out.size() > 1) out += ",";
        const std::string t = std::to_string(type);
        out += R"({"Id":")" + t + R"(","SkinId":")" + t + R"(","Name":")" + name + R"(","Type":)" + t +
               R"(,"SkinColor":"0","IsUse":)" + std::to_string(use) + "}";
    }
    return out + "]";
}

// TopRanker is fixed at 0; a test can vary the title, the points and Ranker.
std::string AccountBody(std::int64_t id, int title, int lp, int ranker = 0) {
    return R"({"Id":)" + std::to_string(id) + R"(,"Title":)" + std::to_string(title) + R"(,"Lpoints":)" +
           std::to_string(lp) + R"(,"Ranker":)" + std::to_string(ranker) + R"(,"TopRanker":0})";
}

// Eight seats in two columns on a canvas, the kept server access pointed at
// the loopback server, a sprite store with its background, and text lists
// for the titles.
class SeatTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The resource root is shared by the whole process, so the old one is remembered here and
        // put back in TearDown.
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        Murvale::ResetTextLists();
        // Plain titles count from 1, so title 1 is "first". Unique titles start at 100000 and
        // count from 0, so 100003 is "u3".
        for (const char* t : {"first", "second", "third"}) Murvale::TitleText.Add(t);
        for (const char* t : {"u0", "u1", "u2", "u3"}) Murvale::UniqueTitleText.Add(t);
        Murvale::IngameSceneText.Add("h");
        Murvale::IngameSceneText.Add("o");
        Murvale::IngameSceneText.Add("준비");

        auto* web = GameObject::Create("WebDispatcher")->AddComponent<WebDispatcher>();
        web->SetURL(server.BaseUrl(), true);

        auto* storeObject = GameObject::Create("SpriteManager");
        // The object is switched off before the component is added, and the store is then filled
        // and published by hand below: the test supplies just the background and the instance
        // pointer.
        storeObject->SetActive(false);
        store = storeObject->AddComponent<SpriteManager>();
        store->baseBG = std::make_shared<const engine::Sprite>(engine::Resources::LoadSprite("Sprites/baseBG"));
        SpriteManager::instance = store->SelfRef<SpriteManager>();

        canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        for (int i = 0; i < 8; ++i) {
            auto* seat = MakeIngameUserSlot(canvas, "seat" + std::to_string(i),
                                            engine::ui::Place::Centered({250, 300}));
            seat->slotIndex = i;
            // Even indexes become left seats and odd ones right seats, so seats[0] and seats[1]
            // serve as the pair when a test compares the two sides.
            seat->InitSetting(i % 2 == 0 ? "Left" : "Right", seat);
            seats.push_back(seat);
        }
        // One frame runs before the log history is cleared, so messages from building the seats do
        // not remain in it.
        engine.Tick(0);
        engine::Log::ClearHistory();
    }
    void TearDown() override {
        // The static pointer refers to a component of this test's engine, so it is cleared before
        // the fixture goes away.
        SpriteManager::instance = nullptr;
        Murvale::ResetTextLists();
        engine::Resources::SetRoot(savedRoot_);
        NetTest::TearDown();
    }

    // Every member's parts and account: user u wears types 1 and 2 (owns 3),
    // holds title u % 3 and 100 * u LP.
    void AnswerEveryone() {
        server.On("GET", kSkinPort, "/user/skin/*",
                  [](const Request&) { return Response{200, PartsBody({{1, 1}, {2, 1}, {3, 0}})}; });
        server.On("GET", kAccountPort, "/user/*", [](const Request& r) {
            // The user id is whatever follows the last slash: "/user/4" gives 4, hence title 4 % 3
            // = 1 and 400 LP.
            const auto id = std::stoll(r.path.substr(r.path.rfind('/') + 1));
            return Response{200, AccountBody(id, static_cast<int>(id % 3), static_cast<int>(100 * id))};
        });
    }

    std::size_t RequestsTo(int port) const {
        std::size_t n = 0;
        // The comparison adds 1 for a matching port and 0 otherwise.
        for (const auto& r : server.Requests()) n += r.port == port;
        return n;
    }

    // Reads the object's own active flag, not that of its parents, and counts an empty reference
    // as not shown.
    static bool Shown(const engine::Ref<GameObject>& object) { return object && object->activeSelf(); }
    // A missing image and an image without a sprite both give an empty path, so a search in the
    // result simply fails instead of crashing.
    static std::string PictureOf(const engine::ui::Image* image) {
        return image && image->sprite ? image->sprite->texturePath : "";
    }

    // With the virtual clock, balloon and retry times are stepped by the tests through Advance,
    // with no real waiting.
    engine::Engine engine{{.virtualClock = true}};
    SpriteManager* store = nullptr;
    GameObject* canvas = nullptr;
    std::vector<IngameUserSlot*> seats;

private:
    std::string savedRoot_;
};

// User 4 is chosen so that the canned answers give visible values: title 1 and 400 LP. The name
// and the observer mark are checked before settling, since they must not wait for the server; the
// parts, title and badge are checked after it.
TEST_F(SeatTest, ASeatedMemberShowsNameAndMarkThenWornPartsTitleAndBadge) {
    AnswerEveryone();
    auto* seat = seats[0];
    EXPECT_TRUE(seat->IsEmpty());
    EXPECT_FALSE(Shown(seat->userObject)) << "an empty seat hides its character";

    // The nickname looks like rich text markup. It must come out literally, or a player could make
    // the name vanish with a size of 0.
    seat->OnJoinedRoomInit(4, "<size=0>x</size>", true);
    EXPECT_TRUE(Shown(seat->userObject));
    EXPECT_TRUE(Shown(seat->observingMark));
    EXPECT_EQ(seat->idText->text, "<size=0>x</size>");
    EXPECT_EQ(seat->idText->PlainText(), "<size=0>x</size>") << "a nickname shows as typed";
    ASSERT_TRUE(testsupport::Settle(engine));

    ASSERT_EQ(seat->skinDataForinfoSlot.size(), 2u) << "only the worn parts";
    EXPECT_EQ(seat->skinDataForinfoSlot[1]->Type, 2);
    EXPECT_TRUE(seat->isLoadSkinData);
    EXPECT_TRUE(seat->skinImages[0]->enabled());
    // A part of type t is drawn in skinImages[t - 1], so type 2 is at index 1 and its picture path
    // contains "2/2_1".
    EXPECT_NE(PictureOf(seat->skinImages[1].Get()).find("2/2_1"), std::string::npos);
    EXPECT_FALSE(seat->skinImages[2]->enabled()) << "an owned part that is not worn is not drawn";
    EXPECT_EQ(seat->idText->text, "<size=0>x</size>") << "the name is set again after drawing";
    EXPECT_EQ(seat->userTitle, "first") << "title 1";
    EXPECT_EQ(seat->badge->look(), Badge::LookOf(400, 0, 0));
}

TEST_F(SeatTest, TitlesComeFromTheirListAndAMissingRowIsNoTitle) {
    struct Case {
        int title;
        const char* shown;
    };
    // The rows cover both lists and their edges. Title 3 is the last of three plain titles and 4
    // is one past it; 100003 is the last of four unique titles and 100004 is one past it. Zero and
    // negative numbers give no title either.
    const Case cases[] = {{-1, ""}, {0, ""}, {2, "second"}, {3, "third"}, {100003, "u3"}, {100000, "u0"},
                          {4, ""},  {100004, ""}, {-7, ""}};
    std::map<std::int64_t, int> titles;
    // Case i is served to user i + 1, so the first row belongs to user 1 and the ninth to user 9.
    for (std::size_t i = 0; i < std::size(cases); ++i) titles[static_cast<std::int64_t>(i + 1)] = cases[i].title;
    server.On("GET", kSkinPort, "/user/skin/*", [](const Request&) { return Response{200, "[]"}; });
    // The map is captured by value because the server keeps the handler beyond the lines that
    // build it and may run it on another thread.
    server.On("GET", kAccountPort, "/user/*", [titles](const Request& r) {
        const auto id = std::stoll(r.path.substr(r.path.rfind('/') + 1));
        return Response{200, AccountBody(id, titles.at(id), 75)};
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* seat = seats[0];
        // One seat is reused for every case. Emptying it first removes the last title, so an
        // expected empty title cannot be confused with one left over.
        seat->UserOut();
        seat->OnJoinedRoomInit(static_cast<std::int64_t>(i + 1), "n", false);
        ASSERT_TRUE(testsupport::Settle(engine));
        EXPECT_EQ(seat->userTitle, cases[i].shown) << "title " << cases[i].title;
    }
}

TEST_F(SeatTest, AnEmptySeatAsksForNoAccount) {
    AnswerEveryone();
    // Covers a direct call as well as the event below; both have to notice that nobody sits there.
    seats[2]->GetUserLP();
    IngameUserSlot::ROUND_END.Invoke();  // every seat reloads its account
    ASSERT_TRUE(testsupport::Settle(engine));
    EXPECT_EQ(RequestsTo(kAccountPort), 0u);
}

// Two seats start the same slow loads for user 1. One is then given to user 2 and the other left
// empty, and only afterwards are the old answers let go. Neither seat may take anything from them,
// although both were waiting for them when they were asked for.
TEST_F(SeatTest, ANewMemberOrLeavingSupersedesTheLoadsStillUnderWay) {
    auto gate = Gate::Make();
    // user 1's answers are held back; user 2's come at once
    server.On("GET", kSkinPort, "/user/skin/1",
              [gate](const Request&) { return Response{200, PartsBody({{1, 1}, {5, 1}}, "old")}.Hold(gate); });
    server.On("GET", kAccountPort, "/user/1",
              [gate](const Request&) { return Response{200, AccountBody(1, 2, 9000, 1)}.Hold(gate); });
    server.On("GET", kSkinPort, "/user/skin/2", [](const Request&) { return Response{200, PartsBody({{1, 1}})}; });
    server.On("GET", kAccountPort, "/user/2", [](const Request&) { return Response{200, AccountBody(2, 1, 300)}; });

    auto* moved = seats[0];  // user 1 leaves, user 2 sits down
    auto* left = seats[1];   // user 1 leaves, nobody follows
    moved->OnJoinedRoomInit(1, "one", false);
    left->OnJoinedRoomInit(1, "one", false);
    // Two seats with one skin and one account request each make four. Waiting until the server has
    // them all ensures that the members leave with their loads truly under way.
    ASSERT_TRUE(server.WaitForRequests(4, 5));
    moved->UserOut();
    moved->OnJoinedRoomInit(2, "two", false);
    left->UserOut();
    // The 4 matches the four answers still held behind the gate: user 2's loads finish here while
    // user 1's remain open.
    ASSERT_TRUE(testsupport::Settle(engine, 4));
    gate->Release();
    ASSERT_TRUE(testsupport::Settle(engine));

    EXPECT_EQ(moved->skinDataForinfoSlot.size(), 1u) << "user 2's parts, not user 1's";
    // Index 4 is part type 5, which only user 1 wears, so it would light up if the late answer
    // were applied.
    EXPECT_FALSE(moved->skinImages[4]->enabled());
    EXPECT_EQ(moved->userTitle, "first");
    // User 1's account would have brought 9000 LP and a ranker flag, which makes a mix-up show in
    // the badge.
    EXPECT_EQ(moved->badge->look(), Badge::LookOf(300, 0, 0));
    EXPECT_EQ(moved->idText->text, "two");

    EXPECT_TRUE(left->IsEmpty());
    EXPECT_TRUE(left->skinDataForinfoSlot.empty());
    EXPECT_FALSE(left->isLoadSkinData);
    EXPECT_FALSE(left->skinImages[0]->enabled());
    EXPECT_EQ(left->idText->text, "");
    EXPECT_EQ(left->userTitle, "");
    // The badge of an empty seat is the look for 1 LP without any ranking.
    EXPECT_EQ(left->badge->look(), Badge::LookOf(1, 0, 0));
}

// Here the member stays the same, so comparing user ids cannot tell the stale answer from the
// fresh one. The seat has to know which of its own loads is the latest.
TEST_F(SeatTest, ANewerSkinLoadOfTheSameSeatWins) {
    auto gate = Gate::Make();
    // The first request gets part 6 and is held back; the second gets part 7 at once. The replies
    // therefore arrive in the reverse order of the requests.
    server.AnswerInOrder("GET", kSkinPort, "/user/skin/3",
                         {Response{200, PartsBody({{6, 1}}, "first")}.Hold(gate), Response{200, PartsBody({{7, 1}})}});
    server.On("GET", kAccountPort, "/user/*", [](const Request&) { return Response{200, AccountBody(3, 0, 75)}; });
    auto* seat = seats[0];
    seat->OnJoinedRoomInit(3, "three", false);
    // Both the skin and the account request must have reached the server, so that the held answer
    // surely belongs to the first skin load.
    ASSERT_TRUE(server.WaitForRequests(2, 5));
    seat->LoadSkin(3);  // as the rankings do when they switch
    ASSERT_TRUE(testsupport::Settle(engine, 1));
    gate->Release();
    ASSERT_TRUE(testsupport::Settle(engine));
    ASSERT_EQ(seat->skinDataForinfoSlot.size(), 1u);
    EXPECT_EQ(seat->skinDataForinfoSlot[0]->Type, 7) << "the older answer came last and was dropped";
    // Index 5 is part type 6, the one from the dropped answer.
    EXPECT_FALSE(seat->skinImages[5]->enabled());
}

TEST_F(SeatTest, AFailedLoadIsAskedAgainABoundedNumberOfTimes) {
    server.On("GET", kSkinPort, "/user/skin/5", [](const Request&) { return Response{200, PartsBody({{1, 1}})}; });
    // The queued failures are used up first, 500 and then 503, after which the standing answer for
    // the path replies to the third request.
    server.AnswerInOrder("GET", kSkinPort, "/user/skin/5", {Response{500}, Response{503}});
    server.On("GET", kSkinPort, "/user/skin/6", [](const Request&) { return Response{500}; });
    server.On("GET", kAccountPort, "/user/6", [](const Request&) { return Response{404}; });
    server.On("GET", kAccountPort, "/user/5", [](const Request&) { return Response{200, AccountBody(5, 0, 75)}; });

    seats[0]->OnJoinedRoomInit(5, "five", false);
    seats[1]->OnJoinedRoomInit(6, "six", false);
    // A badge other than the one of an empty seat is set by hand. Otherwise "left alone" and
    // "reset to 1 LP" would look the same after the failures.
    seats[1]->CalculateEdgeSprite(2500, 0, 0);
    // Twice as many rounds run as there are attempts, so a seat that kept asking beyond its limit
    // would be caught by the counts below. Each round lets the open request fail before the clock
    // passes the retry delay.
    for (int i = 0; i < 2 * IngameUserSlot::kLoadAttempts; ++i) {
        ASSERT_TRUE(testsupport::Settle(engine));
        engine.Advance(IngameUserSlot::kLoadRetrySeconds);
    }
    ASSERT_TRUE(testsupport::Settle(engine));
    EXPECT_TRUE(seats[0]->isLoadSkinData) << "the third try answered";
    EXPECT_EQ(seats[0]->skinDataForinfoSlot.size(), 1u);

    EXPECT_FALSE(seats[1]->isLoadSkinData);
    EXPECT_EQ(seats[1]->badge->look(), Badge::LookOf(2500, 0, 0)) << "the badge stays as it was";
    std::size_t skinAsks = 0, accountAsks = 0;
    for (const auto& r : server.Requests()) {
        skinAsks += r.path == "/user/skin/6";
        accountAsks += r.path == "/user/6";
    }
    // The limit includes the first request, so the number of requests equals kLoadAttempts rather
    // than one more.
    EXPECT_EQ(skinAsks, static_cast<std::size_t>(IngameUserSlot::kLoadAttempts));
    EXPECT_EQ(accountAsks, static_cast<std::size_t>(IngameUserSlot::kLoadAttempts));
}

// Both answers are valid JSON with status 200 but of the wrong shape: an object where a list of
// parts is expected, and a list where an account is expected. This is a different case from a
// failed request, which is tried again.
TEST_F(SeatTest, AnUnreadableAnswerEndsTheLoadAndTheSeatKeepsWhatItShows) {
    server.On("GET", kSkinPort, "/user/skin/*", [](const Request&) { return Response{200, "{\"not\":\"a list\"}"}; });
    server.On("GET", kAccountPort, "/user/*", [](const Request&) { return Response{200, "[1,2]"}; });
    seats[0]->OnJoinedRoomInit(8, "eight", false);
    ASSERT_TRUE(testsupport::Settle(engine));
    // Gives a retry time to show up before the requests are counted.
    engine.Advance(5);
    ASSERT_TRUE(testsupport::Settle(engine));
    EXPECT_FALSE(seats[0]->isLoadSkinData);
    EXPECT_EQ(seats[0]->badge->look(), Badge::LookOf(1, 0, 0));
    // One skin request and one account request make two.
    EXPECT_EQ(server.Requests().size(), 2u) << "an answer that came is not asked again";
    EXPECT_EQ(seats[0]->idText->text, "eight");
}

TEST_F(SeatTest, LeavingEmptiesEverythingAndRestoresTheBackgroundAndPlate) {
    AnswerEveryone();
    auto* seat = seats[3];
    seat->OnJoinedRoomInit(7, "seven", true);
    ASSERT_TRUE(testsupport::Settle(engine));
    // From here to the background sprite the test dirties state that joining alone does not set,
    // so that each check after UserOut has something to be reset.
    seat->orderNumber = 2;
    seat->orderText->text = "2";
    seat->readyMark->SetActive(true);
    seat->explainBallon->SetActive(true);
    seat->explainBallonText->text = "words";
    seat->isExplaing = true;
    seat->idText->color = engine::Color{0, 0, 1, 1};
    // Index 13 holds the background. Removing its sprite makes the restore from the store visible,
    // since an untouched one could pass by chance.
    seat->skinImages[13]->sprite = nullptr;

    seat->UserOut();
    EXPECT_TRUE(seat->IsEmpty());
    EXPECT_EQ(seat->orderNumber, 0);
    EXPECT_EQ(seat->userTitle, "");
    EXPECT_FALSE(seat->isObserver);
    EXPECT_FALSE(seat->isExplaing);
    for (const auto* mark : {&seat->userObject, &seat->observingMark, &seat->readyMark, &seat->explainBallon})
        EXPECT_FALSE(Shown(*mark));
    EXPECT_EQ(seat->explainBallonText->text, "");
    EXPECT_EQ(seat->orderText->text, "");
    EXPECT_TRUE(seat->skinDataForinfoSlot.empty());
    EXPECT_EQ(seat->badge->look(), Badge::LookOf(1, 0, 0));
    // The thirteen part images are switched off and lose their sprites. Indexes 13 and 14, the
    // background and the plate, are treated differently: both stay enabled, and the plate has no
    // sprite.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_FALSE(seat->skinImages[i]->enabled()) << i;
        EXPECT_EQ(seat->skinImages[i]->sprite, nullptr) << i;
    }
    EXPECT_FALSE(seat->pupil->enabled());
    EXPECT_TRUE(seat->skinImages[13]->enabled());
    EXPECT_EQ(seat->skinImages[13]->sprite, store->baseBG);
    EXPECT_EQ(seat->skinImages[13]->color, store->bgColor);
    EXPECT_TRUE(seat->skinImages[14]->enabled());
    EXPECT_EQ(seat->skinImages[14]->sprite, nullptr);
    EXPECT_EQ(seat->idText->color, engine::Color::Black());
}

TEST_F(SeatTest, ReadyMarksFollowTheirMemberOrEverySeatForMinusOne) {
    AnswerEveryone();
    // Members 10, 11 and 12 take seats 0, 1 and 2; the other five seats stay empty.
    for (int i = 0; i < 3; ++i) seats[static_cast<std::size_t>(i)]->OnJoinedRoomInit(10 + i, "m", false);
    // Writes one letter per seat in seat order, so ".R......" means that just seats[1] is marked.
    auto marks = [&] {
        std::string out;
        for (auto* seat : seats) out += Shown(seat->readyMark) ? "R" : ".";
        return out;
    };
    Multi_Ingame::SLOT_READY.Invoke(11, true);
    EXPECT_EQ(marks(), ".R......");
    Multi_Ingame::SLOT_READY.Invoke(99, false);
    EXPECT_EQ(marks(), ".R......") << "an id no seat holds changes nothing";
    // The id -1 addresses seats rather than members, which is why the five empty ones are marked
    // too.
    Multi_Ingame::SLOT_READY.Invoke(-1, true);
    EXPECT_EQ(marks(), "RRRRRRRR");
    Multi_Ingame::SLOT_READY.Invoke(12, false);
    EXPECT_EQ(marks(), "RR.RRRRR");
    Multi_Ingame::SLOT_READY.Invoke(-1, false);
    EXPECT_EQ(marks(), "........");
    // Lets the loads begun by sitting down finish before the fixture is torn down.
    ASSERT_TRUE(testsupport::Settle(engine));
}

TEST_F(SeatTest, HintBalloonsLeaveEmptySeatsObserversAndTheExplainingMemberAlone) {
    AnswerEveryone();
    seats[0]->OnJoinedRoomInit(20, "player", false);
    seats[1]->OnJoinedRoomInit(21, "watcher", true);
    seats[2]->OnJoinedRoomInit(22, "talker", false);
    seats[2]->isExplaing = true;
    // The first argument shows or hides the balloons; the second decides whether the seat can be
    // pressed while they are shown.
    Multi_Ingame::SHOW_OR_HIDE_HINT.Invoke(true, true);
    EXPECT_TRUE(Shown(seats[0]->explainBallon));
    EXPECT_TRUE(seats[0]->thisButton->interactable);
    // Seat 1 holds an observer, seat 2 the member who is explaining, and seats 3 to 7 are empty.
    for (std::size_t i = 1; i < seats.size(); ++i) EXPECT_FALSE(Shown(seats[i]->explainBallon)) << i;

    Multi_Ingame::SHOW_OR_HIDE_HINT.Invoke(true, false);
    EXPECT_FALSE(seats[0]->thisButton->interactable) << "shown to help, not as a vote button";
    Multi_Ingame::SHOW_OR_HIDE_HINT.Invoke(false, false);
    EXPECT_FALSE(Shown(seats[0]->explainBallon));
    ASSERT_TRUE(testsupport::Settle(engine));
}

TEST_F(SeatTest, RoundStartClearsOrderReadyAndObserverAndEveryRoundEndReloadsTheAccount) {
    AnswerEveryone();
    auto* seat = seats[0];
    seat->OnJoinedRoomInit(30, "p", true);
    ASSERT_TRUE(testsupport::Settle(engine));
    seat->orderText->text = "3";
    seat->readyMark->SetActive(true);
    // Forgets the requests made by sitting down, so the counts below belong to the two round
    // events alone.
    server.ClearRequests();

    // The marks are checked straight after the event, without a frame in between: the seats react
    // inside Invoke.
    IngameUserSlot::ROUND_START.Invoke();
    EXPECT_EQ(seat->orderText->text, "");
    EXPECT_FALSE(Shown(seat->readyMark));
    EXPECT_FALSE(Shown(seat->observingMark));
    EXPECT_FALSE(seat->isObserver) << "the observer plays from now on";
    IngameUserSlot::ROUND_END.Invoke();
    ASSERT_TRUE(testsupport::Settle(engine));
    EXPECT_EQ(RequestsTo(kAccountPort), 2u) << "one reload at the start, one at the end; the seven empty seats ask nothing";
    EXPECT_EQ(RequestsTo(kSkinPort), 0u);
}

TEST_F(SeatTest, TierBadgesFollowTheSettingAndADisabledOrDestroyedSeatHearsNoEvent) {
    Base_GameManager::SLOT_TIER_ONOFF.Invoke(false);
    for (auto* seat : seats) EXPECT_FALSE(seat->badge->gameObject().activeSelf());

    seats[0]->gameObject().SetActive(false);
    GameObject::Destroy(&seats[1]->gameObject());
    // A frame passes before the events are raised, so that the destroyed seat is gone by then.
    engine.Tick(0);
    Base_GameManager::SLOT_TIER_ONOFF.Invoke(true);
    Multi_Ingame::SLOT_READY.Invoke(-1, true);
    IngameUserSlot::ROUND_START.Invoke();
    EXPECT_FALSE(seats[0]->badge->gameObject().activeSelf()) << "disabled: not listening";
    EXPECT_FALSE(seats[0]->readyMark->activeSelf());
    EXPECT_TRUE(seats[2]->badge->gameObject().activeSelf());

    seats[0]->gameObject().SetActive(true);  // listens again
    // The event is raised once more after the seat is enabled, and this time its badge follows.
    Base_GameManager::SLOT_TIER_ONOFF.Invoke(true);
    EXPECT_TRUE(seats[0]->badge->gameObject().activeSelf());
    // Eight seats less the destroyed one leave seven subscribers. A seat that subscribed twice on
    // being enabled again would make it eight.
    EXPECT_EQ(Multi_Ingame::SLOT_READY.SubscriberCount(), 7u);
}

// A left seat's balloon hangs on its right edge and a right seat's on its left edge. The right one
// reuses the same picture, mirrored by an x scale of -1.
TEST_F(SeatTest, BalloonsOpenTowardsTheMiddleAndOnlyForALeftOrRightSeat) {
    auto* left = seats[0];
    auto* right = seats[1];
    auto* chatLeft = left->chatBallon->gameObject().GetComponent<engine::ui::RectTransform>();
    auto* chatRight = right->chatBallon->gameObject().GetComponent<engine::ui::RectTransform>();
    auto* explainRight = engine::ui::RectOf(right->explainBallon.Get());
    EXPECT_EQ(left->chatBallon->gameObject().parent()->name(), "*P");
    // An anchor x of 1 is the parent's right edge; the offset of -50 pulls the balloon back over
    // the seat. The right seat uses 0 and +50 for the mirror image.
    EXPECT_EQ(chatLeft->anchorMin, (engine::ui::Vector2{1, 0.5f}));
    EXPECT_EQ(chatLeft->anchoredPosition, (engine::ui::Vector2{-50, -30}));
    EXPECT_EQ(chatLeft->pivot, (engine::ui::Vector2{0, 0}));
    EXPECT_EQ(chatLeft->localScale, (engine::ui::Vector2{1, 1}));
    EXPECT_EQ(chatRight->anchorMax, (engine::ui::Vector2{0, 0.5f}));
    EXPECT_EQ(chatRight->anchoredPosition, (engine::ui::Vector2{50, -30}));
    EXPECT_EQ(chatRight->localScale, (engine::ui::Vector2{-1, 1}));
    EXPECT_EQ(explainRight->localScale, (engine::ui::Vector2{-1, 1}));
    // The texts are children of mirrored balloons, so they are mirrored once more: -1 times -1
    // gives 1, and the letters read normally.
    for (auto* text : {right->chatballonText.Get(), right->explainBallonText.Get()}) {
        EXPECT_EQ(text->rectTransform()->localScale, (engine::ui::Vector2{-1, 1})) << "the words read the right way";
        EXPECT_EQ(text->rectTransform()->anchoredPosition, (engine::ui::Vector2{400, 25}));
    }
    EXPECT_FALSE(left->chatBallon->gameObject().activeSelf());
    EXPECT_FALSE(left->explainBallon->activeSelf());
    EXPECT_NE(left->thisButton.Get(), nullptr);

    // An unknown side gets neither button nor balloons, and nothing is left under "*P". Code that
    // handles such a seat must expect those references to be empty.
    auto* odd = MakeIngameUserSlot(canvas, "odd");
    odd->InitSetting("Middle", odd);
    EXPECT_EQ(odd->thisButton.Get(), nullptr);
    EXPECT_EQ(odd->chatBallon.Get(), nullptr);
    EXPECT_EQ(odd->gameObject().Find("*P")->childCount(), 0u);
}

TEST_F(SeatTest, ChatBalloonIsGreyForAnObserverAndHidesThreeSecondsAfterTheLastLine) {
    AnswerEveryone();
    seats[0]->OnJoinedRoomInit(40, "player", false);
    seats[1]->OnJoinedRoomInit(41, "watcher", true);
    seats[0]->ShowChatBallon("<b>hi</b>");
    seats[1]->ShowChatBallon("hello");
    EXPECT_EQ(seats[0]->chatballonText->PlainText(), "<b>hi</b>");
    EXPECT_EQ(seats[0]->img_chatBallon->color, engine::Color::White());
    EXPECT_EQ(seats[1]->img_chatBallon->color, (engine::Color{183 / 255.0f, 183 / 255.0f, 183 / 255.0f, 1}));
    ASSERT_TRUE(testsupport::Settle(engine));

    // Both lines appear at second 0, and seat 0 speaks again at 2. At 4 seat 1 is past its three
    // seconds while seat 0 is two seconds into its new line; at 5.5 that one has run out as well.
    engine.Advance(2);
    seats[0]->ShowChatBallon("again");
    engine.Advance(2);
    EXPECT_TRUE(seats[0]->chatBallon->gameObject().activeSelf()) << "a new line restarts the three seconds";
    EXPECT_FALSE(seats[1]->chatBallon->gameObject().activeSelf());
    engine.Advance(1.5);
    EXPECT_FALSE(seats[0]->chatBallon->gameObject().activeSelf());
}

TEST_F(SeatTest, AnExplanationTurnShowsWaitingDotsUntilTheExplanationComes) {
    AnswerEveryone();
    auto* seat = seats[0];
    seat->OnJoinedRoomInit(50, "talker", false);
    seat->StartExplain();
    EXPECT_TRUE(seat->isExplaing);
    EXPECT_TRUE(Shown(seat->explainBallon));
    // The first dot is there as soon as the turn starts, before any time has passed. With four
    // steps of the clock this gives five texts, enough to see the count wrap from three back to
    // one.
    std::vector<std::string> seen{seat->explainBallonText->text};
    for (int i = 0; i < 4; ++i) {
        engine.Advance(IngameUserSlot::kExplainDotSeconds);
        seen.push_back(seat->explainBallonText->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"·", "··", "···", "·", "··"})) << "three dots, then over again";

    // The number becomes both the order text and the prefix of the balloon: 2 and "it flies" give
    // "2.it flies".
    seat->ReceiveExplain("it flies", 2);
    EXPECT_FALSE(seat->isExplaing);
    EXPECT_EQ(seat->explainBallonText->text, "2.it flies");
    EXPECT_EQ(seat->orderText->text, "2");
    // Long enough for dots still running to overwrite the explanation.
    engine.Advance(5);
    EXPECT_EQ(seat->explainBallonText->text, "2.it flies") << "the dots stopped";

    // a late word keeps the number and is starred; a member who never had a
    // turn shows 0
    seat->ReceiveExplain("", 3);
    EXPECT_EQ(seat->explainBallonText->text, "3.");
    // An order of -1 leaves orderNumber at 3 and adds the star, giving "3*.".
    seat->ReceiveExplain("<b>late</b>", -1);
    EXPECT_EQ(seat->explainBallonText->text, "3*.<b>late</b>");
    EXPECT_EQ(seat->orderNumber, 3);
    seats[2]->OnJoinedRoomInit(52, "new", false);
    seats[2]->ReceiveExplain("x", -1);
    EXPECT_EQ(seats[2]->explainBallonText->text, "0*.x");

    // leaving ends the dots; the next round starts with an empty balloon
    seat->StartExplain();
    seat->UserOut();
    // A dot timer that survived UserOut would write into the balloon of a seat that is now empty.
    engine.Advance(3);
    EXPECT_EQ(seat->explainBallonText->text, "");
    seats[2]->StartExplain();
    // The round starts in the middle of a turn, so the waiting dots have to be cleared although no
    // explanation ever came.
    IngameUserSlot::ROUND_START.Invoke();
    EXPECT_EQ(seats[2]->explainBallonText->text, "");
    ASSERT_TRUE(testsupport::Settle(engine));
}

}  // namespace
