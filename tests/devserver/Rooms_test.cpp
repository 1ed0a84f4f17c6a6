// The development server's rooms and lobby chat in process: the room list
// and record, creation, fixtures, the room socket's admission, join and
// leave, the knock, the megaphone and ruby charges and the chat history,
// spoken to through the client's own net layer. Room times run on the
// game clock, frozen and moved by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "dev/Rooms.h"
#include "dev/Round.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "engine/sdk/SigninToken.h"
#include "game/0.Common/Records.h"
#include "json/Json.h"
#include "json/Value.h"
#include "net/Http.h"
#include "net/Net.h"
#include "net/WebSocket.h"
#include "support/GameServerInProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using MurvaleCommon::RoomDataElement;
using devserver::dev::Rooms;

// The room list, the room sockets and the /dev/rooms controls are on this port. The other ports
// are written out where they are used: 7003 sign-in, 7004 accounts, 7005 development grants, chat
// history and reports, 7006 items.
constexpr int kHub = 8080;

// What sign-in gives back and the later calls need: the account id goes into paths, bodies and
// socket queries, the session into the bearer header. Tests mix one player's id with another's
// session to see the server refuse it.
struct Player {
    int64_t id = 0;
    std::string session;
    std::string Id() const { return std::to_string(id); }
    net::Headers Bearer() const { return {{"Authorization", "Bearer " + session}}; }
};

// A room socket as the client keeps it.
struct Member {
    net::WebSocket ws;
    std::vector<std::string> received;
    long refusedWith = -1;  // the upgrade's status when refused
    Member() {
        // Both callbacks hold this Member's address, so a Member has to stay where it was built.
        // That is why the fixture keeps its members in a deque, where emplace_back leaves the
        // existing elements in place, and not in a vector.
        ws.OnMessage = [this](const std::string& text) { received.push_back(text); };
        ws.OnError = [this](const std::string&, long status) { refusedWith = status; };
    }
    // A text without a string "code" becomes "?" instead of being left out, so entry i of the
    // result still belongs to received[i]. CodesSince and the start test index the result with
    // counts taken from `received`.
    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (const auto& text : received) out.push_back(json::PeekString(text, "code").value_or("?"));
        return out;
    }
};

// The round engine as the rooms see it: takes what they hand over and
// answers through the room's channel. Called on the server thread.
struct RoundStandIn : devserver::dev::RoundHook {
    struct Said {
        std::string room;
        int64_t sender;
        std::string code, payload;
    };
    explicit RoundStandIn(devserver::dev::RoomChannel& c) : channel(c) {}

    // The room is recorded before `accept` is looked at, so `starts` counts refused attempts too:
    // one refused and one accepted start leave two entries, the accepted one at index 1.
    // PHASE_START goes out from inside the call, before the rooms get their answer.
    bool Start(const RoomDataElement& room) override {
        std::lock_guard lock(mutex);
        starts.push_back(room);
        if (!accept) return false;
        channel.SendAll(room.id, R"({"code":"PHASE_START","payload":{},"senderId":0})");
        return true;
    }
    void Message(const std::string& room, int64_t sender, const std::string& code, const std::string& payload) override {
        std::lock_guard lock(mutex);
        said.push_back({room, sender, code, payload});
    }
    // This touches no shared field and so takes no lock. The ids are fixed so that a test can
    // recognise the answer: the rooms wrap this text as the payload of a GET_GAME_INFO message
    // from sender 0 to the member who asked.
    std::optional<std::string> GameInfo(const std::string&, int64_t) override {
        return R"({"gameMode":2,"gameSequence":1,"liarId":5,"spyId":6})";
    }
    // Keeps the size of the member list as it is handed over. When one of five leaves the entry
    // says 4, which shows that the rooms take the leaver out of the record before they tell the
    // round.
    void Left(const RoomDataElement& room, int64_t userId) override {
        std::lock_guard lock(mutex);
        left.emplace_back(userId, room.clients.size());
    }
    std::string Describe(const std::string&) override { return R"({"keyword":"apple"})"; }
    // The use is noted whether or not it is taken. With `takeItems` false the rooms must answer
    // the request with 400 and give the paid item back.
    bool ItemUsed(const std::string& room, int64_t userId, int32_t itemId) override {
        std::lock_guard lock(mutex);
        items.push_back(room + ":" + std::to_string(userId) + ":" + std::to_string(itemId));
        return takeItems;
    }

    // The hooks write these fields on the server thread while the test reads them, so a test takes
    // a copy under the lock and looks at that. The mutex is not recursive: calling this while
    // already holding it would deadlock.
    template <class T>
    T Copy(const T& field) {
        std::lock_guard lock(mutex);
        return field;
    }

    devserver::dev::RoomChannel& channel;
    std::mutex mutex;
    // Read by Start under the mutex. A test may set it freely before SetRounds installs the
    // object; afterwards the server thread can be reading it, so a change has to hold the lock, as
    // it does for `takeItems`.
    bool accept = true;
    std::vector<RoomDataElement> starts;
    std::vector<Said> said;
    std::vector<std::pair<int64_t, std::size_t>> left;  // who, members left behind
    bool takeItems = true;
    std::vector<std::string> items;  // "room:user:item" handed over
};

// Runs the whole development server in the test process and talks to it over real HTTP and
// sockets. Requests and waits both work by running `engine` until a condition holds, so nothing
// arrives at a Member unless some helper is running the engine. Tests note Counts(), send
// something, then wait for a number of texts beyond those counts. Time limits of the rooms pass
// only when a test advances the game clock.
class RoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::Settings settings;
        settings.requestTimeoutSeconds = 5;
        net::SetSettings(settings);
        // Freezes the game clock at the present moment. From here only Clock::Advance moves it,
        // which lets the tests stand exactly on a limit, such as 29 s and then 30 s, however long
        // the test itself takes.
        engine::Clock::SetFixed(engine::Clock::UtcNow());
        dataDir = testsupport::FreshTestDir("rooms");
        server = std::make_unique<devserver::TestServer>();
        // The game server is installed into the TestServer, so that one has to exist first; the
        // accounts, logs and other data go under the fresh folder made above.
        game = testsupport::InstallGameServer(*server, dataDir);
    }

    // The order matters. The sockets close while there is still a server to close them with, the
    // server stops before the game it passes requests to is destroyed, and the folder is deleted
    // once nobody writes to it. The clock and the net settings are global, so they are put back
    // for the tests that follow.
    void TearDown() override {
        sockets.clear();
        server.reset();
        game.reset();
        engine::Clock::UseSystem();
        net::SetSettings({});
        fs::remove_all(dataDir);
    }

    std::string Url(int port, const std::string& path) const {
        return server->BaseUrl() + ":" + std::to_string(port) + path;
    }

    // Turns a task into a plain call: it is spawned, and the engine runs until Keep has stored the
    // result. With no answer in time the test is marked failed but goes on with a default
    // HttpResult, so the caller's own status check fails as well and shows where it happened.
    net::HttpResult Await(engine::Task<net::HttpResult> task) {
        std::optional<net::HttpResult> out;
        engine::Spawn(Keep(std::move(task), out));
        engine.RunUntil([&] { return out.has_value(); }, 10);
        EXPECT_TRUE(out.has_value()) << "no answer in time";
        return out.value_or(net::HttpResult{});
    }
    // The task is taken by value, so the coroutine owns it while it is suspended. `out` is only a
    // reference to Await's local, and its being set is what ends the wait there.
    static engine::Task<void> Keep(engine::Task<net::HttpResult> task, std::optional<net::HttpResult>& out) {
        out = co_await std::move(task);
    }
    net::HttpResult Get(int port, const std::string& path, net::Headers headers = {}) {
        return Await(net::Get(Url(port, path), std::move(headers)));
    }
    net::HttpResult Post(int port, const std::string& path, const std::string& body, net::Headers headers = {}) {
        return Await(net::PostRaw(Url(port, path), body, "application/json", std::move(headers)));
    }

    // A signed-in, registered player; `lp` set through the development control.
    Player NewPlayer(const std::string& nickname, int lp = 100) {
        // The counter gives each player of a test his own platform id, 7000000, 7000001 and so on,
        // and with it his own account. The data folder is new for each test, so the same ids start
        // afresh next time.
        int64_t platformId = 7'000'000 + static_cast<int64_t>(players++);
        auto token = engine::sdk::MakeSigninToken(platformId, 1'700'000'000, engine::sdk::DevelopmentSigninSecret);
        auto signedIn = Await(net::PostForm(
            Url(7003, "/signin"),
            net::Form().Add("platformid", std::to_string(platformId)).Add("lanip", "10.0.0.1").Add("token", token)));
        EXPECT_EQ(signedIn.status, 200) << signedIn.body;
        json::Value answer;
        EXPECT_TRUE(json::Parse(signedIn.body, answer));
        Player p{answer.value("id", int64_t{0}), answer.value("token", std::string())};
        // The nickname is pasted into the JSON as it is, so it must not contain quotes or
        // backslashes. This call needs the session just received, so it has to come after the
        // sign-in answer was read.
        EXPECT_EQ(Post(7004, "/user/" + p.Id(), R"({"nickname":")" + nickname + R"("})", p.Bearer()).status, 200);
        SetAccount(p, R"("Lpoints":)" + std::to_string(lp));
        return p;
    }
    // `fields` is a list of JSON members without braces: for player 5, "Lpoints":19 is sent as
    // {"userid":5,"Lpoints":19}. Several can be given with commas, and those not named keep their
    // value. The control asks for no session.
    void SetAccount(const Player& p, const std::string& fields) {
        auto answer = Post(7005, "/dev/account", R"({"userid":)" + p.Id() + "," + fields + "}");
        EXPECT_EQ(answer.status, 200) << answer.body;
    }

    // Gives a body that the server accepts, so that a test changes only what it is about.
    // `changes` are JSON members without braces, for example "limit":3.
    static std::string RoomBody(const Player& p, const std::string& changes = "") {
        // what the creation scene posts with its start values
        json::Value body;
        EXPECT_TRUE(json::Parse(R"({"limit":6,"password":"","roomName":"Room","userId":0,"userNickname":"x","gameMode":1,)"
                    R"("isObserved":true,"isOpenObservPresentation":false,"talkSec":20,"presentQty":20,)"
                    R"("optionOpenBook":false,"optionMaxLP":9999999,"optionMinLP":0,"optionFriendlyMatch":false,)"
                    R"("optionJustChat":false})",
                                body));
        // The real id goes in before the changes, so a change can still replace it. The case with
        // another player's id depends on this order.
        body["userId"] = p.id;
        if (!changes.empty()) {
            json::Value patch;
            EXPECT_TRUE(json::Parse("{" + changes + "}", patch));
            body.update(patch);
        }
        return json::Dump(body);
    }
    // A created room's record; the id is empty when refused.
    RoomDataElement Create(const Player& p, const std::string& changes = "") {
        // A refusal is not a failure here: the status is only looked at to decide whether there is
        // a record to read. Callers must check that the id is not empty, or the later requests
        // would go to a room without a name.
        auto answer = Post(kHub, "/hub/free/room/", RoomBody(p, changes), p.Bearer());
        RoomDataElement room;
        if (answer.status == 200) {
            EXPECT_TRUE(json::ReadFull(answer.body, room)) << answer.body;
        }
        return room;
    }
    // Makes a room directly in the state the body describes, with made-up members who have no
    // socket. No session is needed, and unlike Create it fails the test when refused, so bad
    // fixtures are posted by hand.
    RoomDataElement Fixture(const std::string& body) {
        auto answer = Post(kHub, "/dev/rooms", body);
        EXPECT_EQ(answer.status, 200) << body << " -> " << answer.body;
        RoomDataElement room;
        EXPECT_TRUE(json::ReadFull(answer.body, room));
        return room;
    }
    // The answer depends on who asks, since passwords are shown to the host and masked for others;
    // hence the viewer. The rooms come in the server's order and are not sorted here.
    std::vector<RoomDataElement> List(const Player& viewer) {
        auto answer = Get(kHub, "/hub/free/room", viewer.Bearer());
        EXPECT_EQ(answer.status, 200) << answer.body;
        MurvaleCommon::NewRoomData rooms;
        EXPECT_TRUE(json::ReadFull(answer.body, rooms)) << answer.body;
        return rooms.rooms;
    }
    // Any status but 200 gives no record, so this does not tell a missing room from a refused
    // session. Tests that care which it was look at Get(...).status themselves.
    std::optional<RoomDataElement> Record(const Player& viewer, const std::string& id) {
        auto answer = Get(kHub, "/hub/free/room/" + id, viewer.Bearer());
        if (answer.status != 200) return std::nullopt;
        RoomDataElement room;
        EXPECT_TRUE(json::ReadFull(answer.body, room));
        return room;
    }

    // Opens the room socket with the client's address; true once open and
    // the server has told the join.
    bool Enter(Member& m, const Player& p, const std::string& roomId, const std::string& extra = "") {
        // A Member may be used for more than one attempt, so the old refusal is cleared, while
        // `received` keeps growing. The count taken next is what separates the new join from
        // earlier texts.
        m.refusedWith = -1;
        std::size_t before = m.received.size();
        // The nickname and the LP in this query are deliberately false. The server must take both
        // from the account, and the join test checks that neither value reaches the members.
        // `extra` is appended as it is and must begin with "&".
        m.ws.Connect(server->SocketBaseUrl() + ":8080/hub/free/room/" + roomId + "/ws?userId=" + p.Id() +
                         "&userNickname=" + net::UrlEncode("가짜") + "&lp=99999&title=0" + extra,
                     p.Bearer());
        // Waits for the end of Connecting and not for Open, because a refused upgrade ends it too
        // and would otherwise use up the whole time limit.
        engine.RunUntil([&] { return m.ws.State() != net::SocketState::Connecting; }, 5);
        // An open socket is not enough: the server adds the member and tells the join after the
        // upgrade. Only with that text received can the caller rely on the player being in the
        // room.
        return m.ws.IsOpen() && Receive(m, before + 1);
    }
    // The upgrade's status: 101 when it opened (the socket is closed again).
    long EnterStatus(const Player& p, const std::string& roomId, const std::string& extra = "") {
        // An admitted visit is a real one: members already in the room hear a JOIN and a
        // DISCONNECT, and the counts noted before no longer fit. It ends only when the server has
        // seen the player go, because someone still counted as a member would be refused with 406
        // at the next door.
        Member m;
        if (!Enter(m, p, roomId, extra)) return m.refusedWith;
        m.ws.Close();
        WaitGone(p, roomId);
        return 101;
    }
    // Until the server has seen the player leave the room.
    void WaitGone(const Player& p, const std::string& roomId) {
        // Looks at the server's own record in process and not over HTTP, so no viewer is needed. A
        // room that no longer exists counts as left, since the last member to go takes the room
        // with him.
        EXPECT_TRUE(engine.RunUntil([&] {
            auto room = game->RoomRecord(roomId);
            return !room || std::none_of(room->clients.begin(), room->clients.end(),
                                         [&](const auto& c) { return c.userId == p.id; });
        }, 5));
    }
    // `count` is the total since the Member was made, not the number of new texts, so callers add
    // to a count they noted. It is met by more texts as well; a test that allows exactly one must
    // compare the size itself.
    bool Receive(Member& m, std::size_t count) {
        return engine.RunUntil([&] { return m.received.size() >= count; }, 5);
    }

    // A room made by the first of `count` players (made as needed) with all
    // of them in it, each socket having heard every join; `changes` go into
    // the creation.
    std::string OpenRoom(std::size_t count, const std::string& changes = "") {
        while (seated.size() < count) seated.push_back(NewPlayer("Player" + std::to_string(seated.size())));
        // The first seated player creates the room and so becomes its host, which makes sockets[0]
        // the host's in the tests. `count` must be at least 1. Players already seated by an
        // earlier call are used again.
        RoomDataElement room = Create(seated.front(), changes);
        EXPECT_FALSE(room.id.empty());
        for (std::size_t i = 0; i < count; ++i) {
            sockets.emplace_back();
            // They enter one after the other, each waiting for his own join, so in a new room
            // sockets[i] belongs to seated[i] and sits on seat i.
            EXPECT_TRUE(Enter(sockets.back(), seated[i], room.id)) << i;
        }
        // Member i came after i others and so hears count - i joins: with four, the first hears 4
        // and the last 1. Without this wait a late JOIN could be taken for the answer to the first
        // thing a test sends.
        for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(Receive(sockets[i], count - i));
        return room.id;
    }
    // A room message as a client writes it, with a sender id that is not his.
    static bool Say(Member& m, const std::string& code, const std::string& payload) {
        // `payload` is raw JSON, so a plain string needs its own quotes. The sender is given as 1
        // in every message, so a relayed text with the right id shows that the server put in the
        // sender it knows from the socket.
        return m.ws.Send(R"({"code":")" + code + R"(","payload":)" + payload + R"(,"senderId":1})");
    }
    // An index past the end fails the test and gives a null value instead of reading outside the
    // vector, so the checks after it can still run.
    static json::Value Message(const Member& m, std::size_t at) {
        json::Value out;
        EXPECT_LT(at, m.received.size());
        if (at < m.received.size()) {
            EXPECT_TRUE(json::Parse(m.received[at], out));
        }
        return out;
    }
    // With nothing received the subtraction wraps to the largest size_t, which Message reports as
    // out of range.
    static json::Value Last(const Member& m) { return Message(m, m.received.size() - 1); }
    // The flags of a relayed member list, by seat order of arrival.
    static std::vector<MurvaleCommon::Client> Clients(const json::Value& payload) {
        std::vector<MurvaleCommon::Client> clients;
        EXPECT_TRUE(json::FromValue(json::Mode::Full, payload["clients"], clients).ok);
        return clients;
    }
    // Every member has heard `count` texts since `before`; false when one has not.
    bool AllReceive(const std::vector<std::size_t>& before, std::size_t count) {
        // Receive stands before `&& all` so that each open socket gets its wait even after one has
        // failed. Closed sockets are skipped. `before` needs an entry for each open socket, so it
        // has to be taken after the last one was added; tests that add a member later wait for the
        // others one by one.
        bool all = true;
        for (std::size_t i = 0; i < sockets.size(); ++i)
            if (sockets[i].ws.IsOpen()) all = Receive(sockets[i], before[i] + count) && all;
        return all;
    }
    // Until the server has the player in the room or not, as asked.
    bool WaitMember(const Player& p, const std::string& roomId, bool present) {
        // A room that is gone counts as not having the player, so waiting for `present` false also
        // succeeds when his leaving deleted the room.
        return engine.RunUntil([&] {
            auto room = game->RoomRecord(roomId);
            bool in = room && std::any_of(room->clients.begin(), room->clients.end(),
                                          [&](const auto& c) { return c.userId == p.id; });
            return in == present;
        }, 5);
    }
    // Sends `code` from member `who`, then a chat mark from him: true when
    // every member's next text is that mark, so nothing came of the code.
    bool Ignored(std::size_t who, const std::string& code, const std::string& payload) {
        // Proves that nothing happened without waiting for silence. Texts of one socket are
        // handled in the order sent, so anything the code had caused would arrive before the mark.
        // The member must be allowed to chat at that moment, and his mark must reach everyone,
        // otherwise this fails although the code was ignored.
        auto before = Counts();
        if (!Say(sockets[who], code, payload) || !Say(sockets[who], "CHAT", R"({"code2":"CHAT","msg":"mark"})"))
            return false;
        if (!AllReceive(before, 1)) return false;
        // Both conditions are needed. The size shows that there was exactly one new text, and the
        // content shows that it was the mark and not an effect of the code with the mark still on
        // its way.
        for (std::size_t i = 0; i < sockets.size(); ++i)
            if (sockets[i].ws.IsOpen() && (sockets[i].received.size() != before[i] + 1 ||
                                           Last(sockets[i])["payload"].value("msg", std::string()) != "mark"))
                return false;
        return true;
    }
    // Until the development list shows the first room's kick vote at this count.
    bool KickCount(int agree, int disagree) {
        // Ballots are not announced to the members, so the development list is the only place to
        // see that they were counted. Each look is a complete HTTP request, run on the same engine
        // inside the wait. Index 0 means that the test should have only this room.
        return engine.RunUntil([&] {
            json::Value view = json::Value::parse(Get(kHub, "/dev/rooms").body)["rooms"][0];
            return view.contains("kick") && view["kick"]["agree"] == agree && view["kick"]["disagree"] == disagree;
        }, 5);
    }
    // `what` names the item and how much of it, as JSON members: "itemid":31,"qty":2 for something
    // used up by the piece, "itemid":18,"days":1 for a function held for a time.
    void Grant(const Player& p, const std::string& what) {
        auto answer = Post(7005, "/dev/grant", R"({"userid":)" + p.Id() + "," + what + "}");
        EXPECT_EQ(answer.status, 200) << answer.body;
    }
    // Asks over HTTP with the owner's session, as the client would. An item without a row counts
    // as 0, so used up and never owned look the same.
    int64_t Owned(const Player& p, int itemId) {
        json::Value rows;
        EXPECT_TRUE(json::Parse(Get(7006, "/user/item/" + p.Id(), p.Bearer()).body, rows));
        for (const auto& row : rows)
            if (row["ItemId"] == itemId) return row["Qty"].get<int64_t>();
        return 0;
    }
    // Entry i is the number of texts sockets[i] has received so far, and so also the index of the
    // next one: Message(sockets[i], before[i]) is the first text after the snapshot.
    std::vector<std::size_t> Counts() const {
        std::vector<std::size_t> out;
        for (const auto& m : sockets) out.push_back(m.received.size());
        return out;
    }

    // Declared first and therefore destroyed last, after the sockets that are run by it.
    engine::Engine engine{{.virtualClock = true}};
    std::vector<Player> seated;  // OpenRoom's players, host first
    std::deque<Member> sockets;  // their room sockets, in the same order
    fs::path dataDir;
    std::unique_ptr<devserver::dev::GameServer> game;
    std::unique_ptr<devserver::TestServer> server;
    int players = 0;
};

// ---- creation, the list and one room ------------------------------------------------------

TEST_F(RoomsTest, CreationChecksTheRecordAndAnswersItWithTheAccountsNicknameAndEverySubject) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    struct Refused {
        const char* what;
        std::string changes;
    };
    // Each row spoils one thing in a body that is otherwise accepted, so a 400 can only come from
    // the rule named. The last three are about form: a number sent as text, a flag sent as a
    // number, and an id that does not belong to the session.
    const Refused refused[] = {
        {"empty name", R"("roomName":"")"},
        {"21 characters", R"("roomName":"123456789012345678901")"},
        {"3 seats", R"("limit":3)"},
        {"9 seats", R"("limit":9)"},
        {"mode 0", R"("gameMode":0)"},
        {"mode 4 in a liar room", R"("gameMode":4)"},
        {"open book in fool mode", R"("gameMode":3,"optionOpenBook":true)"},
        {"talk 12 s", R"("talkSec":12)"},
        {"10 words", R"("presentQty":10)"},
        {"bounds equal", R"("optionMinLP":100,"optionMaxLP":100)"},
        {"limit as text", R"("limit":"6")"},
        {"observers as a number", R"("isObserved":1)"},
        {"another player's id", R"("userId":)" + bob.Id()},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Post(kHub, "/hub/free/room/", RoomBody(alice, r.changes), alice.Bearer()).status, 400);
    }
    EXPECT_EQ(Post(kHub, "/hub/free/room/", "not json", alice.Bearer()).status, 400);
    SetAccount(bob, R"("Status":2)");
    EXPECT_EQ(Post(kHub, "/hub/free/room/", RoomBody(bob), bob.Bearer()).status, 400);  // banned

    // 20 Hangul syllables are 20 characters; the body's nickname is not the host's
    RoomDataElement room = Create(alice, R"("roomName":"가나다라마바사아자차카타파하가나다라마바","password":"a&b")");
    ASSERT_FALSE(room.id.empty());
    EXPECT_EQ(room.masterId, alice.id);
    EXPECT_EQ(room.masterNickname, "Alice");
    EXPECT_EQ(room.password, "a&b");  // the creator is the host
    EXPECT_EQ(room.gameStatus, "GAME_NONE");
    EXPECT_EQ(room.roomStatus, "");
    // RoomBody sends no subject list; the server fills in all eight.
    EXPECT_EQ(room.subjectList, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Creating a room seats nobody, not even the host. He becomes a member when he opens the room
    // socket.
    EXPECT_TRUE(room.clients.empty());
    EXPECT_EQ(room.limit, 6);
    EXPECT_EQ(room.talkSec, 20);
    EXPECT_EQ(room.presentQty, 20);
    EXPECT_EQ(room.optionMaxLP, 9999999);

    // a talk-only room starts as plain talk; rooms are numbered in creation order
    Player carol = NewPlayer("Carol");
    // Mode 4 was refused above for a liar room and is allowed here because optionJustChat is set.
    // The word count posted as 12 must come back as 0.
    RoomDataElement talk = Create(carol, R"("optionJustChat":true,"gameMode":4,"limit":6,"presentQty":12)");
    ASSERT_FALSE(talk.id.empty());
    EXPECT_EQ(talk.presentQty, 0);
    EXPECT_TRUE(talk.optionJustChat);
    EXPECT_GT(talk.index, room.index);
    EXPECT_NE(talk.id, room.id);
}

TEST_F(RoomsTest, AFreshRoomIsTheCreatorsAloneUntilHeConnectsAndIsGoneWhenHeNeverDoes) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    RoomDataElement room = Create(alice);
    ASSERT_FALSE(room.id.empty());
    // Until the creator connects the room is missing from the list even for himself, yet he can
    // ask for its record by id. For anyone else the record and the socket answer as if there were
    // no room.
    EXPECT_TRUE(List(bob).empty());
    EXPECT_TRUE(List(alice).empty());
    EXPECT_FALSE(Record(bob, room.id));
    EXPECT_TRUE(Record(alice, room.id));
    EXPECT_EQ(EnterStatus(bob, room.id), 404);

    // 29 s later the creator still gets in, and the room is listed
    engine::Clock::Advance(29.0);
    Member host;
    ASSERT_TRUE(Enter(host, alice, room.id));
    ASSERT_TRUE(Receive(host, 1));
    auto listed = List(bob);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].clients.size(), 1u);
    // a second room of his while he sits in one is refused
    EXPECT_EQ(Post(kHub, "/hub/free/room/", RoomBody(alice), alice.Bearer()).status, 400);

    // a room nobody entered within 30 s is deleted
    RoomDataElement empty = Create(bob);
    ASSERT_FALSE(empty.id.empty());
    engine::Clock::Advance(29.0);
    EXPECT_TRUE(Record(bob, empty.id));
    // 29 + 1 makes exactly 30 s, and the limit counts as reached at that moment and not only after
    // it. The record asked for one second earlier did not extend the time.
    engine::Clock::Advance(1.0);
    EXPECT_FALSE(Record(bob, empty.id));
    EXPECT_EQ(EnterStatus(bob, empty.id), 404);
    // Asks the server's own state, because a 404 over HTTP is also what a room hidden from others
    // gives; here it has to be really gone.
    EXPECT_FALSE(game->RoomRecord(empty.id));
}

TEST_F(RoomsTest, FixturesAreListedInIndexOrderWithPasswordsMaskedExceptToTheHost) {
    Player host = NewPlayer("Hostie");
    Player other = NewPlayer("Other");
    const std::string member = R"({"userId":9001,"userNickname":"Made","lp":50,"isPlayer":true})";
    Fixture(R"({"index":5,"name":"locked","password":"pw","masterId":)" + host.Id() +
            R"(,"masterNickname":"Hostie","clients":[{"userId":)" + host.Id() + R"(,"userNickname":"Hostie"}]})");
    Fixture(R"({"index":2,"name":"full","limit":4,"clients":[)" + member + R"(,{"userId":9002},{"userId":9003},{"userId":9004}]})");
    Fixture(R"({"index":3,"name":"running","gameStatus":"GAME_TALK","isObserved":false,"clients":[)" + member + "]}");
    Fixture(R"({"index":4,"name":"kicking","roomStatus":"KICKING","clients":[)" + member + "]}");
    Fixture(R"({"index":1,"name":"talk","optionJustChat":true,"gameMode":4,"presentQty":10001,"clients":[)" + member + "]}");
    // No index is given here, and the room ends up behind the one with index 5. The others were
    // posted as 5, 2, 3, 4, 1, so the order checked below cannot be the order of creation.
    RoomDataElement open = Fixture(R"({"name":"open","clients":[)" + member + "]}");

    auto seen = List(other);
    std::vector<std::string> names;
    for (const auto& r : seen) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"talk", "full", "running", "kicking", "locked", "open"}));
    EXPECT_EQ(seen[1].clients.size(), 4u);
    EXPECT_EQ(seen[1].masterId, 9001);  // the first member hosts when none is named
    EXPECT_TRUE(seen[1].clients[0].isMaster);
    EXPECT_TRUE(seen[1].clients[1].isConnected);  // made-up members are present players
    EXPECT_TRUE(seen[1].clients[1].isPlayer);
    EXPECT_EQ(seen[1].clients[3].index, 3);
    // The mask replaces a password that is set, while a room without one keeps the empty string.
    // The lobby can thus show which rooms are locked without learning the password.
    EXPECT_EQ(seen[4].password, "*");
    EXPECT_EQ(seen[5].password, "");
    EXPECT_EQ(List(host)[4].password, "pw");
    EXPECT_EQ(Record(other, seen[4].id)->password, "*");
    EXPECT_EQ(Record(host, seen[4].id)->password, "pw");
    // The headers are left out, so there is no session at all; two lines below a session is sent
    // but unknown. Both have to give 401, for the single room and for the list.
    EXPECT_EQ(Get(kHub, "/hub/free/room/" + seen[4].id).status, 401);  // no session
    EXPECT_EQ(Get(kHub, "/hub/free/room/nope", other.Bearer()).status, 404);
    EXPECT_EQ(Get(kHub, "/hub/free/room", {{"Authorization", "Bearer wrong"}}).status, 401);

    // bad fixtures are refused; a change applies to the record
    for (const char* body : {R"({"limit":9})", R"({"limit":1,"clients":[{"userId":1},{"userId":2}]})",
                             R"({"clients":[{"userId":5},{"userId":5}]})", "[]"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Post(kHub, "/dev/rooms", body).status, 400);
    }
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + open.id, R"({"bannedUserId":[)" + other.Id() + "]}").status, 200);
    EXPECT_EQ(Record(other, open.id)->bannedUserId, std::vector<int64_t>{other.id});
    EXPECT_EQ(Post(kHub, "/dev/rooms/none", "{}").status, 404);
    auto all = Get(kHub, "/dev/rooms");
    json::Value view;
    ASSERT_TRUE(json::Parse(all.body, view));
    // Still the six rooms made above: the refused fixtures left nothing behind, and the change
    // altered a room without adding one.
    EXPECT_EQ(view["rooms"].size(), 6u);
}

// ---- the room socket ----------------------------------------------------------------------

TEST_F(RoomsTest, TheUpgradeIsRefusedWithTheStatusOfTheFirstFailedCheck) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    const std::string seat = R"({"userId":9001,"userNickname":"Made"})";
    // The password has an ampersand, a space and a Hangul syllable, so it arrives whole only when
    // it is encoded on one side and decoded on the other. A bare "&" would end the query value
    // after "p", and "p" alone is tried below and refused.
    auto locked = Fixture(R"({"password":"p&w 한","clients":[)" + seat + "]}");
    auto banned = Fixture(R"({"bannedUserId":[)" + bob.Id() + R"(],"clients":[)" + seat + "]}");
    auto full = Fixture(R"({"limit":2,"clients":[)" + seat + R"(,{"userId":9002}]})");
    auto running = Fixture(R"({"gameStatus":"GAME_VOTE","isObserved":false,"clients":[)" + seat + "]}");
    // The same as the room before except for isObserved. Bob is refused there and admitted here,
    // so the running round alone does not keep him out; it depends on whether the room takes
    // observers.
    auto watched = Fixture(R"({"gameStatus":"GAME_VOTE","isObserved":true,"clients":[)" + seat + "]}");
    auto bounded = Fixture(R"({"optionMinLP":100,"optionMaxLP":500,"clients":[)" + seat + "]}");
    auto talk = Fixture(R"({"optionJustChat":true,"presentQty":10001,"clients":[)" + seat + "]}");
    auto plainTalk = Fixture(R"({"optionJustChat":true,"optionMinLP":1000,"clients":[)" + seat + "]}");
    const std::string right = "&password=" + net::UrlEncode("p&w 한");

    // The first 404 is a room id that no room has, the second the status expected for it.
    EXPECT_EQ(EnterStatus(bob, "404"), 404);
    {
        // another player's session
        Member m;
        // Connects by hand because Enter takes the id and the session from the same player. Here
        // Bob's id comes with Alice's session, and the 403 stands before the password check, since
        // the password given is right.
        m.ws.Connect(server->SocketBaseUrl() + ":8080/hub/free/room/" + locked.id + "/ws?userId=" + bob.Id() + right,
                     alice.Bearer());
        engine.RunUntil([&] { return m.ws.State() != net::SocketState::Connecting; }, 5);
        EXPECT_EQ(m.refusedWith, 403);
    }
    EXPECT_EQ(EnterStatus(bob, locked.id), 401);
    EXPECT_EQ(EnterStatus(bob, locked.id, "&password=p"), 401);
    EXPECT_EQ(EnterStatus(bob, banned.id), 406);
    EXPECT_EQ(EnterStatus(bob, full.id), 406);
    EXPECT_EQ(EnterStatus(bob, running.id), 406);
    EXPECT_EQ(EnterStatus(bob, watched.id), 101);
    EXPECT_EQ(EnterStatus(bob, talk.id), 406);
    EXPECT_EQ(EnterStatus(bob, plainTalk.id), 101);  // bounds do not hold in talk-only rooms
    struct Lp {
        int lp;
        long status;
    };
    // Both bounds belong to the allowed range: with 100 to 500, the values 100 and 500 get in,
    // while 99 and 501 do not.
    for (Lp c : {Lp{99, 406}, Lp{100, 101}, Lp{500, 101}, Lp{501, 406}}) {
        SCOPED_TRACE(c.lp);
        SetAccount(bob, R"("Lpoints":)" + std::to_string(c.lp));
        EXPECT_EQ(EnterStatus(bob, bounded.id), c.status);
    }
    // This room sets no LP bounds of its own and the password is right, so 19 is refused by a
    // floor that holds for rooms in general.
    SetAccount(bob, R"("Lpoints":19)");
    EXPECT_EQ(EnterStatus(bob, locked.id, right), 406);  // below the floor
    // LP goes back to 100 in the same call, so that the refusal that follows can only come from
    // the status.
    SetAccount(bob, R"("Lpoints":100,"Status":9)");
    EXPECT_EQ(EnterStatus(bob, locked.id, right), 406);
    SetAccount(bob, R"("Status":0)");

    // admitted with the right password; a second socket of his is refused
    Member in;
    ASSERT_TRUE(Enter(in, bob, locked.id, right));
    ASSERT_TRUE(Receive(in, 1));
    // Bob is now inside the locked room. Another room that admitted him earlier in this test
    // refuses him, and so does a second socket to the room he is in.
    EXPECT_EQ(EnterStatus(bob, watched.id), 406);
    EXPECT_EQ(EnterStatus(bob, locked.id, right), 406);
}

TEST_F(RoomsTest, JoinsAndLeavesAreToldToTheMembersAndTheHostMovesOnWhenHeLeaves) {
    Player alice = NewPlayer("Alice", 120);
    Player bob = NewPlayer("Bobby", 80);
    Player carol = NewPlayer("Carol");
    // the creator's own first entry is not held to the bounds he set
    RoomDataElement made = Create(alice, R"("password":"pw","optionMinLP":200,"optionMaxLP":300)");
    ASSERT_FALSE(made.id.empty());
    Member a, b;
    ASSERT_TRUE(Enter(a, alice, made.id, "&password=pw"));
    ASSERT_TRUE(Receive(a, 1));
    // Bob has 80 LP and would fail the bounds of 200 to 300 that Alice was excused from, so they
    // are opened before he comes. Alice herself stays in the room.
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + made.id, R"({"optionMinLP":0,"optionMaxLP":9999999})").status, 200);
    ASSERT_TRUE(Enter(b, bob, made.id, "&password=pw"));
    ASSERT_TRUE(Receive(a, 2));
    ASSERT_TRUE(Receive(b, 1));

    json::Value join;
    ASSERT_TRUE(json::Parse(a.received[1], join));
    EXPECT_EQ(join["code"], "JOIN");
    EXPECT_EQ(join["senderId"], bob.id);
    // The joining player gets the very same text as those already there, with the complete member
    // list, so he needs no separate message to learn who is in the room.
    EXPECT_EQ(a.received[1], b.received[0]);
    std::vector<MurvaleCommon::Client> clients;
    ASSERT_TRUE(json::FromValue(json::Mode::Full, join["payload"]["clients"], clients).ok);
    ASSERT_EQ(clients.size(), 2u);
    // names and LP are the accounts', never the query's
    EXPECT_EQ(clients[0].userNickname, "Alice");
    EXPECT_EQ(clients[0].lp, 120);
    EXPECT_TRUE(clients[0].isMaster);
    EXPECT_EQ(clients[1].userNickname, "Bobby");
    EXPECT_EQ(clients[1].lp, 80);
    EXPECT_EQ(clients[1].index, 1);
    EXPECT_FALSE(clients[1].isMaster);
    EXPECT_TRUE(clients[1].isConnected);
    EXPECT_TRUE(clients[1].isPlayer);
    EXPECT_FALSE(clients[1].isReady);

    // a lobby player sees two members; a server-only code from a member goes nowhere
    auto listed = List(carol);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].clients.size(), 2u);
    EXPECT_EQ(listed[0].password, "*");
    // Nothing is checked here at once. If the server relayed this, Alice would have a LEAVE_MASTER
    // between Bob's join and his DISCONNECT, and the list of her codes further down would show it.
    ASSERT_TRUE(b.ws.Send(R"({"code":"LEAVE_MASTER","payload":{"lastMasterId":1,"newMasterId":2},"senderId":1})"));

    // Bob leaves: Alice is told; Bob comes back on the seat that is free
    b.ws.Close();
    ASSERT_TRUE(Receive(a, 3));
    json::Value left;
    ASSERT_TRUE(json::Parse(a.received[2], left));
    EXPECT_EQ(left["code"], "DISCONNECT");
    EXPECT_EQ(left["senderId"], bob.id);
    EXPECT_EQ(left["payload"]["clients"].size(), 1u);
    Member b2;
    ASSERT_TRUE(Enter(b2, bob, made.id, "&password=pw"));
    ASSERT_TRUE(Receive(a, 4));
    EXPECT_EQ(a.Codes(), (std::vector<std::string>{"JOIN", "JOIN", "DISCONNECT", "JOIN"}));

    // the host leaves: Bob hears the leave, then that he hosts
    a.ws.Close();
    ASSERT_TRUE(Receive(b2, 3));
    // The order is part of what is tested: the leave comes first, with the shortened member list,
    // and only then the new host.
    EXPECT_EQ(b2.Codes(), (std::vector<std::string>{"JOIN", "DISCONNECT", "LEAVE_MASTER"}));
    json::Value change;
    ASSERT_TRUE(json::Parse(b2.received[2], change));
    EXPECT_EQ(change["payload"]["lastMasterId"], alice.id);
    EXPECT_EQ(change["payload"]["newMasterId"], bob.id);
    // Sender 0 stands for the server itself; a message caused by a player carries that player's
    // id, as the JOIN and the DISCONNECT above do.
    EXPECT_EQ(change["senderId"], 0);
    auto record = Record(bob, made.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->masterId, bob.id);
    EXPECT_EQ(record->masterNickname, "Bobby");
    EXPECT_EQ(record->password, "pw");  // now his to read
    ASSERT_EQ(record->clients.size(), 1u);
    EXPECT_TRUE(record->clients[0].isMaster);

    // the last one out deletes the room
    b2.ws.Close();
    // Has to come before the checks below: closing the socket only starts the leave, and until the
    // server has dealt with it the room would still be listed.
    WaitGone(bob, made.id);
    EXPECT_TRUE(List(carol).empty());
    EXPECT_FALSE(Record(carol, made.id));
}

TEST_F(RoomsTest, AKnockNeedsTheFunctionReachesTheMembersWithTheAccountsNicknameAndWaitsTenSeconds) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    RoomDataElement room = Create(alice);
    Member a;
    ASSERT_TRUE(Enter(a, alice, room.id));
    ASSERT_TRUE(Receive(a, 1));
    const std::string knock = "/hub/free/room/" + room.id + "/knock?userNickname=" + net::UrlEncode("가짜");

    EXPECT_EQ(Get(kHub, knock, bob.Bearer()).status, 403);  // no knock function
    // Item 19 given for a day is the knock function. After this the same request that was refused
    // with 403 is accepted, so nothing else was missing.
    ASSERT_EQ(Post(7005, "/dev/grant", R"({"userid":)" + bob.Id() + R"(,"itemid":19,"days":1})").status, 200);
    EXPECT_EQ(Get(kHub, knock).status, 401);  // no session
    EXPECT_EQ(Get(kHub, "/hub/free/room/77/knock?userNickname=x", bob.Bearer()).status, 404);
    EXPECT_EQ(Get(kHub, knock, bob.Bearer()).status, 200);
    ASSERT_TRUE(Receive(a, 2));
    json::Value line;
    ASSERT_TRUE(json::Parse(a.received[1], line));
    EXPECT_EQ(line["code"], "KNOCK");
    EXPECT_EQ(line["senderId"], bob.id);
    // The query carried another name; what the members see is the account's nickname.
    EXPECT_EQ(line["payload"]["userNickname"], "Bobby");
    EXPECT_EQ(line["payload"]["message"], "");

    engine::Clock::Advance(9.9);
    // 9.9 s after the last accepted knock is still too early. Another 0.1 s makes the full ten,
    // counted from that knock: the refused attempt in between did not start the wait again.
    EXPECT_EQ(Get(kHub, knock, bob.Bearer()).status, 429);
    engine::Clock::Advance(0.1);
    EXPECT_EQ(Get(kHub, knock, bob.Bearer()).status, 200);
    EXPECT_TRUE(Receive(a, 3));
}

// ---- the waiting room: seats, ready, the start, chat ----------------------------------------------

TEST_F(RoomsTest, SeatsAreTheLowestFreeNumbersAndARoomNeverHoldsMoreThanItsLimit) {
    std::string id = OpenRoom(4, R"("limit":4)");
    // The last text of the first member is the JOIN of the fourth, which lists all of them.
    auto joined = Clients(Last(sockets[0])["payload"]);
    ASSERT_EQ(joined.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(joined[i].index, i);
    Player late = NewPlayer("Late");
    EXPECT_EQ(EnterStatus(late, id), 406);  // full

    // the second seat is the one a newcomer gets; the others keep theirs
    sockets[1].ws.Close();
    WaitGone(seated[1], id);
    Member m;
    ASSERT_TRUE(Enter(m, late, id));
    auto after = Clients(Last(m)["payload"]);
    ASSERT_EQ(after.size(), 4u);
    // Looked up by user and not by position, because the newcomer may stand last in the list
    // although his seat number is 1. The others must keep 2 and 3 and not move up.
    std::map<int64_t, int32_t> seatOf;
    for (const auto& c : after) seatOf[c.userId] = c.index;
    EXPECT_EQ(seatOf[late.id], 1);
    EXPECT_EQ(seatOf[seated[2].id], 2);
    EXPECT_EQ(seatOf[seated[3].id], 3);
    // The newcomer brought the room back to four of four, so the player who left has no claim to
    // his old seat.
    EXPECT_EQ(EnterStatus(seated[1], id), 406);
}

TEST_F(RoomsTest, ReadyFlagsGoToEveryMemberWithTheSenderTheServerKnows) {
    std::string id = OpenRoom(3);
    auto before = Counts();
    // The id in the payload is false like the sender. Both have to come back as the id of the
    // player who owns the socket.
    ASSERT_TRUE(Say(sockets[1], "READY", R"({"user_id":1,"clients":null})"));
    ASSERT_TRUE(AllReceive(before, 1));
    json::Value ready = Last(sockets[2]);
    EXPECT_EQ(ready["code"], "READY");
    EXPECT_EQ(ready["senderId"], seated[1].id);
    EXPECT_EQ(ready["payload"]["user_id"], seated[1].id);
    EXPECT_EQ(Last(sockets[1]), ready);  // the sender hears it too
    auto clients = Clients(ready["payload"]);
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_FALSE(clients[0].isReady);
    EXPECT_TRUE(clients[1].isReady);
    EXPECT_FALSE(clients[2].isReady);
    EXPECT_TRUE(Record(seated[0], id)->clients[1].isReady);

    ASSERT_TRUE(Say(sockets[1], "UNREADY", R"({"user_id":1,"clients":null})"));
    // `before` is still the snapshot from before READY, hence 2 for the second message.
    ASSERT_TRUE(AllReceive(before, 2));
    EXPECT_EQ(Last(sockets[0])["code"], "UNREADY");
    EXPECT_FALSE(Clients(Last(sockets[0])["payload"])[1].isReady);
    EXPECT_FALSE(Record(seated[0], id)->clients[1].isReady);

    // nobody readies while a kick vote runs: the host's refused start, sent
    // next, is the next thing he hears, and it shows him still not ready
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"roomStatus":"KICKING"})").status, 200);
    before = Counts();
    // READY is sent first and must have no effect. The start after it is refused, and the refusal
    // shows the host the current flags; had READY worked, he would hear two texts and see himself
    // ready.
    ASSERT_TRUE(Say(sockets[0], "READY", "{}"));
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    ASSERT_TRUE(Receive(sockets[0], before[0] + 1));
    json::Value answer = Last(sockets[0]);
    EXPECT_EQ(answer["code"], "READY");
    EXPECT_EQ(answer["senderId"], 0);
    EXPECT_FALSE(Clients(answer["payload"])[0].isReady);
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"roomStatus":""})").status, 200);
    ASSERT_TRUE(Say(sockets[0], "CHAT", R"({"code2":"CHAT","msg":"mark"})"));
    // The host met this count already with his refusal. For the other two it means one text since
    // the snapshot, and the checks below make sure that it is the chat line and that neither of
    // them heard of the refused start.
    ASSERT_TRUE(AllReceive(before, 1));
    EXPECT_EQ(Message(sockets[1], before[1])["code"], "CHAT");
    EXPECT_EQ(Message(sockets[2], before[2])["code"], "CHAT");
}

TEST_F(RoomsTest, AStartIsCheckedAndARefusedOneShowsTheHostTheFlagsAgain) {
    auto round = std::make_shared<RoundStandIn>(game->HubRooms().Channel());
    game->HubRooms().SetRounds(round);
    std::string id = OpenRoom(4);
    // Sends and waits until each member has heard it, so the flags are settled before the next
    // step. An ASSERT in a lambda leaves only the lambda; the test itself goes on.
    auto say = [&](std::size_t who, const std::string& code, const std::string& payload = "{}") {
        auto before = Counts();
        ASSERT_TRUE(Say(sockets[who], code, payload));
        ASSERT_TRUE(AllReceive(before, 1));
    };
    for (std::size_t i = 0; i < 4; ++i) say(i, "READY");

    struct Refused {
        const char* what;
        std::size_t sender;
        std::string change, undo;  // of the record, through the development control
        std::size_t unready = 9;   // a member who takes his ready back first
    };
    // Each row breaks one condition of a start that would otherwise be accepted. `change` is made
    // and `undo` takes it back within the same row, so each row begins with four ready members and
    // no round. Spy mode is refused here with four and accepted with five in the next test.
    const Refused refused[] = {
        {"not the host", 1, "", ""},
        {"one member not ready", 0, "", "", 3},
        {"a kick vote runs", 0, R"({"roomStatus":"KICKING"})", R"({"roomStatus":""})"},
        {"a round runs", 0, R"({"gameStatus":"GAME_TALK"})", R"({"gameStatus":"GAME_NONE"})"},
        {"spy mode with four", 0, R"({"gameMode":2})", R"({"gameMode":1})"},
        {"a talk-only room", 0, R"({"optionJustChat":true})", R"({"optionJustChat":false})"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        if (r.unready < 4) say(r.unready, "UNREADY");
        if (!r.change.empty()) {
            ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, r.change).status, 200);
        }
        // Taken after the member has given up his ready, so that the UNREADY is not counted among
        // the texts that follow.
        auto before = Counts();
        ASSERT_TRUE(Say(sockets[r.sender], "GAME_START", R"({"userId":1})"));
        // A member who is not the host gets no answer at all. That row is covered by the chat line
        // below being the next thing heard.
        if (r.sender == 0) {
            // only the host hears of it: a ready list from nobody, everyone's flags as they are
            ASSERT_TRUE(Receive(sockets[0], before[0] + 1));
            json::Value answer = Last(sockets[0]);
            EXPECT_EQ(answer["code"], "READY");
            EXPECT_EQ(answer["senderId"], 0);
            EXPECT_EQ(answer["payload"]["user_id"], 0);
            auto clients = Clients(answer["payload"]);
            ASSERT_EQ(clients.size(), 4u);
            // Everyone is ready except the one named by the row. With the default of 9 no index
            // matches, so all four have to be ready: a refused start does not clear the flags.
            for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(clients[i].isReady, i != r.unready) << i;
        }
        // The record is put back before anyone readies again, because READY is ignored while a
        // kick vote or a round is on.
        if (!r.undo.empty()) {
            ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, r.undo).status, 200);
        }
        if (r.unready < 4) say(r.unready, "READY");
        // the sender's next line is the next thing anyone else hears
        ASSERT_TRUE(Say(sockets[r.sender], "CHAT", R"({"code2":"CHAT","msg":"mark"})"));
        // In the row with the unready member, his new READY comes before the chat line, which
        // makes two texts; in the other rows the chat line is the only one the other members get.
        ASSERT_TRUE(AllReceive(before, r.unready < 4 ? 2 : 1));
        for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(Last(sockets[i])["code"], "CHAT") << i;
        // A start that fails the checks must be stopped by the rooms themselves, without asking
        // the round engine.
        EXPECT_TRUE(round->Copy(round->starts).empty());
        EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_NONE");
    }

    // two members, both ready, are too few
    auto before = Counts();
    for (std::size_t i : {3, 2}) sockets[i].ws.Close();
    // Waits for both DISCONNECT messages, so that the start is judged with two members and not
    // with three or four.
    ASSERT_TRUE(Receive(sockets[0], before[0] + 2));  // both leaves heard
    before = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    ASSERT_TRUE(Receive(sockets[0], before[0] + 1));
    EXPECT_EQ(Last(sockets[0])["code"], "READY");
    EXPECT_EQ(Clients(Last(sockets[0])["payload"]).size(), 2u);
    EXPECT_TRUE(round->Copy(round->starts).empty());
}

TEST_F(RoomsTest, AnAcceptedStartGoesToTheRoundWhichThenHasTheRoomsRoundMessages) {
    std::string id = OpenRoom(5, R"("gameMode":2)");
    for (std::size_t i = 0; i < 5; ++i) {
        auto before = Counts();
        ASSERT_TRUE(Say(sockets[i], "READY", "{}"));
        ASSERT_TRUE(AllReceive(before, 1));
    }
    auto start = [&] { return Say(sockets[0], "GAME_START", R"({"userId":1})"); };
    auto mark = [&](std::size_t who) { return Say(sockets[who], "CHAT", R"({"code2":"CHAT","msg":"mark"})"); };

    // without a round engine an accepted start changes nothing
    game->HubRooms().SetRounds(nullptr);
    auto before = Counts();
    ASSERT_TRUE(start());
    // Without an engine not even the host is answered, so his own chat line, sent on the same
    // socket right after the start, has to be the next thing he hears.
    ASSERT_TRUE(mark(0));
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets) EXPECT_EQ(Last(m)["code"], "CHAT");
    EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_NONE");

    // an engine that cannot start: the room is as it was, the host told so
    auto round = std::make_shared<RoundStandIn>(game->HubRooms().Channel());
    round->accept = false;
    game->HubRooms().SetRounds(round);
    before = Counts();
    ASSERT_TRUE(start());
    ASSERT_TRUE(Receive(sockets[0], before[0] + 1));
    EXPECT_EQ(Last(sockets[0])["code"], "READY");
    EXPECT_EQ(Last(sockets[0])["senderId"], 0);
    // The engine was asked this time. It said no, and everything the start had changed must be
    // undone: status, round number and the ready flags.
    ASSERT_EQ(round->Copy(round->starts).size(), 1u);
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->gameStatus, "GAME_NONE");
    EXPECT_EQ(record->gameSequence, 0);
    EXPECT_TRUE(std::all_of(record->clients.begin(), record->clients.end(), [](const auto& c) { return c.isReady; }));

    // accepted: five in spy mode; the round gets the room as started and speaks to it
    {
        // The engine is installed by now and may be read on the server thread, so the flag is
        // changed under the lock.
        std::lock_guard lock(round->mutex);
        round->accept = true;
    }
    before = Counts();
    ASSERT_TRUE(start());
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets) EXPECT_EQ(Last(m)["code"], "PHASE_START");
    auto starts = round->Copy(round->starts);
    // Two, because the refused attempt was recorded as well; the accepted one is the second.
    ASSERT_EQ(starts.size(), 2u);
    const RoomDataElement& started = starts[1];
    EXPECT_EQ(started.id, id);
    // The engine is handed the room already in its new state: explaining, round number 1, all five
    // marked as players and their ready flags cleared.
    EXPECT_EQ(started.gameStatus, "GAME_EXPLAIN");
    EXPECT_EQ(started.gameSequence, 1);
    ASSERT_EQ(started.clients.size(), 5u);
    for (const auto& c : started.clients) {
        EXPECT_TRUE(c.isPlayer);
        EXPECT_FALSE(c.isReady);
    }
    EXPECT_EQ(Record(seated[1], id)->gameStatus, "GAME_EXPLAIN");

    // round codes go to the round with the socket's sender and are not relayed;
    // the room's own ready and start are over until the round ends
    auto atStart = Counts();
    ASSERT_TRUE(Say(sockets[2], "READY", "{}"));
    ASSERT_TRUE(Say(sockets[2], "EXPLAIN", R"("a red fruit")"));
    // Waits for the first line before the second is sent. They come from different sockets,
    // between which no order is promised, and the checks below expect EXPLAIN at index 0.
    ASSERT_TRUE(engine.RunUntil([&] { return round->Copy(round->said).size() == 1; }, 5));
    ASSERT_TRUE(Say(sockets[3], "VOTE", R"({"userId":1,"voteUserId":7})"));
    ASSERT_TRUE(engine.RunUntil([&] { return round->Copy(round->said).size() == 2; }, 5));
    auto said = round->Copy(round->said);
    EXPECT_EQ(said[0].room, id);
    EXPECT_EQ(said[0].sender, seated[2].id);
    EXPECT_EQ(said[0].code, "EXPLAIN");
    // The payload reaches the engine as JSON text, so a string still has its quotes and an object
    // keeps the false userId the client wrote. The engine has to rely on `sender` for who it was.
    EXPECT_EQ(said[0].payload, R"("a red fruit")");
    EXPECT_EQ(said[1].sender, seated[3].id);
    EXPECT_EQ(said[1].payload, R"({"userId":1,"voteUserId":7})");

    // the round's answer to one member goes to him alone
    before = Counts();
    ASSERT_TRUE(Say(sockets[4], "GET_GAME_INFO", R"("")"));
    ASSERT_TRUE(Receive(sockets[4], before[4] + 1));
    json::Value info = Last(sockets[4]);
    EXPECT_EQ(info["code"], "GET_GAME_INFO");
    EXPECT_EQ(info["senderId"], 0);
    EXPECT_EQ(info["payload"]["spyId"], 6);
    // SendAll answers how many members it reached. The TICK also serves as a mark: whatever the
    // others should not have heard would stand before it.
    EXPECT_EQ(round->channel.SendAll(id, R"({"code":"TICK","payload":{},"senderId":0})"), 5);
    ASSERT_TRUE(AllReceive(before, 1));
    ASSERT_TRUE(Receive(sockets[4], before[4] + 2));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Last(sockets[i])["code"], "TICK") << i;
        auto codes = sockets[i].Codes();
        std::vector<std::string> since(codes.begin() + static_cast<std::ptrdiff_t>(atStart[i]), codes.end());
        // Counted since the accepted start, so this covers the READY, EXPLAIN and VOTE sent during
        // the round too: none of them was relayed. Only the member who asked has one text more.
        EXPECT_EQ(since, i == 4 ? (std::vector<std::string>{"GET_GAME_INFO", "TICK"}) : std::vector<std::string>{"TICK"});
    }

    // a member leaving is told to the round after the room's own messages
    before = Counts();
    sockets[0].ws.Close();
    ASSERT_TRUE(engine.RunUntil([&] { return round->Copy(round->left).size() == 1; }, 5));
    // The host who left, and 4 members remaining of 5.
    EXPECT_EQ(round->Copy(round->left)[0], (std::pair<int64_t, std::size_t>{seated[0].id, 4}));
    ASSERT_TRUE(Receive(sockets[1], before[1] + 2));
    EXPECT_EQ(Message(sockets[1], before[1])["code"], "DISCONNECT");
    EXPECT_EQ(Message(sockets[1], before[1] + 1)["code"], "LEAVE_MASTER");

    // the dev list shows what the round tells of itself; the round's end lets the room ready again
    auto all = Get(kHub, "/dev/rooms");
    json::Value view;
    ASSERT_TRUE(json::Parse(all.body, view));
    EXPECT_EQ(view["rooms"][0]["round"]["keyword"], "apple");
    // The channel says whether there was such a room, so an engine can tell that its room has
    // gone.
    EXPECT_TRUE(round->channel.SetGameStatus(id, "GAME_NONE"));
    EXPECT_FALSE(round->channel.SetGameStatus("nope", "GAME_NONE"));
    // The first socket is closed by now. Counts still has an entry for it, and AllReceive passes
    // over it.
    before = Counts();
    ASSERT_TRUE(Say(sockets[2], "READY", "{}"));
    ASSERT_TRUE(AllReceive(before, 1));
    EXPECT_EQ(Last(sockets[1])["code"], "READY");
    EXPECT_EQ(Last(sockets[1])["senderId"], seated[2].id);
}

TEST_F(RoomsTest, ChatIsRelayedWithTheServersSenderAndObserversTalkAmongThemselves) {
    auto round = std::make_shared<RoundStandIn>(game->HubRooms().Channel());
    game->HubRooms().SetRounds(round);
    std::string id = OpenRoom(3);
    auto before = Counts();
    // 90 letters with blanks around them and a field the chat does not know. The line is trimmed,
    // cut to 80 letters and rebuilt from code2 and msg, so "extra" does not reach the members.
    ASSERT_TRUE(Say(sockets[1], "CHAT", R"({"code2":"CHAT","msg":"  )" + std::string(90, 'x') + R"( \n","extra":1})"));
    ASSERT_TRUE(AllReceive(before, 1));
    json::Value line = Last(sockets[0]);
    EXPECT_EQ(line["code"], "CHAT");
    EXPECT_EQ(line["senderId"], seated[1].id);
    EXPECT_EQ(line["payload"], json::Value::parse(R"({"code2":"CHAT","msg":")" + std::string(80, 'x') + R"("})"));
    EXPECT_EQ(Last(sockets[1]), line);

    // lines that are no chat go nowhere: the sender's next line is the next one heard
    for (const char* payload : {R"({"code2":"CHAT","msg":"   "})", R"({"code2":"CHAT"})", R"({"msg":"hi"})", R"("hi")",
                                R"({"code2":"SUPER_KICK","msg":"1"})", R"({"code2":"WHISPER","msg":"hi"})"}) {
        SCOPED_TRACE(payload);
        before = Counts();
        // Each of these is followed by a valid line from the same socket. If the first had been
        // relayed, it would have arrived ahead of the mark and the size would be one too high.
        ASSERT_TRUE(Say(sockets[1], "CHAT", payload));
        ASSERT_TRUE(Say(sockets[1], "CHAT", R"({"code2":"CHAT","msg":"mark"})"));
        ASSERT_TRUE(AllReceive(before, 1));
        for (const auto& m : sockets) EXPECT_EQ(Message(m, m.received.size() - 1)["payload"]["msg"], "mark");
        EXPECT_EQ(sockets[0].received.size(), before[0] + 1);
    }

    // a round: no chat while explaining; in the talk an observer's line reaches observers only
    for (std::size_t i = 0; i < 3; ++i) {
        before = Counts();
        ASSERT_TRUE(Say(sockets[i], "READY", "{}"));
        ASSERT_TRUE(AllReceive(before, 1));
    }
    before = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    ASSERT_TRUE(AllReceive(before, 1));
    ASSERT_EQ(Last(sockets[2])["code"], "PHASE_START");
    Player watcher = NewPlayer("Watcher");
    sockets.emplace_back();
    // Entering while a round runs is allowed because the room takes observers. The newcomer gets
    // the next seat but is not a player.
    ASSERT_TRUE(Enter(sockets[3], watcher, id));
    auto joined = Clients(Last(sockets[3])["payload"]);
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_FALSE(joined[3].isPlayer);
    EXPECT_EQ(joined[3].index, 3);
    // Two texts each since the snapshot: PHASE_START and the watcher's JOIN. AllReceive cannot be
    // used, since `before` has three entries and there are now four sockets.
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(Receive(sockets[i], before[i] + 2));

    // each one's answered question shows his line before it was dealt with
    before = Counts();
    // Member 1 is a player, member 3 the observer; neither may chat while explaining. The question
    // after the line is answered to the sender alone, so it works as a mark even when chat is
    // closed.
    for (std::size_t i : {1, 3}) {
        ASSERT_TRUE(Say(sockets[i], "CHAT", R"({"code2":"CHAT","msg":"while explaining"})"));
        ASSERT_TRUE(Say(sockets[i], "GET_GAME_INFO", R"("")"));
        ASSERT_TRUE(Receive(sockets[i], before[i] + 1));
    }
    ASSERT_TRUE(round->channel.SetGameStatus(id, "GAME_TALK"));
    ASSERT_TRUE(Say(sockets[3], "CHAT", R"({"code2":"CHAT","msg":"watching"})"));
    ASSERT_TRUE(Say(sockets[3], "GET_GAME_INFO", R"("")"));
    // Three texts for the observer: the first answer, his own line, and the second answer. Once
    // that one is there, his line has been dealt with and the player may speak.
    ASSERT_TRUE(Receive(sockets[3], before[3] + 3));
    ASSERT_TRUE(Say(sockets[1], "CHAT", R"({"code2":"CHAT","msg":"talking"})"));
    ASSERT_TRUE(Receive(sockets[3], before[3] + 4));
    // The player who asked a question has its answer as well as the talk line, hence 2 for him and
    // 1 for the other two.
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(Receive(sockets[i], before[i] + (i == 1 ? 2 : 1)));
    // Lists what one member heard since the snapshot as "CODE:message". A payload without a msg,
    // such as the round's facts, leaves the part after the colon empty.
    auto heard = [&](std::size_t who) {
        std::vector<std::string> out;
        for (std::size_t i = before[who]; i < sockets[who].received.size(); ++i) {
            json::Value v = Message(sockets[who], i);
            std::string msg = v["payload"].is_object() ? v["payload"].value("msg", std::string()) : "";
            out.push_back(v["code"].get<std::string>() + ":" + msg);
        }
        return out;
    };
    using Lines = std::vector<std::string>;
    // Players hear the player but not the observer; the observer hears both. "while explaining" is
    // missing from all four lists.
    EXPECT_EQ(heard(0), (Lines{"CHAT:talking"}));
    EXPECT_EQ(heard(1), (Lines{"GET_GAME_INFO:", "CHAT:talking"}));
    EXPECT_EQ(heard(2), (Lines{"CHAT:talking"}));
    EXPECT_EQ(heard(3), (Lines{"GET_GAME_INFO:", "CHAT:watching", "GET_GAME_INFO:", "CHAT:talking"}));
}

TEST_F(RoomsTest, OnlyMembersCodesAreTakenAndBrokenTextsAreDropped) {
    auto round = std::make_shared<RoundStandIn>(game->HubRooms().Channel());
    game->HubRooms().SetRounds(round);
    std::string id = OpenRoom(2);
    const std::string forged[] = {
        // the server's own codes, which receivers would take for ours
        R"({"code":"PHASE_START","payload":{"liarId":1},"senderId":0})",
        R"({"code":"TICK","payload":{"name":"talk","sec":1,"userId":0},"senderId":0})",
        R"({"code":"JOIN","payload":{"clients":[]},"senderId":5})",
        R"({"code":"DISCONNECT","payload":{"clients":[]},"senderId":5})",
        R"({"code":"LEAVE_MASTER","payload":{"lastMasterId":1,"newMasterId":2},"senderId":0})",
        R"({"code":"GAME_CANCEL","payload":{"reason":1},"senderId":0})",
        R"({"code":"KNOCK","payload":{"message":"","userNickname":"x"},"senderId":0})",
        R"({"code":"SERVER_FORCE_OUT_END","payload":{"forceOutUserId":1,"kicked":true},"senderId":0})",
        R"({"code":"SERVER_VOTE_END","payload":{},"senderId":0})",
        R"({"code":"GAME_RESET","payload":"","senderId":0})",
        R"({"code":"HELLO","payload":"","senderId":0})",
        // no round runs: the round's codes and questions go nowhere either
        R"({"code":"EXPLAIN","payload":"hint","senderId":0})",
        R"({"code":"LIAR_SELECT","payload":{"userId":1,"selectedWord":"x"},"senderId":0})",
        R"({"code":"GET_GAME_INFO","payload":"","senderId":0})",
        // not envelopes
        "not json", "[]", R"({"code":5})", R"({"payload":{}})", R"({"code":"READY")",
    };
    auto before = Counts();
    // Sent directly and not through Say, because the texts bring their own sender and some are not
    // even valid JSON. The socket has to survive the broken ones, or the mark after them would not
    // arrive.
    for (const auto& text : forged) ASSERT_TRUE(sockets[1].ws.Send(text)) << text;
    ASSERT_TRUE(Say(sockets[1], "CHAT", R"({"code2":"CHAT","msg":"mark"})"));
    ASSERT_TRUE(AllReceive(before, 1));
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        EXPECT_EQ(sockets[i].received.size(), before[i] + 1) << i;
        EXPECT_EQ(Last(sockets[i])["payload"]["msg"], "mark") << i;
    }
    // The engine is installed but no round is running, so the codes that belong to a round are
    // dropped before they reach it.
    EXPECT_TRUE(round->Copy(round->said).empty());
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->masterId, seated[0].id);
    EXPECT_EQ(record->clients.size(), 2u);
}

TEST_F(RoomsTest, TheDevelopmentControlsPushAnyMessageAndChangeTheRecord) {
    std::string id = OpenRoom(2);
    const std::string update = R"({"code":"UPDATE_ROOM","payload":"","senderId":0})";
    auto before = Counts();
    auto pushed = Post(kHub, "/dev/rooms/" + id + "/push", update);
    EXPECT_EQ(pushed.status, 200);
    EXPECT_EQ(pushed.body, R"({"reached":2})");
    ASSERT_TRUE(AllReceive(before, 1));
    // The text arrives byte for byte as it was posted; this control does not rebuild it the way a
    // member's message is rebuilt.
    for (const auto& m : sockets) EXPECT_EQ(m.received.back(), update);
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + id + "/push", "[]").status, 400);
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + id + "/push", R"({"payload":""})").status, 400);
    EXPECT_EQ(Post(kHub, "/dev/rooms/none/push", update).status, 404);

    // a change keeps the members the sockets made
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"gameMode":3,"clients":[]})").status, 200);
    auto record = Record(seated[0], id);
    // The mode from the same body is applied while its empty member list is passed over. Dropping
    // the list would part the record from the open sockets.
    EXPECT_EQ(record->gameMode, 3);
    EXPECT_EQ(record->clients.size(), 2u);
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"limit":1})").status, 400);
}

// ---- the lobby chat's charges and history ----------------------------------------------------

TEST_F(RoomsTest, AChannelLineIsPaidWithAMegaphoneOrARubyAndItsHistoryKept) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    const std::string megaphone = R"({"qty":1,"userid":)" + alice.Id() + R"(,"itemid":22,"value":0})";
    EXPECT_EQ(Post(7006, "/user/itemuse", megaphone, alice.Bearer()).status, 400);  // none owned
    ASSERT_EQ(Post(7005, "/dev/grant", R"({"userid":)" + alice.Id() + R"(,"itemid":22,"qty":1})").status, 200);
    // Bob's session with Alice's id is refused before anything is taken: the one megaphone she has
    // is still there for the next call.
    EXPECT_EQ(Post(7006, "/user/itemuse", megaphone, bob.Bearer()).status, 401);  // not his
    EXPECT_EQ(Post(7006, "/user/itemuse", megaphone, alice.Bearer()).status, 200);
    EXPECT_EQ(Post(7006, "/user/itemuse", megaphone, alice.Bearer()).status, 400);  // used up
    EXPECT_EQ(Get(7006, "/user/item/" + alice.Id(), alice.Bearer()).body.find("\"Qty\":1"), std::string::npos);

    // the ruby charge: one ruby a line, refused at none
    const std::string ruby = R"({"qty":0,"userid":0,"itemid":0,"value":-1})";
    SetAccount(alice, R"("Rubies":1)");
    EXPECT_EQ(Post(7004, "/user/goods/" + alice.Id() + "/2", ruby, alice.Bearer()).status, 200);
    EXPECT_EQ(Post(7004, "/user/goods/" + alice.Id() + "/2", ruby, alice.Bearer()).status, 400);

    // the history keeps the line as the channel carries it
    const std::string history = "/setchannelchathistory";
    EXPECT_EQ(Post(7005, history, R"({"userid":)" + alice.Id() + R"(,"message":"hi"})", bob.Bearer()).status, 401);
    EXPECT_EQ(Post(7005, history, R"({"userid":)" + alice.Id() + "}", alice.Bearer()).status, 400);
    EXPECT_EQ(Post(7005, history,
                   R"({"userid":)" + alice.Id() + R"(,"message":"  )" + std::string(90, 'y') + R"(\n"})",
                   alice.Bearer())
                  .status,
              200);
    // The refused requests came first. The accepted line is the first one in the file, so the
    // others wrote nothing.
    std::ifstream file(dataDir / "channelchat.log");
    std::string first;
    ASSERT_TRUE(std::getline(file, first));
    json::Value entry;
    ASSERT_TRUE(json::Parse(first, entry));
    EXPECT_EQ(entry["userid"], alice.id);
    // 90 letters with blanks and a line break around them are kept as 80, just as the room chat
    // cuts its lines.
    EXPECT_EQ(entry["message"], std::string(80, 'y'));
}

// ---- whole rounds ------------------------------------------------------------------------

// Rounds over the room sockets with the server's own round engine; its timers
// run on the game clock, which the tests move.
class RoundRoomsTest : public RoomsTest {
protected:
    // Moves the game clock; the round's ticker catches up on its own thread.
    void Pass(double seconds) { engine::Clock::Advance(seconds); }
    // Every open socket has heard `code` since `marks`; its message from the first socket.
    json::Value AllHear(const std::vector<std::size_t>& marks, const std::string& code) {
        // Searches from a given position, so that an earlier message with the same code, such as
        // the last turn's SERVER_EXPLAIN, does not count.
        auto heard = [&](const Member& m, std::size_t from) {
            for (std::size_t i = from; i < m.received.size(); ++i)
                if (json::PeekString(m.received[i], "code") == code) return true;
            return false;
        };
        bool all = engine.RunUntil([&] {
            // A socket added after the marks were taken has no entry and is searched from its
            // first text. Closed sockets are left out.
            for (std::size_t i = 0; i < sockets.size(); ++i)
                if (sockets[i].ws.IsOpen() && !heard(sockets[i], i < marks.size() ? marks[i] : 0)) return false;
            return true;
        }, 5);
        EXPECT_TRUE(all) << code << " did not reach everyone";
        // Gives the first match on the first socket, also when several followed. `marks` must not
        // be empty, and a test that closes the first socket gets a null value from here.
        for (std::size_t i = marks[0]; i < sockets[0].received.size(); ++i)
            if (json::PeekString(sockets[0].received[i], "code") == code) return Message(sockets[0], i);
        return {};
    }
    std::vector<std::string> CodesSince(const Member& m, std::size_t from, bool ticks = false) const {
        std::vector<std::string> out;
        auto codes = m.Codes();
        // How many ticks arrive depends on how the ticker's thread happens to run, so they are
        // left out when whole sequences are compared. With `ticks` true they count, which is how a
        // test shows that the ticker has stopped.
        for (std::size_t i = from; i < codes.size(); ++i)
            if (ticks || codes[i] != "TICK") out.push_back(codes[i]);
        return out;
    }
    void ReadyAll() {
        // One at a time, each heard by everyone before the next, so that no READY is still on its
        // way when the caller takes new marks.
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            auto before = Counts();
            ASSERT_TRUE(Say(sockets[i], "READY", "{}"));
            ASSERT_TRUE(AllReceive(before, 1));
        }
    }
    // Reads the account as the player himself would. -1 stands for a missing field and cannot be
    // mistaken for a balance the tests expect.
    int32_t Lp(const Player& p) {
        auto answer = Get(7004, "/user/" + p.Id(), p.Bearer());
        json::Value account;
        EXPECT_TRUE(json::Parse(answer.body, account)) << answer.body;
        return account.value("Lpoints", -1);
    }
    // Makes the JSON list of the account ids on these seats: {0, 1, 2} becomes [id0,id1,id2]. It
    // gives the speaking order for the next round.
    std::string Ids(std::initializer_list<std::size_t> seats) const {
        std::string out;
        for (std::size_t s : seats) out += (out.empty() ? "" : ",") + seated[s].Id();
        return "[" + out + "]";
    }
};

TEST_F(RoundRoomsTest, AFixedRoundPlaysOutOnEverySocketAndTheRoomPlaysAgain) {
    std::string id = OpenRoom(4);
    ReadyAll();
    // the liar is the second member; the keyword and the order are fixed too
    auto fixed = Post(kHub, "/dev/rooms/" + id + "/next",
                      R"({"liarId":)" + seated[1].Id() + R"(,"keyword":"김밥","order":)" + Ids({0, 1, 2, 3}) + "}");
    ASSERT_EQ(fixed.status, 200) << fixed.body;
    // 1 is no member of this room, so the request is refused, and the values fixed before it stay:
    // the round below still has the chosen liar and keyword. With no round running there is
    // nothing to skip, which is the 409.
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + id + "/next", R"({"liarId":1})").status, 400);
    EXPECT_EQ(Post(kHub, "/dev/rooms/nope/next", "{}").status, 404);
    EXPECT_EQ(Post(kHub, "/dev/rooms/" + id + "/skip", "").status, 409);

    auto start = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    json::Value round = AllHear(start, "PHASE_START");
    EXPECT_EQ(round["payload"]["liarId"], seated[1].id);
    EXPECT_EQ(round["payload"]["presentInfo"]["presentNm"], "김밥");
    EXPECT_EQ(round["payload"]["presentInfo"]["subjectNm"], "음식");
    EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_EXPLAIN");

    // the first turn 6 s later; the explainer's text comes back to all from him
    auto marks = Counts();
    Pass(6);
    EXPECT_EQ(AllHear(marks, "SERVER_EXPLAIN")["payload"]["userId"], seated[0].id);
    ASSERT_TRUE(Say(sockets[0], "EXPLAIN", R"("  빨갛고 둥근 것  ")"));
    json::Value explained = AllHear(marks, "EXPLAIN");
    EXPECT_EQ(explained["payload"], "빨갛고 둥근 것");
    EXPECT_EQ(explained["senderId"], seated[0].id);
    // the others' turns run out through the development control
    for (std::size_t turn = 1; turn < 4; ++turn) {
        marks = Counts();
        // an explanation is typed on the clients before it is shown 3 s
        Pass(turn == 1 ? devserver::dev::Round::TurnPause("빨갛고 둥근 것") : 3);
        // The marks are taken before the clock moves. Taken afterwards, they could already include
        // the message this waits for, because the ticker answers on its own thread.
        EXPECT_EQ(AllHear(marks, "SERVER_EXPLAIN")["payload"]["userId"], seated[turn].id);
        ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/skip", "").status, 200);
        EXPECT_EQ(AllHear(marks, "EXPLAIN_TIMEOUT")["payload"]["userId"], seated[turn].id);
    }
    marks = Counts();
    Pass(3);
    AllHear(marks, "PHASE_TALK");
    EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_TALK");
    Pass(2);
    // 80 is the room's talkSec of 20 times its four players.
    EXPECT_EQ(AllHear(marks, "TICK")["payload"], json::Value::parse(R"({"name":"talk","sec":80,"userId":0})"));

    // a fifth player enters the running round: he watches, is told the round, and cannot vote
    Player late = NewPlayer("Latecomer");
    sockets.emplace_back();
    ASSERT_TRUE(Enter(sockets[4], late, id));
    EXPECT_FALSE(Clients(Last(sockets[4])["payload"])[4].isPlayer);
    // Notes the count after his own join, so the next text on his socket has to be the answer to
    // his question.
    std::size_t asked = sockets[4].received.size();
    ASSERT_TRUE(Say(sockets[4], "GET_GAME_INFO", R"("")"));
    ASSERT_TRUE(Receive(sockets[4], asked + 1));
    json::Value info = Last(sockets[4]);
    EXPECT_EQ(info["code"], "GET_GAME_INFO");
    EXPECT_EQ(info["payload"]["liarId"], seated[1].id);
    EXPECT_EQ(info["payload"]["gameSequence"], 1);

    marks = Counts();
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/skip", "").status, 200);
    AllHear(marks, "SERVER_TALK_END");
    Pass(2.5);
    AllHear(marks, "PHASE_VOTE");
    marks = Counts();
    // The observer votes first. If his vote counted, the result below would name the first member
    // and there would be five VOTE messages instead of four.
    ASSERT_TRUE(Say(sockets[4], "VOTE", R"({"userId":1,"voteUserId":)" + seated[0].Id() + "}"));
    for (std::size_t voter : {0, 2, 3}) ASSERT_TRUE(Say(sockets[voter], "VOTE", R"({"userId":1,"voteUserId":)" + seated[1].Id() + "}"));
    ASSERT_TRUE(Say(sockets[1], "VOTE", R"({"userId":1,"voteUserId":)" + seated[2].Id() + "}"));
    json::Value result = AllHear(marks, "SERVER_VOTE_END");
    EXPECT_TRUE(result["payload"]["liarArrested"].get<bool>());
    // Three votes for the liar, one for the third member, the most votes first. Members without a
    // vote are not listed.
    EXPECT_EQ(json::Dump(result["payload"]["voteResult"]), R"([{"userId":)" + seated[1].Id() + R"(,"qty":3},{"userId":)" +
                                                              seated[2].Id() + R"(,"qty":1}])");
    for (std::size_t i = 0; i < 5; ++i) {
        auto codes = CodesSince(sockets[i], marks[i]);
        EXPECT_EQ(codes, (std::vector<std::string>{"VOTE", "VOTE", "VOTE", "VOTE", "SERVER_VOTE_END"})) << i;
        // Stops before the last text, the result. During the vote each VOTE tells that someone has
        // voted, but the id he voted for is replaced by 0.
        for (std::size_t at = marks[i]; at + 1 < sockets[i].received.size(); ++at)
            if (Message(sockets[i], at)["code"] == "VOTE") {
                EXPECT_EQ(Message(sockets[i], at)["payload"]["voteUserId"], 0);
            }
    }

    // the caught liar's first pick counts: the keyword
    marks = Counts();
    Pass(10);
    json::Value phase = AllHear(marks, "PHASE_LIAR_SELECT");
    auto presents = phase["payload"]["presents"].get<std::vector<std::string>>();
    // As many words as the room's presentQty, with the keyword among them exactly once.
    EXPECT_EQ(presents.size(), 20u);
    EXPECT_EQ(std::count(presents.begin(), presents.end(), "김밥"), 1);
    EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_LIAR_SELECT");
    ASSERT_TRUE(Say(sockets[1], "LIAR_SELECT", R"({"userId":1,"selectedWord":"김밥"})"));
    // A second, empty pick right after the right one. If it replaced the first, the liar would
    // lose and the word in the result would be empty.
    ASSERT_TRUE(Say(sockets[1], "LIAR_SELECT", R"({"userId":1,"selectedWord":""})"));
    json::Value pick = AllHear(marks, "SERVER_LIAR_SELECT_END");
    EXPECT_EQ(pick["payload"], json::Value::parse(R"({"isLiarWin":true,"selectedWord":"김밥"})"));
    // the points are in the accounts by the time the clients reload them
    EXPECT_EQ(Lp(seated[1]), 105);
    // The liar goes from 100 to 105 and each of the three others from 100 to 97. The one who only
    // watched keeps his 100.
    for (std::size_t i : {0, 2, 3}) EXPECT_EQ(Lp(seated[i]), 97) << i;
    EXPECT_EQ(Lp(late), 100);
    json::Value listed;
    ASSERT_TRUE(json::Parse(Get(kHub, "/dev/rooms").body, listed));
    const json::Value& told = listed["rooms"][0]["round"];
    EXPECT_EQ(told["outcome"], "liar's side won");
    EXPECT_EQ(told["players"][1]["lpChange"], 5);
    EXPECT_EQ(told["players"][0]["lpChange"], -3);
    // every player saw the same round
    auto seen = CodesSince(sockets[0], start[0]);
    // Compared from the start of the round and without ticks. The latecomer is left out because he
    // heard only part of it.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(CodesSince(sockets[i], start[i]), seen) << i;

    // 4 s later the room waits; the latecomer plays the next round
    Pass(4);
    // Polled because the ticker reacts to the moved clock on its own thread; the status changes a
    // little after Pass returns.
    EXPECT_TRUE(engine.RunUntil([&] { return Record(seated[0], id)->gameStatus == "GAME_NONE"; }, 5));
    auto waiting = Record(seated[0], id);
    for (const auto& c : waiting->clients) {
        EXPECT_TRUE(c.isPlayer) << c.userId;
        EXPECT_FALSE(c.isReady) << c.userId;
    }
    ReadyAll();
    start = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    json::Value second = AllHear(start, "PHASE_START");
    // Five now: the observer of the first round was made a player when it ended.
    EXPECT_EQ(second["payload"]["players"].size(), 5u);
    EXPECT_EQ(Record(seated[0], id)->gameSequence, 2);

    auto all = Get(kHub, "/dev/rooms");
    json::Value view;
    ASSERT_TRUE(json::Parse(all.body, view));
    EXPECT_EQ(view["rooms"][0]["round"]["gameSequence"], 2);
    // Nothing was fixed for this round, so the test cannot know the liar beforehand; it compares
    // what the members were told with what the development list shows.
    EXPECT_EQ(view["rooms"][0]["round"]["liarId"], second["payload"]["liarId"]);
}

TEST_F(RoundRoomsTest, TheLiarLeavingCancelsTheRoundForTheOthers) {
    std::string id = OpenRoom(4);
    ReadyAll();
    // Only the liar is fixed, because his leaving is the whole point; the keyword and the order
    // are left to the server.
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/next", R"({"liarId":)" + seated[2].Id() + "}").status, 200);
    auto marks = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    AllHear(marks, "PHASE_START");
    Pass(6);
    AllHear(marks, "SERVER_EXPLAIN");
    marks = Counts();
    sockets[2].ws.Close();
    EXPECT_EQ(AllHear(marks, "GAME_CANCEL")["payload"]["reason"], 1);
    // Exactly these two, in this order: the room tells the leave before the round reacts to it.
    // Then the status is back to waiting and nobody's LP has changed.
    for (std::size_t i : {0, 1, 3}) EXPECT_EQ(CodesSince(sockets[i], marks[i]), (std::vector<std::string>{"DISCONNECT", "GAME_CANCEL"})) << i;
    EXPECT_EQ(Record(seated[0], id)->gameStatus, "GAME_NONE");
    EXPECT_EQ(Lp(seated[0]), 100);
    // nothing of the round after its end
    marks = Counts();
    // Longer than the turns and pauses used in these tests, so a timer left over from the
    // cancelled round would have had its chance to speak before the chat mark.
    Pass(60);
    ASSERT_TRUE(Say(sockets[0], "CHAT", R"({"code2":"CHAT","msg":"mark"})"));
    AllHear(marks, "CHAT");
    // Ticks are included here, so a ticker that went on after the cancel would be noticed too.
    for (std::size_t i : {0, 1, 3}) EXPECT_EQ(CodesSince(sockets[i], marks[i], true), std::vector<std::string>{"CHAT"}) << i;
}

// ---- running a room: settings, kick vote, super host ---------------------------------------

// What the option scene's OK sends, with `changes` over it.
std::string UpdateBody(const std::string& changes = "") {
    // Unlike a creation body this one carries a subject list, which an update must have. The
    // userId is 0, since the server goes by the socket the message came from.
    json::Value body = json::Value::parse(
        R"({"limit":6,"roomName":"Room","password":"","userId":0,"isObserved":true,"isOpenObservPresentation":false,)"
        R"("talkSec":20,"presentQty":20,"subjectList":[1,2],"gameMode":1,"optionOpenBook":false,)"
        R"("optionMaxLP":9999999,"optionMinLP":0,"optionFriendlyMatch":false})");
    if (!changes.empty()) body.update(json::Value::parse("{" + changes + "}"));
    return json::Dump(body);
}

TEST_F(RoomsTest, TheHostsUpdateIsCheckedThenAppliedAtOnceAndToldToEveryMember) {
    std::string id = OpenRoom(5);
    struct Refused {
        const char* what;
        std::size_t from;
        std::string body;
    };
    // Each row is judged by Ignored, so a refused update must be silent: not even the host gets an
    // answer. Four seats are a valid number as such and are refused only because five members sit
    // in the room.
    const Refused refused[] = {
        {"from a member", 1, UpdateBody()},
        {"no subject", 0, UpdateBody(R"("subjectList":[])")},
        {"no subject list", 0, R"({"limit":6,"roomName":"Room","gameMode":1,"talkSec":20,"presentQty":20,)"
                                  R"("optionMinLP":0,"optionMaxLP":10})"},
        {"an unknown subject", 0, UpdateBody(R"("subjectList":[1,99])")},
        {"equal LP bounds", 0, UpdateBody(R"("optionMinLP":100,"optionMaxLP":100)")},
        {"fewer seats than members", 0, UpdateBody(R"("limit":4)")},
        {"9 seats", 0, UpdateBody(R"("limit":9)")},
        {"open book in fool mode", 0, UpdateBody(R"("gameMode":3,"optionOpenBook":true)")},
        {"talk 12 s", 0, UpdateBody(R"("talkSec":12)")},
        {"10 words", 0, UpdateBody(R"("presentQty":10)")},
        {"an empty name", 0, UpdateBody(R"("roomName":"")")},
        {"not an object", 0, R"("")"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(Ignored(r.from, "UPDATE_ROOM", r.body));
    }
    // nor while a round runs
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"gameStatus":"GAME_TALK"})").status, 200);
    EXPECT_TRUE(Ignored(0, "UPDATE_ROOM", UpdateBody(R"("roomName":"Later")")));
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"gameStatus":"GAME_NONE"})").status, 200);
    EXPECT_EQ(Record(seated[0], id)->name, "Room");

    auto before = Counts();
    // Changes nearly every setting in one message, each to a value different from before, so that
    // a field the server forgot to copy shows up below.
    ASSERT_TRUE(Say(sockets[0], "UPDATE_ROOM",
                    UpdateBody(R"("roomName":"가나다라마바사아자차카타파하가나다라마바사아","password":"pw","limit":7,)"
                               R"("gameMode":2,"optionOpenBook":true,"subjectList":[3,1,3],"talkSec":10,)"
                               R"("presentQty":8,"optionMinLP":30,"optionMaxLP":500,"optionFriendlyMatch":true,)"
                               R"("isObserved":false,"isOpenObservPresentation":true)")));
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets) {
        json::Value told = Last(m);
        EXPECT_EQ(told["code"], "UPDATE_ROOM");
        EXPECT_EQ(told["senderId"], seated[0].id);
        // The message carries no settings, only the news that they changed. The clients read the
        // record again, which also keeps the password from being sent to every member.
        EXPECT_EQ(told["payload"], "");
    }
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->name, "가나다라마바사아자차카타파하가나다라마바");  // 20 of 22
    EXPECT_EQ(record->password, "pw");
    EXPECT_EQ(record->limit, 7);
    EXPECT_EQ(record->gameMode, 2);
    EXPECT_TRUE(record->optionOpenBook);
    // [3,1,3] was sent. The repeated 3 is dropped and the order of first appearance stays.
    EXPECT_EQ(record->subjectList, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(record->talkSec, 10);
    EXPECT_EQ(record->presentQty, 8);
    EXPECT_EQ(record->optionMinLP, 30);
    EXPECT_EQ(record->optionMaxLP, 500);
    EXPECT_TRUE(record->optionFriendlyMatch);
    EXPECT_FALSE(record->isObserved);
    EXPECT_TRUE(record->isOpenObservPresentation);
    EXPECT_EQ(record->clients.size(), 5u);
    EXPECT_EQ(Record(seated[1], id)->password, "*");
    // the new password and bounds hold for the next one in
    Player late = NewPlayer("Latecomer", 200);
    // Without the password he is refused. With it he gets in, as his 200 LP lie within the new
    // bounds of 30 to 500.
    EXPECT_EQ(EnterStatus(late, id), 401);
    EXPECT_EQ(EnterStatus(late, id, "&password=pw"), 101);
}

TEST_F(RoomsTest, ATalkOnlyRoomsUpdateChangesOnlyItsNameSeatsPasswordAndMode) {
    std::string id = OpenRoom(2, R"("optionJustChat":true,"gameMode":4)");
    // what its option scene sends: the rest of the record left at its defaults
    auto update = [](const std::string& fields) {
        // The zeros and the null would be refused in a liar room. Here they have to be accepted
        // and then ignored, as the last checks of this test show.
        return R"({"limit":5,"roomName":"Talk","password":"","userId":0,"isObserved":false,"talkSec":0,)"
               R"("subjectList":null,"gameMode":0,"optionMaxLP":0,"optionMinLP":0,)" + fields + "}";
    };
    // A presentQty of 3 is refused even from the host; the second line has the accepted value 1
    // but comes from a member who is not the host.
    EXPECT_TRUE(Ignored(0, "UPDATE_ROOM", update(R"("presentQty":3)")));
    EXPECT_TRUE(Ignored(1, "UPDATE_ROOM", update(R"("presentQty":1)")));
    auto before = Counts();
    ASSERT_TRUE(Say(sockets[0], "UPDATE_ROOM", update(R"("presentQty":1,"password":"pw")")));
    ASSERT_TRUE(AllReceive(before, 1));
    EXPECT_EQ(Last(sockets[1])["code"], "UPDATE_ROOM");
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->name, "Talk");
    EXPECT_EQ(record->limit, 5);
    EXPECT_EQ(record->password, "pw");
    // In a talk-only room this field is taken from the update, while mode, talk time and subjects
    // keep the values from the creation although 0, 0 and null were sent.
    EXPECT_EQ(record->presentQty, 1);
    EXPECT_EQ(record->gameMode, 4);
    EXPECT_EQ(record->talkSec, 20);
    EXPECT_EQ(record->subjectList.size(), 8u);
}

TEST_F(RoomsTest, AKickVoteShowsKickingFirstAndAMajorityBansTheTargetWhoIsTakenOutIfHeStays) {
    std::string id = OpenRoom(4);
    const Player& target = seated[3];
    auto forceOut = [](const Player& p) { return R"({"forceOutUserId":)" + p.Id() + "}"; };
    Player stranger = NewPlayer("Stranger");
    struct Refused {
        const char* what;
        std::size_t from;
        std::string body;
    };
    // The host starts each vote, so only the first row comes from someone else. The others name a
    // target who cannot be voted on: himself, id 1, a player who is not in the room, and none at
    // all.
    const Refused refused[] = {
        {"from a member", 1, forceOut(target)},
        {"the host himself", 0, forceOut(seated[0])},
        {"the operator", 0, R"({"forceOutUserId":1})"},
        {"no member", 0, forceOut(stranger)},
        {"no target", 0, "{}"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(Ignored(r.from, "FORCE_OUT", r.body));
    }
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"gameStatus":"GAME_TALK"})").status, 200);
    EXPECT_TRUE(Ignored(0, "FORCE_OUT", forceOut(target)));
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id, R"({"gameStatus":"GAME_NONE"})").status, 200);
    EXPECT_EQ(Record(seated[0], id)->roomStatus, "");

    // everyone hears it, the target too; the record says so when they look
    auto before = Counts();
    ASSERT_TRUE(Say(sockets[0], "FORCE_OUT", forceOut(target)));
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets) {
        EXPECT_EQ(Last(m)["code"], "FORCE_OUT");
        EXPECT_EQ(Last(m)["senderId"], seated[0].id);
        EXPECT_EQ(Last(m)["payload"]["forceOutUserId"], target.id);
    }
    EXPECT_EQ(Record(seated[2], id)->roomStatus, "KICKING");

    // secret ballots, one each; the last one closes the vote for everyone
    before = Counts();
    // Member 1 votes twice, and his second ballot is sent on the same socket, so it surely comes
    // later and must not count. That leaves 0, 1 and 2 in favour and the target himself against: 3
    // to 1.
    for (auto [who, agree] : std::vector<std::pair<std::size_t, bool>>{{1, true}, {1, false}, {3, false}, {0, true}, {2, true}})
        ASSERT_TRUE(Say(sockets[who], "VOTE_FORCE_OUT", agree ? R"({"agree":true})" : R"({"agree":false})"));
    ASSERT_TRUE(AllReceive(before, 1));
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // Five ballots were sent and just one text came of them, the result; nobody is told how or
        // whether another member has voted.
        EXPECT_EQ(sockets[i].received.size(), before[i] + 1) << i;
        json::Value result = Last(sockets[i]);
        EXPECT_EQ(result["code"], "SERVER_FORCE_OUT_END");
        EXPECT_EQ(result["senderId"], 0);
        EXPECT_EQ(result["payload"], json::Value::parse(R"({"forceOutUserId":)" + target.Id() +
                                                        R"(,"agree":3,"disagree":1,"clientsLength":4,"kicked":true})"));
    }
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->roomStatus, "");
    // The ban is entered together with the result, before he is gone, so he could not come
    // straight back after leaving by himself.
    EXPECT_EQ(record->bannedUserId, (std::vector<int64_t>{target.id}));
    EXPECT_EQ(record->clients.size(), 4u);  // his own client has a moment to leave

    // his client stays: the server takes him out
    before = Counts();
    engine::Clock::Advance(Rooms::kLeaveGraceSeconds);
    ASSERT_TRUE(WaitMember(target, id, false));
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Receive(sockets[i], before[i] + 1));
        EXPECT_EQ(Last(sockets[i])["code"], "DISCONNECT");
        EXPECT_EQ(Last(sockets[i])["senderId"], target.id);
    }
    // The server closes his side as well; it does not merely strike him from the list. The 406
    // that follows is the ban, as the room has free seats.
    EXPECT_TRUE(engine.RunUntil([&] { return !sockets[3].ws.IsOpen(); }, 5));
    EXPECT_EQ(EnterStatus(target, id), 406);
}

TEST_F(RoomsTest, AKickVoteWithoutAMajorityOrWhoseTargetLeavesKicksNobody) {
    game->HubRooms().SetKickVoteSeconds(5);  // as --phase-seconds kick=5 sets it
    std::string id = OpenRoom(4);
    auto forceOut = [&](std::size_t who) { return Say(sockets[0], "FORCE_OUT", R"({"forceOutUserId":)" + seated[who].Id() + "}"); };

    // two of four agree, one does not vote: the time runs out, nobody is banned
    auto before = Counts();
    ASSERT_TRUE(forceOut(2));
    ASSERT_TRUE(AllReceive(before, 1));
    before = Counts();
    ASSERT_TRUE(Say(sockets[0], "VOTE_FORCE_OUT", R"({"agree":true})"));
    ASSERT_TRUE(Say(sockets[1], "VOTE_FORCE_OUT", R"({"agree":true})"));
    ASSERT_TRUE(Say(sockets[2], "VOTE_FORCE_OUT", R"({"agree":false})"));
    // The ballots come from three sockets. Moving the clock before all are counted could end the
    // vote with fewer of them, so the test waits for 2 to 1 first.
    ASSERT_TRUE(KickCount(2, 1));
    engine::Clock::Advance(5);
    // 2 of 4 is not more than half. The majority is taken from the four members and not from the
    // three who voted, where 2 to 1 would have been enough.
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets)
        EXPECT_EQ(Last(m)["payload"], json::Value::parse(R"({"forceOutUserId":)" + seated[2].Id() +
                                                         R"(,"agree":2,"disagree":1,"clientsLength":4,"kicked":false})"));
    auto record = Record(seated[0], id);
    EXPECT_EQ(record->roomStatus, "");
    EXPECT_TRUE(record->bannedUserId.empty());
    // the room talks again, with everyone in it
    before = Counts();
    ASSERT_TRUE(Say(sockets[2], "CHAT", R"({"code2":"CHAT","msg":"still here"})"));
    ASSERT_TRUE(AllReceive(before, 1));
    EXPECT_EQ(game->RoomRecord(id)->clients.size(), 4u);

    // the target leaves before the end: the vote ends at once, unkicked
    before = Counts();
    ASSERT_TRUE(forceOut(3));
    ASSERT_TRUE(AllReceive(before, 1));
    ASSERT_TRUE(Say(sockets[0], "VOTE_FORCE_OUT", R"({"agree":true})"));
    ASSERT_TRUE(Say(sockets[1], "VOTE_FORCE_OUT", R"({"agree":true})"));
    // The votes have to be in before the target leaves, because the result below is expected to
    // show them.
    ASSERT_TRUE(KickCount(2, 0));
    before = Counts();
    sockets[3].ws.Close();
    for (std::size_t i = 0; i < 3; ++i) {
        // Two texts each: his DISCONNECT, then the result. The clock was not moved, so it was the
        // leaving that ended the vote.
        ASSERT_TRUE(Receive(sockets[i], before[i] + 2));
        EXPECT_EQ(Message(sockets[i], before[i])["code"], "DISCONNECT");
        EXPECT_EQ(Last(sockets[i])["payload"]["kicked"], false);
        EXPECT_EQ(Last(sockets[i])["payload"]["agree"], 2);
        // The size from the beginning of the vote, although only three are left when it ends.
        EXPECT_EQ(Last(sockets[i])["payload"]["clientsLength"], 4);
    }
    // Not banned, so he may come back.
    EXPECT_EQ(EnterStatus(seated[3], id), 101);
}

TEST_F(RoomsTest, SuperHostMessagesComeOnlyFromAHostHoldingTheFunctionAndASuperKickedMemberIsTakenOut) {
    std::string id = OpenRoom(3);
    const Player& target = seated[2];
    const std::string kick = R"({"code2":"SUPER_KICK","msg":")" + target.Id() + R"("})";
    const std::string notice = R"({"code2":"SUPER_HOST_NOTICE","isActive":true,"msg":"  Welcome <b>all</b>  "})";
    // without the function even the host is not heard
    EXPECT_TRUE(Ignored(0, "CHAT", kick));
    EXPECT_TRUE(Ignored(0, "CHAT", notice));
    // Item 18 given for a day is the super host function. The second member gets it too, so that
    // his refusals below show that holding it is not enough without being the host.
    Grant(seated[0], R"("itemid":18,"days":1)");
    Grant(seated[1], R"("itemid":18,"days":1)");
    struct Refused {
        const char* what;
        std::size_t from;
        std::string payload;
    };
    // Targets are sent as text, so "x1" is the case of one that is no number. The rest follow the
    // rules of the kick vote, and a notice needs something besides blanks.
    const Refused refused[] = {
        {"a member's kick", 1, kick},
        {"a member's notice", 1, notice},
        {"the host kicks himself", 0, R"({"code2":"SUPER_KICK","msg":")" + seated[0].Id() + R"("})"},
        {"the operator", 0, R"({"code2":"SUPER_KICK","msg":"1"})"},
        {"no member", 0, R"({"code2":"SUPER_KICK","msg":"99999"})"},
        {"no id", 0, R"({"code2":"SUPER_KICK","msg":"x1"})"},
        {"a blank notice", 0, R"({"code2":"SUPER_HOST_NOTICE","isActive":true,"msg":"   "})"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(Ignored(r.from, "CHAT", r.payload));
    }

    // the notice, trimmed and cut to 512, with its flag as sent
    auto before = Counts();
    ASSERT_TRUE(Say(sockets[0], "CHAT", notice));
    ASSERT_TRUE(Say(sockets[0], "CHAT", R"({"code2":"SUPER_HOST_NOTICE","isActive":false,"msg":")" +
                                            std::string(600, 'n') + R"("})"));
    ASSERT_TRUE(AllReceive(before, 2));
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        json::Value first = Message(sockets[i], before[i]);
        EXPECT_EQ(first["payload"],
                  json::Value::parse(R"({"code2":"SUPER_HOST_NOTICE","isActive":true,"msg":"Welcome <b>all</b>"})"));
        EXPECT_EQ(first["senderId"], seated[0].id);
        // 600 letters are cut to 512, a longer limit than the 80 of an ordinary line. The flag
        // false is passed on and not taken as a missing one.
        EXPECT_EQ(Last(sockets[i])["payload"]["msg"], std::string(512, 'n'));
        EXPECT_EQ(Last(sockets[i])["payload"]["isActive"], false);
    }

    // the kick reaches every member; the target's client stays, the server takes him out, unbanned
    before = Counts();
    ASSERT_TRUE(Say(sockets[0], "CHAT", kick));
    ASSERT_TRUE(AllReceive(before, 1));
    for (const auto& m : sockets) {
        EXPECT_EQ(Last(m)["payload"], json::Value::parse(kick));
        EXPECT_EQ(Last(m)["senderId"], seated[0].id);
    }
    // Nothing has been removed yet. The target's client gets the grace time to leave by itself,
    // and only when the clock passes it does the server act.
    EXPECT_EQ(game->RoomRecord(id)->clients.size(), 3u);
    engine::Clock::Advance(Rooms::kLeaveGraceSeconds);
    ASSERT_TRUE(WaitMember(target, id, false));
    // The kick line and then the DISCONNECT.
    ASSERT_TRUE(Receive(sockets[1], before[1] + 2));
    EXPECT_EQ(Last(sockets[1])["code"], "DISCONNECT");
    EXPECT_TRUE(game->RoomRecord(id)->bannedUserId.empty());
    EXPECT_EQ(EnterStatus(target, id), 101);
}

// ---- the match's reports and items --------------------------------------------------------

TEST_F(RoomsTest, AReportCostsATicketAndIsKeptInTheDataFolder) {
    Player alice = NewPlayer("Alice");
    Player bob = NewPlayer("Bobby");
    SetAccount(alice, R"("Tickets":1)");
    auto report = [&](const Player& by, const std::string& userId, const std::string& extra = "") {
        return Post(7005, "/roomcomplain",
                    R"({"channelid":2,"roomid":"7","userid":)" + userId + R"(,"type":1,"comment":"1.Bob <size=0>[1002]</size> hi\n방제 : Room\n")" + extra + "}",
                    by.Bearer()).status;
    };
    EXPECT_EQ(report(bob, alice.Id()), 401);  // not his to send
    // Type and comment are missing. The request is refused before the ticket is taken, otherwise
    // the complete report after it could not be paid with the only ticket.
    EXPECT_EQ(Post(7005, "/roomcomplain", R"({"channelid":2,"roomid":"7","userid":)" + alice.Id() + "}", alice.Bearer()).status, 400);
    EXPECT_EQ(report(alice, alice.Id()), 200);
    EXPECT_EQ(json::Value::parse(Get(7004, "/user/" + alice.Id(), alice.Bearer()).body)["Tickets"], 0);
    EXPECT_EQ(report(alice, alice.Id()), 400);  // none left

    std::ifstream file(dataDir / "reports.log");
    std::vector<json::Value> kept;
    for (std::string line; std::getline(file, line);) kept.push_back(json::Value::parse(line));
    // Of four attempts only the paid one was written.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["roomid"], "7");
    EXPECT_EQ(kept[0]["userid"], alice.id);
    // The raw string sends \n as a JSON escape, which becomes a real line break in the value. In
    // the file it is escaped again, so each report stays on one line and can be read with getline.
    EXPECT_EQ(kept[0]["comment"], "1.Bob <size=0>[1002]</size> hi\n방제 : Room\n");
    EXPECT_TRUE(kept[0].contains("time"));
}

TEST_F(RoomsTest, AnInMatchItemIsPaidAndHandedToTheRoundOnlyInItsPhaseAndGivenBackWhenRefused) {
    auto round = std::make_shared<RoundStandIn>(game->HubRooms().Channel());
    game->HubRooms().SetRounds(round);
    std::string id = OpenRoom(3);
    const Player& player = seated[1];
    Grant(player, R"("itemid":31,"qty":2)");
    Grant(player, R"("itemid":32,"qty":1)");
    auto use = [&](const Player& p, int itemId, int qty = 1) {
        return Post(7006, "/users/ingameitemuse",
                    R"({"qty":)" + std::to_string(qty) + R"(,"userid":)" + p.Id() + R"(,"itemid":)" +
                        std::to_string(itemId) + R"(,"value":0})",
                    p.Bearer()).status;
    };
    // The item is owned, so this refusal comes from the room having no round.
    EXPECT_EQ(use(player, 31), 400);  // no round
    for (std::size_t i = 0; i < 3; ++i) {
        auto before = Counts();
        ASSERT_TRUE(Say(sockets[i], "READY", "{}"));
        ASSERT_TRUE(AllReceive(before, 1));
    }
    auto before = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    ASSERT_TRUE(AllReceive(before, 1));
    Player watcher = NewPlayer("Watcher");
    Grant(watcher, R"("itemid":31,"qty":1)");
    sockets.emplace_back();
    // He enters after the start and is therefore an observer. He has the item, so his refusal in
    // the table comes from his not playing.
    ASSERT_TRUE(Enter(sockets.back(), watcher, id));

    struct Case {
        const char* what;
        const char* phase;
        const Player* by;
        int item, qty;
        long status;
    };
    // Item 31 is the time change and 32 the eraser. Each refused row fails for the reason named,
    // and the phase is set anew for every row, so the rows do not depend on the one before, apart
    // from the two pieces the player owns.
    const Case cases[] = {
        {"a time change while explaining", "GAME_EXPLAIN", &player, 31, 1, 400},
        {"an eraser in the talk", "GAME_TALK", &player, 32, 1, 400},
        {"an observer's time change", "GAME_TALK", &watcher, 31, 1, 400},
        {"a time change owned by nobody", "GAME_TALK", &seated[2], 31, 1, 400},
        {"two at once", "GAME_TALK", &player, 31, 2, 400},
        {"not an in-match item", "GAME_TALK", &player, 22, 1, 400},
        {"a time change in the talk", "GAME_TALK", &player, 31, 1, 200},
        {"a time change after the talk", "GAME_VOTE", &player, 31, 1, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(round->channel.SetGameStatus(id, c.phase));
        EXPECT_EQ(use(*c.by, c.item, c.qty), c.status);
    }
    // One of two is left, so the refused attempts cost nothing. The engine heard of the accepted
    // use only; the checks on phase, player and ownership come before it is asked.
    EXPECT_EQ(Owned(player, 31), 1);
    EXPECT_EQ(Owned(watcher, 31), 1);
    EXPECT_EQ(round->Copy(round->items), (std::vector<std::string>{id + ":" + player.Id() + ":31"}));

    // the round refuses the eraser (he is not the liar): it is given back
    ASSERT_TRUE(round->channel.SetGameStatus(id, "GAME_LIAR_SELECT"));
    {
        std::lock_guard lock(round->mutex);
        round->takeItems = false;
    }
    // This time phase and ownership are right and it is the engine that says no. The item, already
    // paid, must be back in the count.
    EXPECT_EQ(use(player, 32), 400);
    EXPECT_EQ(Owned(player, 32), 1);
    {
        std::lock_guard lock(round->mutex);
        round->takeItems = true;
    }
    EXPECT_EQ(use(player, 32), 200);
    EXPECT_EQ(Owned(player, 32), 0);
    EXPECT_EQ(Post(7006, "/users/ingameitemuse", R"({"qty":1,"userid":)" + player.Id() + R"(,"itemid":31,"value":0})",
                   seated[0].Bearer()).status, 401);
}

TEST_F(RoomsTest, AnLpRecoveryNeedsTheItemAndALostRound) {
    Player alice = NewPlayer("Alice");
    auto recover = [&](const std::string& body, const Player& by) {
        return Post(7006, "/items/lprecovery", body, by.Bearer()).status;
    };
    const std::string two = R"({"userid":)" + alice.Id() + R"(,"lpAmount":2})";
    EXPECT_EQ(recover(two, alice), 400);  // no item
    Grant(alice, R"("itemid":30,"qty":1)");
    EXPECT_EQ(recover(two, alice), 400);  // no round lost
    EXPECT_EQ(recover(R"({"userid":)" + alice.Id() + R"(,"lpAmount":0})", alice), 400);
    EXPECT_EQ(recover(R"({"userid":)" + alice.Id() + "}", alice), 400);
    // Another player's session gets 401 and not 400: whose account it is gets decided before the
    // item or the loss matters.
    EXPECT_EQ(recover(two, NewPlayer("Bobby")), 401);
    // None of the refusals used up the item.
    EXPECT_EQ(Owned(alice, 30), 1);
}

TEST_F(RoundRoomsTest, PaidItemsChangeTheTalkForEveryoneEraseOnlyForTheCaughtLiarAndALossIsRecoveredOnce) {
    std::string id = OpenRoom(3);
    ReadyAll();
    Grant(seated[2], R"("itemid":31,"qty":1)");
    Grant(seated[0], R"("itemid":32,"qty":1)");
    Grant(seated[1], R"("itemid":32,"qty":1)");
    Grant(seated[1], R"("itemid":30,"qty":1)");
    auto use = [&](std::size_t who, int itemId) {
        return Post(7006, "/users/ingameitemuse",
                    R"({"qty":1,"userid":)" + seated[who].Id() + R"(,"itemid":)" + std::to_string(itemId) + R"(,"value":0})",
                    seated[who].Bearer()).status;
    };
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/next",
                   R"({"liarId":)" + seated[1].Id() + R"(,"keyword":"김밥","order":)" + Ids({0, 1, 2}) + "}").status,
              200);
    auto marks = Counts();
    ASSERT_TRUE(Say(sockets[0], "GAME_START", R"({"userId":1})"));
    AllHear(marks, "PHASE_START");
    // The first turn comes 6 s after the start and each later one 3 s after a turn that ran out.
    // The turns are skipped unspoken, which is why no pause for typing is needed here.
    for (std::size_t turn = 0; turn < 3; ++turn) {
        marks = Counts();
        Pass(turn == 0 ? 6 : 3);
        AllHear(marks, "SERVER_EXPLAIN");
        ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/skip", "").status, 200);
        AllHear(marks, "EXPLAIN_TIMEOUT");
    }
    marks = Counts();
    Pass(3);
    AllHear(marks, "PHASE_TALK");
    Pass(2);
    AllHear(marks, "TICK");

    // the free change, then none until the item is paid; paid, the next one reaches everyone
    marks = Counts();
    ASSERT_TRUE(Say(sockets[2], "TIME_EXTEND", R"("")"));
    EXPECT_EQ(AllHear(marks, "TIME_EXTEND")["senderId"], seated[2].id);
    // The free change is used up whichever direction it had, so a reduction after an extension is
    // ignored as well.
    EXPECT_TRUE(Ignored(2, "TIME_REDUCE", R"("")"));
    EXPECT_EQ(use(0, 32), 400);  // no eraser in the talk
    // Paying does not change the clock by itself. It allows one more TIME message, which the
    // player then sends; after that one he is back to being ignored.
    EXPECT_EQ(use(2, 31), 200);
    EXPECT_EQ(Owned(seated[2], 31), 0);
    marks = Counts();
    ASSERT_TRUE(Say(sockets[2], "TIME_REDUCE", R"("")"));
    EXPECT_EQ(AllHear(marks, "TIME_REDUCE")["senderId"], seated[2].id);
    EXPECT_TRUE(Ignored(2, "TIME_EXTEND", R"("")"));
    EXPECT_EQ(use(2, 31), 400);  // none left

    // everyone votes for the liar; at his last guess only he may erase
    marks = Counts();
    ASSERT_EQ(Post(kHub, "/dev/rooms/" + id + "/skip", "").status, 200);
    AllHear(marks, "SERVER_TALK_END");
    Pass(2.5);
    AllHear(marks, "PHASE_VOTE");
    for (std::size_t voter = 0; voter < 3; ++voter)
        ASSERT_TRUE(Say(sockets[voter], "VOTE", R"({"userId":1,"voteUserId":)" + seated[1].Id() + "}"));
    EXPECT_TRUE(AllHear(marks, "SERVER_VOTE_END")["payload"]["liarArrested"].get<bool>());
    // The liar, with an eraser, in the right round, but ten seconds early: the result of the vote
    // is still being told.
    EXPECT_EQ(use(1, 32), 400);  // the result narration, no guess yet
    marks = Counts();
    Pass(10);
    AllHear(marks, "PHASE_LIAR_SELECT");
    EXPECT_EQ(use(0, 32), 400);
    // The player who is not the liar is refused and keeps his eraser.
    EXPECT_EQ(Owned(seated[0], 32), 1);
    EXPECT_EQ(use(1, 32), 200);
    EXPECT_EQ(Owned(seated[1], 32), 0);

    // a wrong pick: the liar loses 5 and may take 2 back, once, whatever he asks
    ASSERT_TRUE(Say(sockets[1], "LIAR_SELECT", R"({"userId":1,"selectedWord":"아무말"})"));
    AllHear(marks, "SERVER_LIAR_SELECT_END");
    EXPECT_EQ(Lp(seated[1]), 95);
    const std::string ask = R"({"userid":)" + seated[1].Id() + R"(,"lpAmount":10})";
    EXPECT_EQ(Post(7006, "/items/lprecovery", ask, seated[1].Bearer()).status, 200);
    // He lost 5 and half of that, rounded down, is 2. He asked for 10 and still gets only 2: 95 +
    // 2 = 97.
    EXPECT_EQ(Lp(seated[1]), 97);
    EXPECT_EQ(Owned(seated[1], 30), 0);
    // A new item is given first, so the second refusal can only mean that this loss has already
    // been recovered.
    Grant(seated[1], R"("itemid":30,"qty":1)");
    EXPECT_EQ(Post(7006, "/items/lprecovery", ask, seated[1].Bearer()).status, 400);
    EXPECT_EQ(Lp(seated[1]), 97);
    EXPECT_EQ(Post(7006, "/items/lprecovery", R"({"userid":)" + seated[0].Id() + R"(,"lpAmount":1})", seated[0].Bearer()).status,
              400);  // a winner lost nothing
}

}  // namespace
