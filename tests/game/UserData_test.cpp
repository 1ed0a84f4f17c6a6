/*
 * Runs the player's kept data and the account calls of Murvale against the fixture's server, a
 * scripted platform and in-memory preferences. SetUp registers a lobby and a ban scene; Lobby
 * loads the first, points the dispatcher at the server and hands out the holder. A test then
 * scripts an answer, makes a call and runs the engine until the reply has been handled. Much of
 * the state is static (text lists, banner flag, scenes, platform), so it is reset around the
 * tests, and a test that sends requests has to call Lobby first.
 */
#include "0.Common/UserData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "net/NetFixture.h"
#include "net/WebSocket.h"
#include "support/Settle.h"

namespace {

using devserver::Response;
using MurvaleCommon::Murvale;
using MurvaleCommon::SkinData;
using MurvaleCommon::SkinDataElement;

constexpr std::int64_t kOwnId = 4242;

// A lobby-like scene holding the kept objects and the player's holder.
class PlayerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        engine::PlayerPrefs::UseMemory();
        auto platform = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The raw pointer is taken before the move: the platform layer owns the object from here
        // on, and sdk must not be used once TearDown has replaced the platform.
        sdk = platform.get();
        engine::sdk::SetPlatform(std::move(platform));
        Murvale::ResetTextLists();
        // The order counts. IsEquipEssentialSkin names missing parts with these texts, and the
        // expected strings rely on skin, hair, eyes, brows, mouth and clothes standing for types
        // 1, 2, 4, 5, 6 and 7.
        for (const char* name : {"skin", "hair", "eyes", "brows", "mouth", "clothes"}) Murvale::ETCText.Add(name);
        Murvale::commonErrorText.Add("error");
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Multi_Lobby, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            PopupManager::Create(&scene);
            engine::GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
            AdManager::Create(nullptr, "go_ad", false)->gameObject().SetActive(true);
        });
        engine::SceneManager::Register(scenes::Multi_BanPage, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, scenes::Multi_BanPage);
        });
    }
    void TearDown() override {
        // The scene objects go before the platform and the server, so whatever they still call on
        // their way out finds both in place.
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        Murvale::ResetTextLists();
        // Static, so a banner set in one test would otherwise count as set in the next.
        AdManager::isAdsBannerSet = false;
        NetTest::TearDown();
    }

    // Loads the lobby; the holder has started and the account is set.
    UserData* Lobby() {
        engine::SceneManager::LoadScene(scenes::Multi_Lobby);
        // The holder has read its preferences by the end of these frames; a test that wants
        // certain blocked ids must store them before calling Lobby.
        engine.Tick(0);
        engine.Tick(0);
        WebDispatcher::Instance()->SetURL(server.BaseUrl(), true);
        auto* user = UserData::Instance();
        // A missing holder is passed on as null, which lets the caller's own assertion report it.
        if (user) user->info.Id = kOwnId;
        return user;
    }

    // Both handlers count through a reference, so the caller's counter has to outlive them. The
    // socket is handed back even if it has not opened when the wait runs out.
    std::shared_ptr<net::WebSocket> OpenSocket(const std::string& path, int& callbacks) {
        auto socket = std::make_shared<net::WebSocket>();
        socket->OnMessage = [&callbacks](const std::string&) { ++callbacks; };
        socket->OnClose = [&callbacks](int, const std::string&) { ++callbacks; };
        socket->Connect(server.SocketBaseUrl() + ":8080" + path);
        engine.RunUntil([&] { return socket->IsOpen(); }, 5);
        return socket;
    }

    static std::shared_ptr<SkinDataElement> Part(int type, int isUse) {
        auto part = std::make_shared<SkinDataElement>();
        part->Type = type;
        part->IsUse = isUse;
        return part;
    }

    engine::sdk::ScriptedPlatform* sdk = nullptr;
};

TEST_F(PlayerTest, TheHolderReadsTheBlockedIdsWhenItStartsAndTheNewestTakesOver) {
    // The empty field between the commas is skipped and not read as 0, so the list is 12 and 34.
    engine::PlayerPrefs::SetString("blockedUsers", "12,,34");
    auto* first = Lobby();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->blockedUserNicks, (std::vector<std::int64_t>{12, 34}));
    EXPECT_FALSE(Murvale::IsAdPass()) << "nothing loaded yet";
    EXPECT_FALSE(Murvale::IsSuperHost());
    EXPECT_EQ(UserData::ParseBlockedUsers(""), std::vector<std::int64_t>{});
    EXPECT_EQ(UserData::ParseBlockedUsers("7"), std::vector<std::int64_t>{7});

    // kept across a scene change; a holder that starts later replaces it
    engine::SceneManager::LoadScene(scenes::Multi_BanPage);
    engine.Tick(0);
    ASSERT_EQ(UserData::Instance(), first);
    // A handle that turns false when the object is destroyed. The plain pointer first must not be
    // followed once the second holder has taken over.
    auto firstRef = first->SelfRef<UserData>();
    engine::PlayerPrefs::SetString("blockedUsers", "");
    auto* second = engine::GameObject::Create("UserData")->AddComponent<UserData>();
    engine.Tick(0);
    EXPECT_EQ(UserData::Instance(), second);
    EXPECT_TRUE(second->blockedUserNicks.empty());
    EXPECT_FALSE(firstRef);
}

// Item makes up an entry with the asked id and quantity 0 when the list has none. The lookup must
// not store it: the list is still empty after two lookups of 22, and keeps its one entry after a
// lookup of 1.
TEST_F(PlayerTest, AnItemThePlayerLacksIsANewEmptyOneAndTheListStaysAsItWas) {
    auto* user = Lobby();
    MurvaleCommon::UserOwnItemDataElement megaphones;
    megaphones.ItemId = 22;
    megaphones.Qty = 3;
    EXPECT_EQ(user->Item(22).Qty, 0);
    EXPECT_EQ(user->Item(22).ItemId, 22);
    EXPECT_TRUE(user->items.empty());
    user->items.push_back(megaphones);
    EXPECT_EQ(user->Item(22).Qty, 3);
    EXPECT_EQ(user->Item(1).Qty, 0);
    EXPECT_EQ(user->items.size(), 1u);
    user->ConvertRoomData("room-9");
    EXPECT_EQ(user->roomID, "room-9");
}

TEST_F(PlayerTest, AccountAndSkinLoadsHandBackStatusAndBody) {
    Lobby();
    server.Answer("GET", 7004, "/user/77", Response{200, R"({"Id":77,"NickName":"하늘"})"});
    // A failed load comes back with its status and text as they were sent, not as an empty result.
    server.Answer("GET", 7006, "/user/skin/77", Response{404, "no such user"});
    auto account = Await(Murvale::GetAccountData(77));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->status, 200);
    EXPECT_EQ(account->body, R"({"Id":77,"NickName":"하늘"})");
    auto skins = Await(Murvale::GetUserSkinData(77));
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->status, 404);
    EXPECT_EQ(skins->body, "no such user");
}

// The cases run in order on one holder, and each starts from the state the previous one left. The
// first sets the ad pass; the 500 and the unreadable 200 change nothing, hence true for both. The
// last two are readable lists and replace the old one.
TEST_F(PlayerTest, ConvenienceFunctionsComeOnlyFromA200AndTheAdPassTakesTheBannerAway) {
    auto* user = Lobby();
    engine.Tick(0);  // the ad controller has its banner
    ASSERT_TRUE(AdManager::isAdsBannerSet);
    struct Case {
        const char* name;
        Response answer;
        bool adPass, superHost;
    };
    const Case cases[] = {
        // a due date already past still counts until the next load
        {"ad pass", Response{200, R"([{"ItemId":14,"DueDt":"2001-01-01T00:00:00+09:00","ItemNm":"광고 제거"}])"},
         true, false},
        {"refused", Response{500, "[]"}, true, false},
        {"not a list", Response{200, "{oops"}, true, false},
        {"super host", Response{200, R"([{"ItemId":18,"DueDt":"2030-01-01T00:00:00Z","ItemNm":"슈퍼 방장"}])"}, false,
         true},
        {"none", Response{200, "[]"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRoutes();
        server.ClearRequests();
        server.Answer("GET", 7006, "/user/expireditem/*", c.answer);
        Murvale::GetUserConFuncList();
        ASSERT_TRUE(server.WaitForRequests(1, 5));
        // The request having arrived is not enough: the reply must travel back and be read before
        // the flags can be checked.
        ASSERT_TRUE(testsupport::Settle(engine));
        EXPECT_EQ(server.Requests().at(0).path, "/user/expireditem/" + std::to_string(kOwnId));
        EXPECT_EQ(Murvale::IsAdPass(), c.adPass);
        EXPECT_EQ(Murvale::IsSuperHost(), c.superHost);
        if (c.adPass) {
            EXPECT_FALSE(AdManager::isAdsBannerSet);
        }
    }
    EXPECT_EQ(user->ConFunction.result.size(), 0u);
    // Three of the five cases run with the pass on, yet the banner may be destroyed once only.
    EXPECT_EQ(sdk->CountCalls("DestroyAd"), 1);
}

TEST_F(PlayerTest, ABannedAccountClosesBothSocketsAndEndsOnTheBanScene) {
    struct Case {
        int status;
        bool banned;
        // No value means that the message box must stay hidden, as for status 9, which bans
        // without a notice.
        std::optional<std::string> notice;
    };
    const Case cases[] = {
        {2, true,
         "해당 계정은\n2027-01-02T03:04:05까지\n제재 상태입니다.\n제재 사유를 알기 원하시면 공식 카페로 오셔서 문의바랍니다."},
        {9, true, std::nullopt},
        {0, false, std::nullopt},
        {1, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.ClearRequests();
        auto* user = Lobby();
        ASSERT_NE(user, nullptr);
        user->info.Status = c.status;
        user->info.BenEndDt = "2027-01-02T03:04:05";
        auto* web = WebDispatcher::Instance();
        int callbacks = 0;
        // IsBan takes no sockets, so they go into the dispatcher's own slots, where it has to find
        // them.
        web->lobbyWebSocket = OpenSocket("/hub/free/ws?userId=4242", callbacks);
        web->ingameWebSocket = OpenSocket("/hub/free/room/r1/ws?userId=4242", callbacks);
        // the client may see the upgrade before the server has marked it open
        std::vector<devserver::SocketInfo> sockets;
        for (const char* path : {"/hub/free/ws", "/hub/free/room/r1/ws"}) {
            auto s = server.WaitForSocket([&](const devserver::SocketInfo& i) { return i.open && i.path == path; }, 5);
            ASSERT_TRUE(s.has_value()) << path;
            // The server's records are kept because the dispatcher's slots are null after a ban;
            // the closing can still be followed by id.
            sockets.push_back(*s);
        }
        auto* popup = PopupManager::Instance();
        // Emptied first, so that IsShown below tells what IsBan did and not what start-up left
        // behind.
        popup->PopupPanelClear();

        EXPECT_EQ(Murvale::IsBan(), c.banned);
        engine.Tick(0);
        EXPECT_EQ(popup->IsShown(), c.notice.has_value());
        if (c.notice) {
            EXPECT_EQ(popup->popupText->text, *c.notice);
            EXPECT_FALSE(popup->cancelBtn->gameObject().activeSelf());
        }
        if (!c.banned) {
            EXPECT_TRUE(web->lobbyWebSocket && web->lobbyWebSocket->IsOpen());
            EXPECT_TRUE(web->ingameWebSocket && web->ingameWebSocket->IsOpen());
            EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Lobby));
            // Without a ban the sockets are still open. Closing them here lets the check on the
            // server's side below serve both branches.
            web->CloseSockets();
        } else {
            EXPECT_EQ(web->lobbyWebSocket, nullptr);
            EXPECT_EQ(web->ingameWebSocket, nullptr);
            ASSERT_EQ(engine::SceneManager::LoadedScenes().size(), 1u);
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Multi_BanPage);
        }
        for (const auto& s : sockets) {
            ASSERT_TRUE(server.WaitForSocketClosed(s.id, 5));
            EXPECT_TRUE(server.Socket(s.id)->closedCleanly) << s.path;
        }
        ASSERT_TRUE(testsupport::Settle(engine));
        // This covers OnClose as well as messages: the handlers have to be off before the sockets
        // close. One left on would also hold a reference to a counter that ends with this round.
        EXPECT_EQ(callbacks, 0) << "no socket callback reaches the scene that went away";
        server.PushAll("late");
        // The next case loads the lobby by name again, so the registered scenes have to survive
        // this clear.
        engine::SceneManager::Clear(false);
    }
}

// The text starts with "[" and gains a name and a space for each missing type, so a full set gives
// "[" alone. With 2, 5, 6 and 7 worn, types 1 and 4 are missing and the text is "[skin eyes ".
// Type 3 does not count, and a part with worn 0 is as good as absent.
TEST_F(PlayerTest, EssentialPartsAreThoseOfTypesOneTwoFourToSevenWorn) {
    struct Case {
        std::vector<std::pair<int, int>> parts;  // type, worn
        bool ok;
        std::string text;
    };
    const Case cases[] = {
        {{{1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, true, "["},
        {{{1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}}, false, "[clothes "},
        {{{1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {3, 1}}, false, "[clothes "},
        {{{2, 1}, {5, 1}, {6, 1}, {7, 1}}, false, "[skin eyes "},
        {{}, false, "[skin hair eyes brows mouth clothes "},
    };
    for (const auto& c : cases) {
        SkinData worn;
        for (auto [type, isUse] : c.parts) worn.result.push_back(Part(type, isUse));
        auto [ok, text] = Murvale::IsEquipEssentialSkin(worn);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

// The path carries the account id and then the number of the kind: LP gives 4, Coins 1,
// TutorialEnd 6 and Rubies 2.
TEST_F(PlayerTest, AGoodsChangeGoesAsAFormFieldOrInTheItemUseRecord) {
    Lobby();
    server.Answer("POST", 7004, "/user/goods/*", Response{200, "{}"});
    struct Case {
        Murvale::GoodsKind kind;
        const char* value;
        const char* path;
    };
    const Case cases[] = {
        {Murvale::GoodsKind::LP, "30", "/user/goods/4242/4"},
        {Murvale::GoodsKind::Coins, "-10", "/user/goods/4242/1"},
        {Murvale::GoodsKind::TutorialEnd, "0", "/user/goods/4242/6"},
    };
    for (const auto& c : cases) {
        server.ClearRequests();
        std::optional<long> status;
        Murvale::PostGoodsChange(c.kind, c.value, [&](long s, const std::string&) { status = s; });
        engine.RunUntil([&] { return status.has_value(); }, 5);
        EXPECT_EQ(status, 200);
        auto seen = server.Requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, c.path);
        EXPECT_EQ(seen[0].form, (devserver::Fields{{"value", c.value}}));
    }

    server.ClearRequests();
    auto charged = Await(Murvale::PostGoodsChangeJson(Murvale::GoodsKind::Rubies, -1));
    ASSERT_TRUE(charged);
    EXPECT_EQ(charged->status, 200);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/user/goods/4242/2");
    EXPECT_EQ(seen[0].contentType, "application/json");
    // The record goes out whole, with zeros where the call fills nothing in; the account id is in
    // the path, so userid stays 0. The raw text is compared, so the order of the fields counts
    // too.
    EXPECT_EQ(seen[0].body, R"({"qty":0,"userid":0,"itemid":0,"value":-1})");
}

}  // namespace
