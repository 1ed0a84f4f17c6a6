// The development server in process, spoken to through the client's own
// net layer on the server's loopback address.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "engine/sdk/SigninToken.h"
#include "game/0.Common/Records.h"
#include "json/Json.h"
#include "json/Value.h"
#include "net/Http.h"
#include "net/Net.h"
#include "net/WebSocket.h"
#include "game/0.Common/Payloads.h"

namespace {

namespace fs = std::filesystem;
using devserver::dev::GameOptions;
using devserver::dev::GameServer;
using MurvaleCommon::AccountInfo;

// The first player's platform id; kPlayer + 1 and kPlayer + 2 stand for further players. The user
// id in the paths is another number, given by the server at sign-in.
constexpr int64_t kPlayer = 4'321'000'000'000'123;

// Makes an empty folder whose name no other call shares: process 4242 gets
// "murvale-devserver-test-4242-0-data" on the first call, and the next one ends in "-1-world" or
// the like. Removing it is left to the caller.
fs::path FreshFolder(const std::string& what) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("murvale-devserver-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs GameServer behind a TestServer and speaks to it as the client does. SignIn fills userId and
// session, and User, Bearer and Account build on these two, so they mean the player who signed in
// last. A request runs as an engine task, and Await turns the engine until its answer is there.
// Stop followed by Start is a restart: the fixture's members and the data folder stay, the server
// objects are new.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::Settings settings;
        settings.requestTimeoutSeconds = 5;
        net::SetSettings(settings);
        // Made here and not in Start, so that a restart finds the same folder.
        dataDir = FreshFolder("-data");
        Start();
    }

    void TearDown() override {
        Stop();
        net::SetSettings({});
        fs::remove_all(dataDir);
    }

    // The shipped world, so its catalogue is checked against the client's needs too.
    void Start(std::string worldDir = std::string(MURVALE_SOURCE_DIR) + "/data/world") {
        GameOptions options;
        options.dataDir = dataDir.string();
        options.worldDir = std::move(worldDir);
        // Read only here: a test that changes requireSession needs Stop and Start for it to take
        // effect.
        options.requireSession = requireSession;
        // The clock looks at clockAhead on each call, so a test can move a running server's time
        // without a restart. It follows the real time, plus that offset.
        options.clock = [this] { return std::chrono::system_clock::now() + clockAhead; };
        game = std::make_unique<GameServer>(options);
        server = std::make_unique<devserver::TestServer>();
        game->Install(*server);
    }

    void Stop() {
        // The TestServer goes first, as it passes requests on to the game installed in it.
        server.reset();
        game.reset();
    }

    std::string Url(int port, const std::string& path) const {
        // The port goes behind the base address, which is asked anew because every Start makes
        // another TestServer: port 7004 and "/user/1001" give the base followed by
        // ":7004/user/1001".
        return server->BaseUrl() + ":" + std::to_string(port) + path;
    }

    // Starts the request as a task that leaves its result in out, then runs the engine until out
    // is filled. The limit of 10 seconds is longer than the 5 second request timeout of SetUp, so
    // a request that times out can end with a result of its own first. Without an answer the test
    // fails here and the caller gets an empty result.
    net::HttpResult Await(engine::Task<net::HttpResult> task) {
        std::optional<net::HttpResult> out;
        engine::Spawn(Store(std::move(task), out));
        engine.RunUntil([&] { return out.has_value(); }, 10);
        EXPECT_TRUE(out.has_value()) << "no answer in time";
        return out.value_or(net::HttpResult{});
    }

    // Takes the task by value so that the coroutine's own frame keeps it alive, while out refers
    // to the local in Await.
    static engine::Task<void> Store(engine::Task<net::HttpResult> task, std::optional<net::HttpResult>& out) {
        out = co_await std::move(task);
    }

    net::Headers Bearer() const { return {{"Authorization", "Bearer " + session}}; }

    net::HttpResult Get(int port, const std::string& path, net::Headers headers = {}) {
        return Await(net::Get(Url(port, path), std::move(headers)));
    }
    net::HttpResult PostJson(int port, const std::string& path, std::string body, net::Headers headers = {}) {
        return Await(net::PostRaw(Url(port, path), std::move(body), "application/json", std::move(headers)));
    }
    net::HttpResult PostForm(int port, const std::string& path, net::Form form, net::Headers headers = {}) {
        return Await(net::PostForm(Url(port, path), std::move(form), std::move(headers)));
    }

    // Signs in as the platform player and keeps the user id and session token.
    net::HttpResult SignIn(int64_t player, const std::string& token, const std::string& lanip = "10.0.0.7") {
        auto result = PostForm(7003, "/signin",
                               net::Form().Add("platformid", std::to_string(player)).Add("lanip", lanip).Add("token", token));
        // Only a 200 replaces userId and session. After a refused sign-in both still belong to the
        // player before, and an answer lacking a field leaves 0 or an empty string.
        if (result.status == 200) {
            json::Value answer;
            EXPECT_TRUE(json::Parse(result.body, answer)) << result.body;
            userId = answer.value("id", int64_t{0});
            session = answer.value("token", std::string());
        }
        return result;
    }

    static std::string GoodToken(int64_t player) {
        return engine::sdk::MakeSigninToken(player, 1'700'000'000, engine::sdk::DevelopmentSigninSecret);
    }

    // Reads the account over HTTP with the current session and through the client's own record
    // type, so a check on it also covers the answer's form.
    AccountInfo Account() {
        auto result = Get(7004, "/user/" + std::to_string(userId), Bearer());
        EXPECT_EQ(result.status, 200) << result.body;
        AccountInfo account;
        EXPECT_TRUE(json::ReadSimple(result.body, account)) << result.body;
        return account;
    }

    std::string User() const { return std::to_string(userId); }

    engine::Engine engine{{.virtualClock = true}};
    bool requireSession = true;
    std::chrono::system_clock::duration clockAhead{};  // how far the server's clock is moved on
    fs::path dataDir;
    std::unique_ptr<GameServer> game;
    std::unique_ptr<devserver::TestServer> server;
    int64_t userId = 0;
    std::string session;
};

TEST_F(GameServerTest, NewPlayerSignsInWithTheSignedTokenRegistersAndLoadsTheAccount) {
    // refused tokens first: none of them makes an account
    struct Refused {
        const char* what;
        std::string token;
    };
    // A valid signature is not enough: the third token is properly signed, but for the
    // neighbouring player, and must not open this one's account.
    const Refused refused[] = {
        {"missing", ""},
        {"other secret", engine::sdk::MakeSigninToken(kPlayer, 1'700'000'000, "another secret")},
        {"other player", GoodToken(kPlayer + 1)},
        {"garbage", "not.a-token"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(SignIn(kPlayer, r.token).status, 401);
    }

    auto signedIn = SignIn(kPlayer, GoodToken(kPlayer));
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    ASSERT_GT(userId, 0);
    EXPECT_EQ(session.size(), 64u);

    AccountInfo fresh = Account();
    EXPECT_EQ(fresh.Id, userId);
    EXPECT_EQ(fresh.NickName, "");  // registration runs
    EXPECT_EQ(fresh.LanIp, "10.0.0.7");
    EXPECT_EQ(fresh.DeleteDt, "");
    EXPECT_EQ(Get(7006, "/user/skin/" + User(), Bearer()).body, "[]");
    EXPECT_EQ(Get(7006, "/user/expireditem/" + User(), Bearer()).body, "[]");

    EXPECT_EQ(PostJson(7004, "/user/" + User(), R"({"nickname":"abc"})", Bearer()).status, 400);  // too short
    auto registered = PostJson(7004, "/user/" + User(), R"({"nickname":"Tester12"})", Bearer());
    ASSERT_EQ(registered.status, 200) << registered.body;
    EXPECT_EQ(Account().NickName, "Tester12");

    // a second player may not take the same nickname; the first one's token is not his
    std::string firstSession = session;
    // The next SignIn overwrites userId and session, so the first player's are set aside; from
    // there User and Bearer mean the second player.
    int64_t first = userId;
    ASSERT_EQ(SignIn(kPlayer + 1, GoodToken(kPlayer + 1)).status, 200);
    EXPECT_NE(userId, first);
    const int64_t second = userId;
    EXPECT_EQ(PostJson(7004, "/user/" + User(), R"({"nickname":"Tester12"})", Bearer()).status, 400);
    // his account is public, his registration is his own
    EXPECT_EQ(Get(7004, "/user/" + User(), {{"Authorization", "Bearer " + firstSession}}).status, 200);
    // The session itself is valid, it is the owner that differs: reading the second account with
    // it gave 200, writing gives 401.
    EXPECT_EQ(PostJson(7004, "/user/" + User(), R"({"nickname":"Other1"})", {{"Authorization", "Bearer " + firstSession}})
                  .status,
              401);
    // Three Hangul syllables pass where the three letters of "abc" were too short, so the length
    // rule does not simply count characters.
    EXPECT_EQ(PostJson(7004, "/user/" + User(), R"({"nickname":"두번째"})", Bearer()).status, 200);
    EXPECT_EQ(Account().NickName, "두번째");

    // signing in again finds the same account, and takes no id from the players to come
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    EXPECT_EQ(userId, first);
    EXPECT_EQ(Account().NickName, "Tester12");
    ASSERT_EQ(SignIn(kPlayer + 2, GoodToken(kPlayer + 2)).status, 200);
    // Ids are given in sequence: if the second player is 1002, the third is 1003, although the
    // first signed in once more in between.
    EXPECT_EQ(userId, second + 1);
}

TEST_F(GameServerTest, MalformedRequestsAreRefusedWith400AndTheServerGoesOn) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    struct Case {
        const char* what;
        int port;
        std::string path;
        std::string body;
        std::string contentType;
    };
    const std::string form = net::kFormContentType;
    // The goods path ends in the kind: kinds 1, 2 and 6 are accepted elsewhere in these tests, 5
    // is refused here. The value is an amount to add, so -1 on a new account's 0 rubies would fall
    // below zero.
    const Case cases[] = {
        {"sign-in id not a number", 7003, "/signin", "platformid=12x&token=" + GoodToken(kPlayer), form},
        {"sign-in without id", 7003, "/signin", "token=" + GoodToken(kPlayer), form},
        {"sign-in broken JSON", 7003, "/signin", R"({"platformid":)", "application/json"},
        {"registration broken JSON", 7004, "/user/" + User(), R"({"nickname":"Tester12")", "application/json"},
        {"registration array", 7004, "/user/" + User(), R"(["Tester12"])", "application/json"},
        {"registration nickname a number", 7004, "/user/" + User(), R"({"nickname":1234})", "application/json"},
        {"registration id not a number", 7004, "/user/abc", R"({"nickname":"Tester12"})", "application/json"},
        {"goods value not a number", 7004, "/user/goods/" + User() + "/1", "value=ten", form},
        {"goods value a fraction", 7004, "/user/goods/" + User() + "/2", R"({"value":1.5})", "application/json"},
        {"goods kind unknown", 7004, "/user/goods/" + User() + "/5", "value=1", form},
        {"goods below zero", 7004, "/user/goods/" + User() + "/2", "value=-1", form},
        {"deletion cancel without id", 7004, "/userdeletecancel", "{}", "application/json"},
        {"skin buy of no catalogue part", 7006, "/skins/buy", "userid=" + User() + "&skinid=99999", form},
        {"body of another kind", 7006, "/skins/buy", "userid", "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid session goes with each request, so a 400 is about the content and not a 401
        // about the player.
        auto result = Await(net::PostRaw(Url(c.port, c.path), c.body, c.contentType, Bearer()));
        EXPECT_EQ(result.status, 400) << result.body;
        EXPECT_FALSE(result.body.empty());  // a reason
        EXPECT_EQ(Get(7004, "/user/" + User(), Bearer()).status, 200);
    }
    AccountInfo untouched = Account();
    EXPECT_EQ(untouched.NickName, "");
    EXPECT_EQ(untouched.Coins, 0);
    EXPECT_EQ(untouched.Rubies, 0);
    EXPECT_EQ(Get(7006, "/user/skin/" + User(), Bearer()).body, "[]");
}

// Every request of a player carries that player's session from a sign-in
// less than a day ago; any local process could otherwise change any account.
TEST_F(GameServerTest, PlayerRequestsNeedTheirPlayersSessionOfTheLastDay) {
    // The other player signs in first, so that userId and session end up belonging to kPlayer,
    // whose paths the cases use.
    ASSERT_EQ(SignIn(kPlayer + 1, GoodToken(kPlayer + 1)).status, 200);
    const net::Headers otherPlayers = Bearer();
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    const std::string form = net::kFormContentType;
    struct Case {
        const char* what;
        const char* method;
        int port;
        std::string path;
        std::string body;
        std::string contentType;
        bool ownerOnly;  // else any player may read it (lobby seats)
    };
    // The paths and bodies take User() now, after the second sign-in, so each case is aimed at
    // kPlayer. Where ownerOnly is false another player's session gets 200, but a session is needed
    // even there.
    const Case cases[] = {
        {"account", "GET", 7004, "/user/" + User(), "", "", false},
        {"registration", "POST", 7004, "/user/" + User(), R"({"nickname":"Intruder1"})", "application/json", true},
        {"goods", "POST", 7004, "/user/goods/" + User() + "/1", "value=100", form, true},
        {"deletion cancel", "POST", 7004, "/userdeletecancel", "userid=" + User(), form, true},
        {"owned skins", "GET", 7006, "/user/skin/" + User(), "", "", false},
        {"expired items", "GET", 7006, "/user/expireditem/" + User(), "", "", true},
        {"skin buy", "POST", 7006, "/skins/buy", "userid=" + User() + "&skinid=373", form, true},
        {"first avatar", "POST", 7006, "/user/initskinequip", "userid=" + User(), form, true},
    };
    auto send = [&](const Case& c, net::Headers headers) {
        net::HttpRequest request;
        request.method = c.method;
        request.url = Url(c.port, c.path);
        request.body = c.body;
        request.contentType = c.contentType;
        request.headers = std::move(headers);
        return Await(net::Send(std::move(request)));
    };
    // The second entry carries the right session under the wrong scheme, so finding a known token
    // in the header is not enough.
    const std::pair<const char*, net::Headers> refused[] = {
        {"no token", {}},
        {"not a bearer token", {{"Authorization", "Basic " + session}}},
        {"unknown token", {{"Authorization", "Bearer 0000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [why, headers] : refused) {
            SCOPED_TRACE(why);
            EXPECT_EQ(send(c, headers).status, 401);
        }
        EXPECT_EQ(send(c, otherPlayers).status, c.ownerOnly ? 401 : 200) << "another player's token";
    }
    // nothing of the above reached the account
    AccountInfo untouched = Account();
    EXPECT_EQ(untouched.NickName, "");
    EXPECT_EQ(untouched.Coins, 0);
    EXPECT_EQ(Get(7006, "/user/skin/" + User(), Bearer()).body, "[]");

    // a day after the sign-in the session has run out; a new sign-in gives a fresh one
    clockAhead = std::chrono::hours(24) - std::chrono::minutes(1);
    // The server's clock follows the real one, so the minute short of a day leaves room for the
    // time the test itself has taken since the sign-in.
    EXPECT_EQ(Get(7004, "/user/" + User(), Bearer()).status, 200);
    // The read just made at 23 hours 59 minutes did not extend the session: the day counts from
    // the sign-in. Once it is over, the reads open to other players are refused as well.
    clockAhead = std::chrono::hours(24) + std::chrono::seconds(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(c, Bearer()).status, 401);
    }
    clockAhead = {};
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    EXPECT_EQ(Account().Coins, 0);

    // the tokenless form, when asked for, takes requests without a token, but never a wrong one
    requireSession = false;
    Stop();
    Start();
    EXPECT_EQ(Get(7004, "/user/" + User()).status, 200);
    // A session that belongs to another player is refused even where none at all would do.
    EXPECT_EQ(Get(7006, "/user/expireditem/" + User(), otherPlayers).status, 401);
    EXPECT_EQ(Get(7004, "/user/" + User(), {{"Authorization", "Bearer 0000"}}).status, 401);
}

TEST_F(GameServerTest, AccountsAndSessionsOutliveARestartOnTheSameDataFolder) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    ASSERT_EQ(PostJson(7004, "/user/" + User(), R"({"nickname":"Keeper1"})", Bearer()).status, 200);
    ASSERT_EQ(PostForm(7004, "/user/goods/" + User() + "/1", net::Form().Add("value", "250"), Bearer()).status, 200);
    int64_t before = userId;

    // The fixture keeps userId and session across the restart; the new GameServer can know them
    // only from the data folder.
    Stop();
    Start();
    AccountInfo kept = Account();  // with the session token of the first run
    EXPECT_EQ(kept.NickName, "Keeper1");
    EXPECT_EQ(kept.Coins, 250);

    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    EXPECT_EQ(userId, before);
    EXPECT_EQ(Account().NickName, "Keeper1");
}

TEST_F(GameServerTest, StartUpDataGoodsAndTheFirstAvatarSetUp) {
    // world files are served as they are; a missing one is a 500 with a reason
    fs::path world = FreshFolder("-world");
    const std::string language = R"([{"Type":"InitScene","Value":"불러오는 중"},{"Type":"ETC","Value":"Skin"}])";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the server reads it. Binary mode keeps the bytes as they are for the exact comparison
    // below.
    std::ofstream(world / "language.json", std::ios::binary) << language;
    // The avatar steps further down need the skin catalogue. No items.json is put here, and the
    // 500 for /items depends on that.
    fs::copy_file(fs::path(MURVALE_SOURCE_DIR) / "data/world/skins.json", world / "skins.json");
    Stop();
    Start(world.string());
    auto served = Get(7005, "/language");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, language);
    // kept between requests, but a changed file is served as it now is
    const std::string changed = R"([{"Type":"InitScene","Value":"바뀜"}])";
    std::ofstream(world / "language.json", std::ios::binary | std::ios::trunc) << changed;
    EXPECT_EQ(Get(7005, "/language").body, changed);
    auto missing = Get(7006, "/items");
    EXPECT_EQ(missing.status, 500);
    EXPECT_NE(missing.body.find("items.json"), std::string::npos);
    EXPECT_EQ(Get(7005, "/dev/version.csv").body, "1.0.0");
    EXPECT_EQ(Get(7005, "/dev/ip").body, server->Address());
    EXPECT_EQ(Get(7004, "/no/such/thing").status, 404);

    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    // the tutorial's credit, then the channel chat charge in its JSON form
    ASSERT_EQ(PostForm(7004, "/user/goods/" + User() + "/2", net::Form().Add("value", "100"), Bearer()).status, 200);
    // The player charged is the one in the path; the userid of 0 in the body does not matter. Kind
    // 2 adds to Rubies: 100 and then -1 leave 99.
    ASSERT_EQ(PostJson(7004, "/user/goods/" + User() + "/2", R"({"qty":0,"userid":0,"itemid":0,"value":-1})",
                       Bearer())
                  .status,
              200);
    ASSERT_EQ(PostForm(7004, "/user/goods/" + User() + "/6", net::Form().Add("value", "0"), Bearer()).status, 200);
    AccountInfo paid = Account();
    EXPECT_EQ(paid.Rubies, 99);
    EXPECT_EQ(paid.IsTutorial, 1);

    // the first avatar set-up: six free starter parts, three coloured, then equip
    const std::pair<int, int> starters[] = {{373, 3}, {374, 46}, {415, 1}, {456, 0}, {436, 0}, {476, 0}};
    for (auto [skin, color] : starters) {
        std::string body = R"({"userid":)" + User() + R"(,"skinid":)" + std::to_string(skin) +
                           R"(,"qty":1,"rubies":0,"colorid":)" + std::to_string(color) + R"(,"istutorial":1})";
        EXPECT_EQ(PostJson(7006, "/skins/buy", body, Bearer()).status, 200) << skin;
    }
    auto equipped = PostForm(7006, "/user/initskinequip", net::Form().Add("userid", User()), Bearer());
    ASSERT_EQ(equipped.status, 200) << equipped.body;

    auto owned = Get(7006, "/user/skin/" + User(), Bearer());
    ASSERT_EQ(owned.status, 200);
    // The answer is a bare array, while SkinData holds its rows in result; FixJson comes in
    // between to make the one readable as the other.
    MurvaleCommon::SkinData skins;
    ASSERT_TRUE(json::ReadSimple(json::FixJson(owned.body), skins)) << owned.body;
    ASSERT_EQ(skins.result.size(), 6u);
    // Six parts and six different types: had two parts shared a type, the set would come out
    // smaller. Type 3 is not among those worn.
    std::set<int> wornTypes;
    for (const auto& part : skins.result) {
        EXPECT_EQ(part->IsUse, 1) << part->SkinId;
        EXPECT_NE(part->Id, part->SkinId);  // the owned row's own id
        wornTypes.insert(part->Type);
        if (part->SkinId == "374") {
            EXPECT_EQ(part->SkinColor, "46");
        }
        if (part->SkinId == "456") {
            EXPECT_EQ(part->SkinColor, "0");
        }
    }
    EXPECT_EQ(wornTypes, (std::set<int>{1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(Account().Rubies, 99);  // the starters were free
    fs::remove_all(world);
}

// ---- the lobby side ------------------------------------------------------------------------

class LobbyServerTest : public GameServerTest {
protected:
    // Signs in a second player and hands back (id, session).
    std::pair<int64_t, std::string> OtherPlayer(int64_t player) {
        // SignIn overwrites the fixture's player, so he is put back afterwards, and User and
        // Bearer go on meaning the first one.
        auto keepId = userId;
        auto keepSession = session;
        EXPECT_EQ(SignIn(player, GoodToken(player)).status, 200);
        std::pair<int64_t, std::string> other{userId, session};
        userId = keepId;
        session = keepSession;
        return other;
    }
    net::HttpResult Dev(const std::string& path, const std::string& body) { return PostJson(7005, path, body); }

    // The socket's callback holds this, so a Client has to stay where it was built and must not be
    // moved or copied. Received lines are kept in order of arrival.
    struct Client {
        net::WebSocket ws;
        std::vector<std::string> received;
        Client() {
            ws.OnMessage = [this](const std::string& text) { received.push_back(text); };
        }
    };
    // Opens a lobby socket for the player; true once it is open.
    bool OpenLobby(Client& client, int64_t id, const std::string& token) {
        // The player is named twice, by the userId in the address and by the session in the
        // header, and the two have to agree for the socket to open.
        client.ws.Connect(server->SocketBaseUrl() + ":8080/hub/free/ws?userId=" + std::to_string(id),
                          {{"Authorization", "Bearer " + token}});
        // Leaving Connecting says only that the attempt is over, open or refused; IsOpen then
        // tells which.
        return engine.RunUntil([&] { return client.ws.State() != net::SocketState::Connecting; }, 5) &&
               client.ws.IsOpen();
    }
    std::vector<int64_t> Connected() {
        auto answer = Get(8080, "/hub/free/user", Bearer());
        EXPECT_EQ(answer.status, 200) << answer.body;
        MurvaleCommon::ConnectedUsers users;
        EXPECT_TRUE(json::ReadSimple(answer.body, users)) << answer.body;
        return users.currentUsers;
    }
};

TEST_F(LobbyServerTest, NewAccountsStartReadyForTheLobbyAndItsListsAnswer) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    EXPECT_GE(userId, 1001);  // id 1 is the operator's
    AccountInfo fresh = Account();
    EXPECT_EQ(fresh.Lpoints, 100);
    EXPECT_EQ(fresh.Tickets, 3);
    EXPECT_EQ(fresh.IsTutorial, 1);

    EXPECT_EQ(Get(7004, "/user/questslist/" + User() + "/0", Bearer()).body, "[]");
    EXPECT_EQ(Get(7004, "/user/questslist/" + User() + "/1", Bearer()).body, "[]");
    EXPECT_EQ(Get(7004, "/user/questslist/" + User() + "/2", Bearer()).status, 404);
    EXPECT_EQ(Get(7004, "/user/friend/" + User(), Bearer()).body, "[]");
    MurvaleCommon::MessageNote note;
    ASSERT_TRUE(json::ReadFull(Get(7004, "/users/" + User() + "/messages", Bearer()).body, note));
    EXPECT_TRUE(note.messages.empty());
    EXPECT_TRUE(note.serverTime.hasOffset);
    EXPECT_EQ(Get(8080, "/hub/free/room", Bearer()).body, R"({"rooms":[]})");
    EXPECT_EQ(Get(7006, "/user/item/" + User(), Bearer()).body, "[]");

    MurvaleCommon::SubjectData subjects;
    ASSERT_TRUE(json::ReadSimple(json::FixJson(Get(7005, "/roomsubjects").body), subjects));
    ASSERT_FALSE(subjects.result.empty());
    // Subject ids must run from 1 without gaps in list order: index 0 has id 1, index 1 has id 2.
    for (std::size_t i = 0; i < subjects.result.size(); ++i) EXPECT_EQ(subjects.result[i].SubjectId, int(i) + 1);

    // another player's public account and skins are readable, his own lists are not
    auto [otherId, otherSession] = OtherPlayer(kPlayer + 1);
    const std::string other = std::to_string(otherId);
    EXPECT_EQ(Get(7004, "/user/" + other, Bearer()).status, 200);
    EXPECT_EQ(Get(7006, "/user/skin/" + other, Bearer()).status, 200);
    EXPECT_EQ(Get(7006, "/user/item/" + other, Bearer()).status, 401);
    EXPECT_EQ(Get(7004, "/user/friend/" + other, Bearer()).status, 401);
    EXPECT_EQ(Get(7004, "/user/" + other, {{"Authorization", "Bearer not-a-session"}}).status, 401);
}

TEST_F(LobbyServerTest, DevelopmentControlsSetTheAccountAndGrantItemsAndFunctions) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    // Values are set and not added: Tickets start at 3 and read 2 afterwards, where adding would
    // give 5.
    auto set = Dev("/dev/account", R"({"userid":)" + User() + R"(,"Rubies":7,"Tickets":2,"Status":2,"BenEndDt":"2030-01-01"})");
    ASSERT_EQ(set.status, 200) << set.body;
    AccountInfo account = Account();
    EXPECT_EQ(account.Rubies, 7);
    EXPECT_EQ(account.Tickets, 2);
    EXPECT_EQ(account.Status, 2);
    EXPECT_EQ(account.BenEndDt, "2030-01-01");
    struct Refused {
        const char* body;
        int status;
    };
    // In order: no userid, a NickName, a number given as text, an unknown player, and a body that
    // is no JSON. Only the unknown player is a 404; the others are faults of the request itself.
    for (const Refused& r : {Refused{R"({"Rubies":1})", 400}, Refused{R"({"userid":1001,"NickName":"x"})", 400},
                             Refused{R"({"userid":1001,"Rubies":"7"})", 400}, Refused{R"({"userid":99999,"Rubies":1})", 404},
                             Refused{"not json", 400}})
        EXPECT_EQ(Dev("/dev/account", r.body).status, r.status) << r.body;

    ASSERT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":22,"qty":3})").status, 200);
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":22,"qty":1})").status, 200);
    // The grants add up to 3 + 1 = 4; taking 9 away would leave -5, so it is refused and the 4
    // stays.
    EXPECT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":22,"qty":-9})").status, 400);
    EXPECT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":999,"qty":1})").status, 400);
    std::vector<MurvaleCommon::UserOwnItemDataElement> items;
    ASSERT_TRUE(json::ReadFull(Get(7006, "/user/item/" + User(), Bearer()).body, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ItemId, 22);
    EXPECT_EQ(items[0].ItemNm, "Megaphone");
    EXPECT_EQ(items[0].Qty, 4);

    // Item 19 is granted by days instead of by quantity and shows up under /user/expireditem, with
    // an end date. Item 14 with a quantity is refused.
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":19,"days":1})").status, 200);
    EXPECT_EQ(Dev("/dev/grant", R"({"userid":)" + User() + R"(,"itemid":14,"qty":1})").status, 400);
    MurvaleCommon::ConFunctionData functions;
    ASSERT_TRUE(json::ReadFull(json::FixJson(Get(7006, "/user/expireditem/" + User(), Bearer()).body), functions));
    ASSERT_EQ(functions.result.size(), 1u);
    EXPECT_EQ(functions.result[0].ItemNm, "Knock");
    EXPECT_TRUE(functions.result[0].DueDt.hasOffset);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // One day is 86,400,000 milliseconds. The allowed minute either way covers the real time
    // between the grant and now.
    EXPECT_NEAR(double(functions.result[0].DueDt.unixMillis - now), 86400e3, 60e3);
}

TEST_F(LobbyServerTest, TheFirstAvatarNeedsEveryEssentialPartAndARepeatedRunRecoloursWithoutCopies) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    auto buy = [&](int skin, int color) {
        std::string body = R"({"userid":)" + User() + R"(,"skinid":)" + std::to_string(skin) +
                           R"(,"qty":1,"rubies":0,"colorid":)" + std::to_string(color) + R"(,"istutorial":1})";
        return PostJson(7006, "/skins/buy", body, Bearer()).status;
    };
    // Skin 476 is left out, so the set is one part short of the six the equip step needs.
    for (int skin : {373, 374, 415, 456, 436}) ASSERT_EQ(buy(skin, 1), 200);
    auto refused = PostForm(7006, "/user/initskinequip", net::Form().Add("userid", User()), Bearer());
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body.find("7"), std::string::npos) << refused.body;

    // the whole run again with other colours, now complete
    for (auto [skin, color] : {std::pair{373, 2}, {374, 5}, {415, 3}, {456, 0}, {436, 0}, {476, 0}})
        ASSERT_EQ(buy(skin, color), 200);
    ASSERT_EQ(PostForm(7006, "/user/initskinequip", net::Form().Add("userid", User()), Bearer()).status, 200);
    MurvaleCommon::SkinData skins;
    ASSERT_TRUE(json::ReadSimple(json::FixJson(Get(7006, "/user/skin/" + User(), Bearer()).body), skins));
    // Eleven purchases, five and then six, leave six rows: buying a part again changes its colour,
    // as with 373 going from 1 to 2.
    ASSERT_EQ(skins.result.size(), 6u);
    for (const auto& part : skins.result) {
        if (part->SkinId == "373") {
            EXPECT_EQ(part->SkinColor, "2");
        }
        if (part->SkinId == "374") {
            EXPECT_EQ(part->SkinColor, "5");
        }
    }
}

TEST_F(LobbyServerTest, AnOpenLobbySocketCountsAsConnectedAndRelaysChannelLinesAsTheServerKnowsThem) {
    ASSERT_EQ(SignIn(kPlayer, GoodToken(kPlayer)).status, 200);
    ASSERT_EQ(PostForm(7004, "/user/" + User(), net::Form().Add("nickname", "Alice"), Bearer()).status, 200);
    auto [bobId, bobSession] = OtherPlayer(kPlayer + 1);
    // Both players are signed in, but a session alone does not count as connected.
    EXPECT_TRUE(Connected().empty());

    Client alice, bob, intruder;
    ASSERT_TRUE(OpenLobby(alice, userId, session));
    ASSERT_TRUE(OpenLobby(bob, bobId, bobSession));
    EXPECT_FALSE(OpenLobby(intruder, bobId, session));  // Alice's session for Bob's id
    // The answer lists ids in ascending order, so the expected pair is sorted too. Bob is still
    // there after the refused attempt under his id.
    EXPECT_EQ(Connected(), (std::vector<int64_t>{std::min(userId, bobId), std::max(userId, bobId)}));

    // the sender and nickname come from the connection, the text is trimmed and cut
    const std::string longLine(100, 'x');
    // The line carries a false nickname and sender id 1. Its 100 letters lose the two spaces at
    // each end and are then cut to 80.
    ASSERT_TRUE(alice.ws.Send(R"({"code":"HWAK","payload":{"message":"  )" + longLine +
                              R"(  ","userNickname":"Mallory"},"senderId":1})"));
    ASSERT_TRUE(alice.ws.Send(R"({"code":"READY","payload":"","senderId":1})"));
    ASSERT_TRUE(engine.RunUntil([&] { return !alice.received.empty() && !bob.received.empty(); }, 5));
    // Runs on for 0.2 seconds, so that a second line, if READY were relayed after all, can arrive
    // before the count.
    engine.RunUntil([] { return false; }, 0.2);
    ASSERT_EQ(bob.received.size(), 1u);
    MurvaleCommon::ChannelChatMSG line;
    ASSERT_TRUE(json::ReadSimple(bob.received[0], line));
    EXPECT_EQ(line.code, "HWAK");
    EXPECT_EQ(line.senderId, userId);
    EXPECT_EQ(line.payload.userNickname.value_or(""), "Alice");
    EXPECT_EQ(line.payload.message.value_or(""), std::string(80, 'x'));
    // Alice gets her own line back, with the same text Bob gets.
    EXPECT_EQ(alice.received, bob.received);

    // a newer socket of the same player replaces the older one; a closed one is gone
    Client alice2;
    ASSERT_TRUE(OpenLobby(alice2, userId, session));
    EXPECT_TRUE(engine.RunUntil([&] { return !alice.ws.IsOpen(); }, 5));
    bob.ws.Close();
    // Each check of the condition is a request of its own, since the server may hear of Bob's
    // close a little later. One entry must remain for Alice, although she opened two sockets.
    EXPECT_TRUE(engine.RunUntil([&] { return Connected() == std::vector<int64_t>{userId}; }, 5));
}

}  // namespace
