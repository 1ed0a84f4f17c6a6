#pragma once
// Several headless players against the development server executable, each
// with a data folder of its own, driven through their consoles, with the
// server's log read as a tester reads it: the fixture the lobby's and the
// rooms' console tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdk/SigninToken.h"
#include "net/Http.h"
#include "net/WebSocket.h"
#include "support/ConsoleGame.h"
#include "support/DevServerProcess.h"
#include "support/GameServerInProcess.h"
#include "support/TempDir.h"

namespace testsupport {

inline constexpr const char* kLobby = "Multi_Lobby/lobbyPanel/";
inline constexpr const char* kCard = "Multi_Lobby/lobbyPanel/myInfoCard/";
inline constexpr const char* kEntry = "Multi_Lobby/enterRoomPanel/Panel/";

// The shipped text table with every row replaced by "<Type> <row>" and the
// row's placeholders, so that a check names the row it expects. The room
// name suffix keeps its words: it ends up in a name the server checks for length.
inline void WriteNumberedWorld(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path shipped = ShippedWorld();
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "language.json") fs::copy_file(entry.path(), dir / entry.path().filename());
    std::ifstream in(shipped / "language.json");
    nlohmann::json rows = nlohmann::json::parse(in);
    std::map<std::string, int> counts;
    const std::regex placeholder(R"(\{\d+\})");
    for (auto& row : rows) {
        const std::string type = row["Type"];
        const int index = counts[type]++;
        if (type == "MultiLobbyScene" && index == 28) continue;
        const std::string original = row["Value"];
        std::string value = type + " " + std::to_string(index);
        for (std::sregex_iterator it(original.begin(), original.end(), placeholder), end; it != end; ++it)
            value += " " + it->str();
        row["Value"] = value;
    }
    std::ofstream(dir / "language.json") << rows.dump();
}

// The first object named `name` under a console tree, or null.
inline const nlohmann::json* Descendant(const nlohmann::json& tree, const std::string& name) {
    if (!tree.is_object() || !tree.contains("children")) return nullptr;
    for (const auto& child : tree["children"]) {
        if (child.value("name", "") == name) return &child;
        if (const auto* deeper = Descendant(child, name)) return deeper;
    }
    return nullptr;
}

inline std::string TextOf(const nlohmann::json* node) {
    return node && (*node)["text"].is_string() ? (*node)["text"].get<std::string>() : "";
}

inline bool ActiveOf(const nlohmann::json* node) { return node && node->value("active", false); }

// One room button of the lobby's list as the player sees it.
struct RoomRow {
    std::string path, title, count, host, state, mode;
    bool locked = false, full = false;
};

class ConsoleRoomsTest : public ::testing::Test {
protected:
    using json = nlohmann::json;

    // What the server is started with besides its folders.
    virtual std::vector<std::string> ServerArguments() const { return {"--new-account", "lp=100,tickets=3,tutorial=1"}; }

    void SetUp() override {
        root_ = FreshTestDir("rooms");
        WriteNumberedWorld(root_ / "world");
        std::filesystem::create_directories(root_ / "devserver");
        server_ = DevServerProcess::Start(root_ / "devserver", root_ / "world", ServerArguments());
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        server_.reset();
        // a failed run keeps the server's and the games' folders to look into
        if (HasFailure())
            std::cerr << "kept " << root_ << "\n";
        else
            std::filesystem::remove_all(root_);
    }

    std::unique_ptr<ConsoleGame> Start(const std::string& name, const std::string& clock = "virtual") {
        auto game = ConsoleGame::Start(name, root_ / name, server_->BaseUrl(), clock);
        EXPECT_TRUE(game);
        return game;
    }
    // New players, signed up in order (so with the ids 1001, 1002, ...) and
    // set up, each in the lobby; `beforeLobby` runs for each between sign-up
    // and the first avatar.
    void Meet(const std::vector<ConsoleGame*>& games, const std::vector<std::string>& nicknames,
              const std::function<void(ConsoleGame&, int64_t id)>& beforeLobby = {}, int64_t firstId = 1001) {
        for (std::size_t i = 0; i < games.size(); ++i) {
            games[i]->SignUp(nicknames[i]);
            const int64_t id = firstId + static_cast<int64_t>(i);
            ASSERT_EQ(DevAnswer(7005, "/dev/account", json{{"userid", id}}).value("NickName", ""), nicknames[i]);
            if (beforeLobby) beforeLobby(*games[i], id);
            games[i]->FirstAvatar();
            games[i]->Expect("wait text " + std::string(kCard) + "idText " + nicknames[i] + " 20");
        }
    }

    // A development control of the server: its status.
    long Dev(int port, const std::string& path, const json& body) {
        return PostStatus(server_->BaseUrl() + ":" + std::to_string(port) + path, body.dump());
    }
    // A development control's answer.
    json DevAnswer(int port, const std::string& path, const json& body) {
        auto answer = FromOutside(net::PostRaw(server_->BaseUrl() + ":" + std::to_string(port) + path, body.dump(),
                                               "application/json"));
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
        auto parsed = json::parse(answer.body, nullptr, false);
        return parsed.is_discarded() ? json() : parsed;
    }
    // A fixture room of made-up members; its id.
    std::string FixtureRoom(const json& fields) {
        auto room = DevAnswer(8080, "/dev/rooms", fields);
        return room.is_object() ? room.value("id", "") : "";
    }
    // Every room as the server keeps it (passwords unmasked).
    json ServerRooms() {
        auto answer = FromOutside(net::Get(server_->BaseUrl() + ":8080/dev/rooms"));
        EXPECT_EQ(answer.status, 200);
        auto list = json::parse(answer.body, nullptr, false);
        return list.is_object() ? list["rooms"] : json::array();
    }

    // A player of the test's own, outside any game: signed in with a
    // platform token and registered, holding a session for the hub.
    struct Outsider {
        int64_t id = 0;
        std::string session;
        net::Headers Bearer() const { return {{"Authorization", "Bearer " + session}}; }
    };
    Outsider SignInOutsider(int64_t platformId, const std::string& nickname) {
        Outsider out;
        const auto token = engine::sdk::MakeSigninToken(platformId, 1'700'000'000, engine::sdk::DevelopmentSigninSecret);
        auto signin = FromOutside(net::PostForm(
            server_->BaseUrl() + ":7003/signin",
            net::Form().Add("platformid", std::to_string(platformId)).Add("lanip", "10.0.0.9").Add("token", token)));
        EXPECT_EQ(signin.status, 200) << signin.body;
        auto answer = json::parse(signin.body, nullptr, false);
        if (!answer.is_object()) return out;
        out.id = answer.value("id", int64_t{0});
        out.session = answer.value("token", "");
        auto registered = FromOutside(net::PostForm(server_->BaseUrl() + ":7004/user/" + std::to_string(out.id),
                                                    net::Form().Add("nickname", nickname), out.Bearer()));
        EXPECT_EQ(registered.status, 200) << registered.body;
        return out;
    }
    // Sends each text as it stands on the outsider's own lobby socket, one
    // after the other: the next once the server's echo of the last is back.
    void SendOnLobbySocket(const Outsider& who, const std::vector<std::string>& frames) {
        engine::Engine engine{{.virtualClock = true}};
        net::WebSocket socket;
        std::size_t echoed = 0;
        socket.OnMessage = [&](const std::string&) { ++echoed; };
        socket.Connect(server_->SocketBaseUrl() + ":8080/hub/free/ws?userId=" + std::to_string(who.id), who.Bearer());
        ASSERT_TRUE(engine.RunUntil([&] { return socket.State() != net::SocketState::Connecting; }, 10));
        ASSERT_TRUE(socket.IsOpen());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(socket.Send(frames[i]));
            ASSERT_TRUE(engine.RunUntil([&] { return echoed > i; }, 10)) << frames[i];
        }
        socket.Close();
        engine.RunUntil([&] { return socket.State() == net::SocketState::Closed; }, 5);
    }
    static std::string ChannelFrame(const std::string& text, int64_t senderId, const std::string& nickname) {
        return json{{"code", "HWAK"}, {"payload", {{"message", text}, {"userNickname", nickname}}}, {"senderId", senderId}}
            .dump();
    }

    // The path of the one object of that name under `under`.
    std::string PathOf(ConsoleGame& game, const std::string& name, const std::string& under = "") {
        auto paths = game.Ask("find " + name)["paths"];
        std::vector<std::string> found;
        for (const auto& p : paths)
            if (p.get<std::string>().starts_with(under)) found.push_back(p);
        EXPECT_EQ(found.size(), 1u) << game.name() << ": " << name << " under " << under << ": " << paths.dump();
        return found.empty() ? "" : found[0];
    }
    // The rows of the lobby's room list that are shown, top to bottom.
    std::vector<RoomRow> ShownRooms(ConsoleGame& game) {
        const std::string rows = PathOf(game, "rows", std::string(kLobby) + "roomList");
        std::vector<RoomRow> out;
        auto tree = game.Tree(rows);
        if (!tree.is_object()) return out;
        for (const auto& row : tree["children"]) {
            if (!row.value("active", false)) continue;
            RoomRow r;
            r.path = rows + "/" + row.value("name", "");
            r.title = TextOf(Descendant(row, "titleText"));
            r.count = TextOf(Descendant(row, "playerCountText"));
            r.host = TextOf(Descendant(row, "hostText"));
            r.state = TextOf(Descendant(row, "stateText"));
            r.mode = TextOf(Descendant(row, "modeText"));
            r.locked = ActiveOf(Descendant(row, "lockImage"));
            r.full = ActiveOf(Descendant(row, "fullImg"));
            out.push_back(r);
        }
        return out;
    }
    std::vector<std::string> ShownTitles(ConsoleGame& game) {
        std::vector<std::string> titles;
        for (const auto& r : ShownRooms(game)) titles.push_back(r.title);
        return titles;
    }
    std::optional<RoomRow> ShownRoom(ConsoleGame& game, const std::string& title) {
        for (auto& r : ShownRooms(game))
            if (r.title == title) return r;
        return std::nullopt;
    }
    // Lets the lobby's list loop run one pass on the virtual clock and waits
    // until the list shows (or, with `shown` false, no longer shows) the room.
    bool PollUntil(ConsoleGame& game, const std::string& title, bool shown = true) {
        for (int pass = 0; pass < 20; ++pass) {
            if (ShownRoom(game, title).has_value() == shown) return true;
            if (pass % 4 == 0) game.Expect("advance 3");
            game.Ask("wait scene NoSuchScene 0.05");
        }
        ADD_FAILURE() << game.name() << ": the list never " << (shown ? "showed " : "dropped ") << title;
        return false;
    }
    // Pumps the game's frames until the condition holds (at most about
    // `seconds` of wall time).
    bool Eventually(ConsoleGame& game, const std::function<bool()>& holds, double seconds = 10) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (holds()) return true;
            game.Ask("wait scene NoSuchScene 0.05");
        }
        return holds();
    }
    // The message box shows the text (waits for it); then OK closes it.
    void ExpectMessage(ConsoleGame& game, const std::string& text) {
        EXPECT_TRUE(Eventually(game, [&] { return !game.Message().empty(); })) << game.name() << ": no message";
        EXPECT_EQ(game.Message(), text) << game.name();
        EXPECT_TRUE(game.CloseMessage());
    }
    bool InScene(ConsoleGame& game, const std::string& scene) {
        auto scenes = game.Ask("scenes")["scenes"];
        return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
    }

    std::filesystem::path root_;
    std::unique_ptr<DevServerProcess> server_;
};

}  // namespace testsupport
