// The helper scripts of the repository, run as a person would run them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "net/Http.h"
#include "support/ChildProcess.h"
#include "support/ConsoleGame.h"
#include "support/GameServerInProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const char* name) { return std::string(MURVALE_SOURCE_DIR) + "/scripts/" + name; }

// The first line the script prints, and its exit code.
std::pair<std::string, int> RunScript(const std::string& script, const std::vector<std::string>& args,
                                std::vector<std::string> env) {
    testsupport::ChildProcess::Options options;
    // the caller's own job count (MURVALE_JOBS=3 scripts/test) is not what is tested
    options.env = {"MURVALE_JOBS="};
    options.env.insert(options.env.end(), env.begin(), env.end());
    std::string error;
    auto child = testsupport::ChildProcess::Start(script, args, options, &error);
    EXPECT_TRUE(child) << error;
    if (!child) return {"", -1};
    auto line = child->ReadLine(20).value_or("");
    return {line, child->Wait(20).value_or(-1)};
}

TEST(JobsScript, CountsMemoryAsWellAsCores) {
    auto dir = testsupport::FreshTestDir("jobs");
    auto meminfo = [&](const char* text) {
        std::ofstream(dir / "meminfo") << text;
        return "MURVALE_MEMINFO=" + (dir / "meminfo").string();
    };
    const auto noCgroup = "MURVALE_CGROUP=" + (dir / "none").string();
    struct Case {
        const char* what;
        const char* meminfo;
        const char* cores;
        std::vector<std::string> args;
        const char* jobs;
    };
    const Case cases[] = {
        {"memory is short", "MemTotal: 8000000 kB\nMemAvailable: 6291456 kB\n", "16", {}, "3"},  // 6 GB / 2 GB
        {"cores are short", "MemAvailable: 67108864 kB\n", "4", {}, "4"},
        {"another job size", "MemAvailable: 6291456 kB\n", "16", {"512"}, "12"},
        {"hardly any memory", "MemAvailable: 100000 kB\n", "8", {}, "1"},
        {"no MemAvailable line", "MemFree: 4194304 kB\n", "8", {}, "2"},
    };
    for (const auto& c : cases) {
        auto [line, code] = RunScript(Script("jobs"), c.args, {meminfo(c.meminfo), std::string("MURVALE_CORES=") + c.cores, noCgroup});
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(line, c.jobs) << c.what;
    }
    // a container's limit counts when it is lower than the machine's free memory
    fs::create_directories(dir / "cg");
    std::ofstream(dir / "cg" / "memory.max") << 4294967296LL << "\n";       // 4 GB
    std::ofstream(dir / "cg" / "memory.current") << 1073741824LL << "\n";   // 1 GB used
    auto [line, code] = RunScript(Script("jobs"), {}, {meminfo("MemAvailable: 67108864 kB\n"), "MURVALE_CORES=16",
                                                 "MURVALE_CGROUP=" + (dir / "cg").string()});
    EXPECT_EQ(line, "1");  // 3 GB left of the limit
    EXPECT_EQ(RunScript(Script("jobs"), {}, {"MURVALE_JOBS=5"}).first, "5");
    EXPECT_EQ(RunScript(Script("jobs"), {"lots"}, {}).second, 2);
    fs::remove_all(dir);
}

// Whether something accepts connections at host:port.
bool Listening(const std::string& host, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool Eventually(const std::function<bool()>& holds, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return holds();
}

// What scripts/run is run with in a test: this build, a server address of
// its own (so that runs of other tests do not meet), a data folder, no display.
testsupport::ChildProcess::Options RunOptions(const std::string& host, const fs::path& dir) {
    testsupport::ChildProcess::Options options;
    options.env = {"MURVALE_BUILD_DIR=" + std::string(std::getenv("MURVALE_BINARY_DIR") ? std::getenv("MURVALE_BINARY_DIR")
                                                                                          : MURVALE_BINARY_DIR),
                   "MURVALE_DEVSERVER_HOST=" + host, "XDG_DATA_HOME=" + dir.string(), "DISPLAY=", "WAYLAND_DISPLAY="};
    return options;
}

TEST(RunScript, ASecondRunIsASecondPlayerOnTheSameServerThatStaysUntilTheLastGameEnds) {
    auto dir = testsupport::FreshTestDir("run");
    const std::string host = "127.0.2." + std::to_string(2 + ::getpid() % 250);
    const auto options = RunOptions(host, dir);
    auto start = [&] {
        std::string error;
        auto child = testsupport::ChildProcess::Start(Script("run"), {}, options, &error);
        EXPECT_TRUE(child) << error;
        return child;
    };
    auto ask = [](testsupport::ChildProcess& c, const std::string& line) {
        EXPECT_TRUE(c.WriteLine(line));
        return c.ReadLine(60).value_or("no answer");
    };
    const auto data = dir / "murvale";

    auto first = start();
    ASSERT_TRUE(first);
    EXPECT_EQ(ask(*first, "scenes").rfind("{\"ok\":true", 0), 0u);
    EXPECT_TRUE(Listening(host, 7003));
    auto second = start();
    ASSERT_TRUE(second);
    EXPECT_EQ(ask(*second, "scenes").rfind("{\"ok\":true", 0), 0u);
    // each player has a data folder of its own, and so a platform player of its own
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
    EXPECT_TRUE(fs::exists(data / "player2" / "prefs.sqlite"));

    // the first game ends; the server stays for the second
    ask(*first, "quit");
    EXPECT_EQ(first->Wait(30), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(Listening(host, 7003));
    // a third run while the second plays takes the folder the first left
    auto third = start();
    ASSERT_TRUE(third);
    EXPECT_EQ(ask(*third, "scenes").rfind("{\"ok\":true", 0), 0u);
    EXPECT_FALSE(fs::exists(data / "player3"));
    ask(*third, "quit");
    EXPECT_EQ(third->Wait(30), 0);

    // the last game ends: the server goes with it
    ask(*second, "quit");
    EXPECT_EQ(second->Wait(30), 0);
    EXPECT_TRUE(Eventually([&] { return !Listening(host, 7003); }, 10)) << "the server outlived its last game";
    // its keeper is done once it has taken its note of the server away
    EXPECT_TRUE(Eventually([&] { return !fs::exists(data / ("devserver-" + host + ".pid")); }, 10));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The match screen's objects the person uses.
constexpr const char* kPanel = "Multi_Ingame/ingamePanel/";
// the waiting room's buttons, hidden while a round runs
const std::string kRoomButtons = "Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent";

// (nickname, path) of every occupied seat of the match screen.
std::vector<std::pair<std::string, std::string>> Seats(testsupport::ConsoleGame& game) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* side : {"LeftContainer", "RightContainer"}) {
        auto tree = game.Tree(std::string(kPanel) + side);
        if (!tree.is_object()) continue;
        for (const auto& seat : tree["children"])
            if (const std::string nick = seat.value("text", ""); !nick.empty())
                out.emplace_back(nick, std::string(kPanel) + side + "/" + seat.value("name", ""));
    }
    return out;
}

TEST(BotsScript, APersonPlaysARoundAgainstThreeBotsOnTheServerOfRun) {
    auto dir = testsupport::FreshTestDir("bots");
    const std::string host = "127.0.3." + std::to_string(2 + ::getpid() % 250);
    auto options = RunOptions(host, dir);
    // short rounds
    options.env.push_back("MURVALE_DEVSERVER_OPTIONS=--fast --phase-seconds talk=4,pause-scale=0.3");
    std::string error;
    auto run = testsupport::ChildProcess::Start(Script("run"), {}, options, &error);
    ASSERT_TRUE(run) << error;
    auto person = testsupport::ConsoleGame::Attach("person", std::move(run));
    auto& me = *person;
    me.SignUp("사람");
    me.FirstAvatar();
    me.Expect("click Multi_Lobby/lobbyPanel/btn_AddMakeRoomScene");
    me.Expect("wait scene Multi_Lobby_MakeRoom 20");
    me.Expect("advance 0.2");
    me.Expect("type " + me.Ask("find roomNameIF")["paths"][0].get<std::string>() + " 봇과 한 판");
    me.Expect("click " + me.Ask("find createBtn")["paths"][0].get<std::string>());
    me.Expect("wait scene Multi_Ingame 20");

    options.stderrPath = (dir / "bots.log").string();
    auto bots = testsupport::ChildProcess::Start(Script("bots"), {"--room", "봇과 한 판"}, options, &error);
    ASSERT_TRUE(bots) << error;
    // a bound for every wait of the round; the round's own times are a few seconds each
    auto within = [&](double seconds, const std::function<bool()>& holds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!holds()) {
            if (std::chrono::steady_clock::now() > end) return false;
            me.Ask("wait scene NoSuchScene 0.2");
        }
        return true;
    };
    auto everyBotReady = [&] {
        int ready = 0;
        for (const auto& [nick, path] : Seats(me)) ready += nick.starts_with("Bot") && me.Active(path + "/userObject/readyMark");
        return ready == 3;
    };
    ASSERT_TRUE(within(120, everyBotReady)) << "the bots did not sit down ready; see " << dir / "bots.log";
    me.Expect("click " + kRoomButtons + "/btn_Ready");
    ASSERT_TRUE(within(10, [&] { return me.Interactable(kRoomButtons + "/btn_Start"); }));
    me.Expect("click " + kRoomButtons + "/btn_Start");
    ASSERT_TRUE(within(10, [&] { return !me.Active(kRoomButtons); })) << "no round started";

    // the person's part: explain in the own turn (the message says so), vote for a bot
    bool explained = false, voted = false;
    std::string ownSeat;
    for (const auto& [nick, path] : Seats(me))
        if (nick == "사람") ownSeat = path;
    auto roundOver = [&] {
        const bool myTurn = me.Active(ownSeat + "/*P/explainBallon") &&
                            me.Text(ownSeat + "/*P/explainBallon/Text").find('.') == std::string::npos;
        if (me.Active("popupManager/popup_help")) me.Ask("click popupManager/popup_help/Window/btn_helpPopupOK");
        if (!me.Message().empty() && me.CloseMessage() && myTurn && !explained) {
            me.Expect(std::string("type ") + kPanel + "lowerSpace/IF_chat 사람의 설명");
            me.Expect(std::string("click ") + kPanel + "lowerSpace/btn_Send");
            explained = true;
        }
        if (!voted && me.Active("Multi_Ingame/voteButton")) {
            for (const auto& [nick, path] : Seats(me))
                if (!voted && nick != "사람") voted = me.Ask("click " + path + "/*P/explainBallon")["ok"] == true;
            me.Expect(std::string("click Multi_Ingame/voteButton/") + (voted ? "btn_vote" : "btn_abstain"));
        }
        return me.Active(kRoomButtons);
    };
    ASSERT_TRUE(within(120, roundOver)) << "the round did not end";
    EXPECT_TRUE(explained);

    // every player explained, and the outcome gave each his points; the person sees his
    auto rooms = testsupport::FromOutside(net::Get("http://" + host + ":8080/dev/rooms"));
    ASSERT_EQ(rooms.status, 200);
    auto list = nlohmann::json::parse(rooms.body, nullptr, false);
    ASSERT_TRUE(list.is_object() && list["rooms"].size() == 1) << rooms.body;
    auto& round = list["rooms"][0]["round"];
    ASSERT_EQ(round["players"].size(), 4u) << round.dump();
    EXPECT_FALSE(round.value("outcome", "").empty()) << round.dump();
    std::set<std::string> nicknames;
    for (auto& p : round["players"]) {
        nicknames.insert(p.value("userNickname", ""));
        EXPECT_FALSE(p.value("explanation", "").empty()) << p.dump();
        EXPECT_TRUE(p["lpChange"].is_number()) << p.dump();
        if (p["userNickname"] == "사람") {
            EXPECT_EQ(p["explanation"], "사람의 설명");
            EXPECT_NE(me.Text("Multi_Ingame/upperUIManager/GO_lpChange/txt_LPChange")
                          .find(std::to_string(std::abs(p["lpChange"].get<int>()))),
                      std::string::npos);
        }
    }
    EXPECT_EQ(nicknames, (std::set<std::string>{"사람", "Bot1", "Bot2", "Bot3"}));

    // the person leaves: the bots go, and with them the server
    me.Quit();
    EXPECT_EQ(bots->Wait(60), 0) << "see " << dir / "bots.log";
    EXPECT_TRUE(Eventually([&] { return !Listening(host, 7003); }, 10)) << "the server outlived the bots";
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
