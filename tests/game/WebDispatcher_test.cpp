/*
 * Checks how requests, sockets and failures pass through the one kept dispatcher, and which keys
 * and values GameSettings takes. SetUp loads the start-up scene, which makes the dispatcher and
 * the message box, and then points the dispatcher at the fixture's server. Issue brings the three
 * ways of sending to one status-and-body result, so a single table can cover them. The failure
 * tests read the message box and the active scene instead, and move the engine's clock by hand
 * where a delay matters. The settings test needs neither server nor scene.
 */
#include "0.Common/WebDispatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "0.Common/GameSettings.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "net/NetFixture.h"
#include "net/WebSocket.h"

using devserver::Request;
using devserver::Response;

namespace {

// The texts of the shared failure message, as the player must see them.
const std::string kExpired =
    "연결이 만료됐습니다.\n로그인부터 다시 해주셔야 정상적으로\n게임이 진행됩니다.\n첫 화면으로 돌아갑니다.";
// Ends in a line break because PrintError appends the code, another line break and the shortened
// message.
const std::string kGeneric = "에러가 발생했습니다.\n캡쳐해서 개발자에게 제보해주시면\n개선하도록 하겠습니다.\n";

enum class Kind { Get, PostJson, Post };

// The start-up scene (build index 0) holds the kept objects; the second
// scene stands for everything after it.
class DispatcherTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The history is shared by the tests, and some of them search it for lines that must be
        // absent.
        engine::Log::ClearHistory();
        engine::SceneManager::Clear(true);
        // Registered first, which makes it build index 0, the one LoadScene(0) below asks for.
        engine::SceneManager::Register(scenes::Init, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            PopupManager::Create(&scene);
        });
        engine::SceneManager::Register("Lobby", [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "Lobby");
        });
        engine::SceneManager::LoadScene(0);
        engine.Tick(0);
        dispatcher = WebDispatcher::Instance();
        ASSERT_NE(dispatcher, nullptr);
        dispatcher->SetURL(server.BaseUrl(), true);
    }

    // Issues one request of the kind and waits for its (status, body).
    std::optional<net::HttpResult> Issue(Kind kind, const std::string& order) {
        switch (kind) {
            case Kind::Get: return Await(dispatcher->Get(order));
            case Kind::PostJson: return Await(dispatcher->PostJson(order, R"({"userid":7})"));
            case Kind::Post: {
                // Post answers through a callback, so the result is caught in locals. The callback
                // refers to them and must not run after Issue has returned.
                std::optional<net::HttpResult> out;
                int calls = 0;
                dispatcher->Post(order, net::Form().Add("value", "-10"), [&](long status, const std::string& body) {
                    ++calls;
                    out = net::HttpResult{status, body};
                });
                engine.RunUntil([&] { return out.has_value(); }, 10);
                // One more frame gives a callback that runs twice the chance to be counted.
                engine.Tick(0);
                EXPECT_EQ(calls, out ? 1 : 0);
                return out;
            }
        }
        return std::nullopt;
    }

    std::string Shown() const { return PopupManager::Instance()->popupText->text; }

    // Borrowed from the scene objects. It stays usable across scene loads because the first
    // dispatcher is the one that is kept.
    WebDispatcher* dispatcher = nullptr;
};

const char* Name(Kind k) { return k == Kind::Get ? "Get" : k == Kind::PostJson ? "PostJson" : "Post"; }

// An HTTP error is still an answer: a 404 or 500 comes back with its own status and body. Status 0
// in the table sends the request to port 7999, where nothing listens, and must give kNoStatus with
// an empty body.
TEST_F(DispatcherTest, EveryKindHandsBackStatusAndBodyAndSendsOnlyItsBody) {
    struct Case {
        Kind kind;
        int status;  // 0: no server on that port
    };
    const Case cases[] = {
        {Kind::Get, 200},      {Kind::Get, 404},      {Kind::Get, 500},      {Kind::Get, 0},
        {Kind::PostJson, 200}, {Kind::PostJson, 400}, {Kind::PostJson, 500}, {Kind::PostJson, 0},
        {Kind::Post, 200},     {Kind::Post, 401},     {Kind::Post, 404},     {Kind::Post, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + " " + std::to_string(c.status));
        const std::string path = "/case/" + std::to_string(c.status);
        const std::string body = R"({"answer":)" + std::to_string(c.status) + "}";
        server.Answer(c.kind == Kind::Get ? "GET" : "POST", 7004, path, Response{c.status, body});
        server.ClearRequests();
        engine::Log::ClearHistory();

        const std::string order = (c.status == 0 ? ":7999" : ":7004") + path;
        auto result = Issue(c.kind, order);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, c.status == 0 ? WebDispatcher::kNoStatus : c.status);
        EXPECT_EQ(result->body, c.status == 0 ? "" : body);

        // only the JSON post reports its failures to the error log
        const bool logged = engine::Log::Contains("PostJson " + order + ": " +
                                                  (c.status == 0 ? std::string("no HTTP answer")
                                                                 : "HTTP " + std::to_string(c.status)));
        // For a JSON post answered with 400 the line holds "PostJson :7004/case/400: HTTP 400". A
        // successful one, and a failed Get or Post, must leave no such line.
        EXPECT_EQ(logged, c.kind == Kind::PostJson && c.status != 200);
        // Without a server there is no recorded request to look at.
        if (c.status == 0) continue;

        auto seen = server.Requests();
        // Exactly one, so a failed request is not sent a second time.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, path);
        // No token has been set in this test, and then the header has to be missing altogether,
        // not just empty.
        EXPECT_FALSE(seen[0].HasHeader("Authorization"));
        switch (c.kind) {
            case Kind::Get:
                EXPECT_EQ(seen[0].method, "GET");
                EXPECT_EQ(seen[0].body, "");
                EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
                break;
            case Kind::PostJson:
                EXPECT_EQ(seen[0].contentType, "application/json");
                EXPECT_EQ(seen[0].body, R"({"userid":7})");
                break;
            case Kind::Post:
                EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
                EXPECT_EQ(seen[0].Field("value"), "-10");
                break;
        }
    }
}

// PrintError treats 401 apart from other codes. The notice is a fixed text with neither the code
// nor the server's message in it, and a return to scene 0 is set going.
TEST_F(DispatcherTest, ExpiredLoginShowsTheNoticeThenRestartsFromTheFirstSceneOneSecondLater) {
    // Left unconnected, since the test just compares the pointer after the restart.
    auto lobbySocket = std::make_shared<net::WebSocket>();
    dispatcher->lobbyWebSocket = lobbySocket;
    dispatcher->isForeign = true;
    dispatcher->urlIndex = 2;
    auto* firstPopup = PopupManager::Instance();
    // The start-up scene has to be left first, or the return to it could not be seen.
    engine::SceneManager::LoadScene("Lobby");
    engine.Tick(0);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");

    server.Answer("POST", 7004, "/userdelete", Response{401, R"({"error":"expired"})"});
    std::optional<net::HttpResult> got;
    dispatcher->Post(":7004/userdelete", net::Form().Add("userid", "7"), [&](long status, const std::string& body) {
        got = net::HttpResult{status, body};
        // The dispatcher does not show failures by itself; the caller passes status and body on to
        // PrintError.
        dispatcher->PrintError(status, body);
    });
    ASSERT_TRUE(engine.RunUntil([&] { return got.has_value(); }, 10));
    EXPECT_EQ(got->status, 401);
    EXPECT_EQ(got->body, R"({"error":"expired"})");
    EXPECT_EQ(Shown(), kExpired);
    EXPECT_TRUE(PopupManager::Instance()->IsShown());
    EXPECT_FALSE(PopupManager::Instance()->cancelBtn->gameObject().activeSelf());

    // 0.9 seconds fall short of the delay and 0.9 + 0.2 = 1.1 are past it, which pins the restart
    // to about one second after the notice.
    engine.Advance(0.9);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    engine.Advance(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::Init);
    engine.Tick(0);  // the copies of the reloaded scene are gone by the end of its first frame

    // the first dispatcher and message box stay, sockets and server choice untouched
    auto dispatchers = engine::FindObjectsOfType<WebDispatcher>();
    // Loading the start-up scene again runs its builder again and makes a second dispatcher and
    // message box. Those have to remove themselves, or the sockets and the server choice would be
    // split over two objects.
    ASSERT_EQ(dispatchers.size(), 1u);
    EXPECT_EQ(dispatchers[0], dispatcher);
    EXPECT_EQ(WebDispatcher::Instance(), dispatcher);
    EXPECT_EQ(dispatcher->lobbyWebSocket, lobbySocket);
    EXPECT_TRUE(dispatcher->isForeign);
    EXPECT_EQ(dispatcher->urlIndex, 2);
    auto popups = engine::FindObjectsOfType<PopupManager>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], firstPopup);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
}

TEST_F(DispatcherTest, OtherFailuresShowTheGenericTextWithCodeAndAMessageCutAt300Characters) {
    std::string hangul;
    // One character short of the limit, so the next one decides. With "나다" the first fits as
    // number 300 and the second is cut. The emoji takes two UTF-16 units, 300 and 301, so it is
    // left out whole; counted as one character it would have fitted.
    for (int i = 0; i < 299; ++i) hangul += "가";
    struct Case {
        long code;
        std::string message;
        std::string shownMessage;
    };
    const Case cases[] = {
        {500, "m", "m"},
        {404, "", ""},
        {0, "", ""},  // no HTTP answer
        {500, std::string(300, 'a'), std::string(300, 'a')},
        {500, std::string(301, 'a') + "tail", std::string(300, 'a')},
        // an emoji over the limit goes whole, not half
        {422, hangul + "😀", hangul},
        {422, hangul + "나다", hangul + "나"},
    };
    auto* popup = PopupManager::Instance();
    int okRuns = 0;
    // Stands for an action set by the caller. PrintError must neither remove it nor add one of its
    // own for these codes, however many times it is called.
    popup->OkBtn->onClick.AddListener([&] { ++okRuns; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        dispatcher->PrintError(c.code, c.message);
        EXPECT_EQ(Shown(), kGeneric + std::to_string(c.code) + "\n" + c.shownMessage);
        EXPECT_FALSE(popup->cancelBtn->gameObject().activeSelf());
    }
    // the caller's OK action is left in place, and no restart is due
    EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 1u);
    popup->OkBtn->Press();
    EXPECT_EQ(okRuns, 1);
    // The scene is changed so that a restart would show. Two seconds are well past the one-second
    // delay used for an expired login.
    engine::SceneManager::LoadScene("Lobby");
    engine.Advance(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(DispatcherTest, SocketBaseFollowsTheServerAddress) {
    struct Case {
        const char* url;
        bool isTest;
        const char* socketUrl;
    };
    const Case cases[] = {
        {"https://kr.game.invalid", false, "wss://kr.game.invalid"},
        {"https://global.game.invalid", false, "wss://global.game.invalid"},
        {"http://127.0.0.1", true, "ws://127.0.0.1"},
        {"http://10.0.0.5:9000", true, "ws://10.0.0.5:9000"},
    };
    for (const auto& c : cases) {
        dispatcher->SetURL(c.url, c.isTest);
        EXPECT_EQ(dispatcher->url, c.url);
        EXPECT_EQ(dispatcher->socketURL, c.socketUrl);
    }
}

// Here the later object gives way, the reverse of UserData, where the later holder takes over. The
// whole game object goes, not just the component, which is why the handle is taken from the object
// before the frame runs.
TEST_F(DispatcherTest, ASecondDispatcherInTheSameRunDestroysItsOwnObject) {
    auto* copy = engine::GameObject::Create("Copy");
    copy->AddComponent<WebDispatcher>();
    auto copyRef = copy->SelfRef();
    engine.Tick(0);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(WebDispatcher::Instance(), dispatcher);
    EXPECT_EQ(engine::FindObjectsOfType<WebDispatcher>().size(), 1u);
}

TEST_F(DispatcherTest, ASessionTokenGoesWithEveryRequestAndSocketAndNeverToTheLog) {
    const std::string token = "tok-8f2c51d0e7";
    server.Answer("*", 7004, "/user/*", Response{200, "{}"});
    // The round without a token comes second, to show that an empty text takes away the one set
    // before.
    for (const std::string& set : {token, std::string()}) {
        SCOPED_TRACE(set.empty() ? "no token" : "token");
        dispatcher->SetSessionToken(set);
        EXPECT_EQ(dispatcher->HasSessionToken(), !set.empty());
        server.ClearRequests();
        for (Kind kind : {Kind::Get, Kind::PostJson, Kind::Post}) ASSERT_TRUE(Issue(kind, ":7004/user/7"));

        // A local of this round, so it is closed and waited for below before it goes out of scope.
        net::WebSocket socket;
        dispatcher->ConnectSocket(socket, dispatcher->socketURL + ":8080/hub/free/ws?userId=7");
        auto upgrade =
            server.WaitForRequest([](const Request& r) { return r.upgrade; }, 10);
        ASSERT_TRUE(upgrade.has_value());

        auto requests = server.Requests();
        // Three requests from Issue and the socket's upgrade make four.
        ASSERT_EQ(requests.size(), 4u);
        for (const auto& r : requests) {
            SCOPED_TRACE(r.method + " " + r.path);
            EXPECT_EQ(r.Header("Authorization"), set.empty() ? "" : "Bearer " + token);
            // Header gives an empty text for a missing header, so this check is needed to prove
            // that none was sent.
            EXPECT_EQ(r.HasHeader("Authorization"), !set.empty());
        }
        socket.Close();
        engine.RunUntil([&] { return socket.State() == net::SocketState::Closed; }, 10);
    }
    // Looked at after both rounds, so the lines written for requests, upgrades and closing are all
    // covered.
    for (const auto& line : engine::Log::History()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST(GameSettingsTest, KeysSetTheirValuesAndRefuseWhatDoesNotFit) {
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    };
    // The colons inside the brackets of [::1] belong to the address; a port is what follows the
    // closing bracket, and that is refused.
    const Case cases[] = {
        {"server.korean", "https://kr.example.test", true},
        {"server.global", "https://global.example.test", true},
        {"server.development", "http://[::1]", true},
        {"server.global", "https://global.example.test:8443", false},  // every request brings its port
        {"server.development", "http://127.0.0.1:9", false},
        {"server.development", "http://[::1]:9", false},
        {"server.development", "http://127.0.0.1", true},
        {"build.test", "true", true},
        {"build.global_test", "off", true},
        {"server.korean", "https://kr.example.test/", false},  // the order strings bring the path
        {"server.global", "ftp://global.example.test", false},
        {"server.development", "", false},
        {"build.test", "maybe", false},
        {"server.unknown", "https://x.test", false},
    };
    // One object goes through all the rows, so their order counts: a refused row must leave the
    // value of an earlier accepted one in place. The address with port 8443, for instance, must
    // not replace the global one set before it.
    MurvaleCommon::GameSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const auto before = settings.koreanServerUrl + settings.globalServerUrl + settings.developmentServerUrl;
        std::string error;
        EXPECT_EQ(settings.Apply(c.key, c.value, &error), c.ok);
        // The error text is filled on a refusal and stays empty on success.
        EXPECT_EQ(error.empty(), c.ok) << error;
        if (!c.ok) {
            EXPECT_EQ(settings.koreanServerUrl + settings.globalServerUrl + settings.developmentServerUrl, before);
        }
    }
    EXPECT_EQ(settings.koreanServerUrl, "https://kr.example.test");
    EXPECT_EQ(settings.globalServerUrl, "https://global.example.test");
    // Still true after the refused "maybe", which the comparison of the addresses above would not
    // notice.
    EXPECT_TRUE(settings.isTestBuild);
    EXPECT_FALSE(settings.isGlobalTestBuild);
}

}  // namespace
