// The door to the lobby through the executables and the development server
// in process: two new players sign up, set up their first avatar and meet
// in the lobby; a banned one ends on the ban page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "net/Http.h"
#include "support/ConsoleAsk.h"
#include "support/GameServerInProcess.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LobbyConsole : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshTestDir("lobby-console");
        server_ = std::make_unique<devserver::TestServer>();
        game_ = testsupport::InstallGameServer(*server_, root_ / "devserver");
    }
    void TearDown() override {
        server_.reset();
        game_.reset();
        fs::remove_all(root_);
    }

    struct Client {
        std::unique_ptr<testsupport::ChildProcess> process;
        std::string name;
    };
    Client Start(const std::string& name) {
        std::string error;
        auto child = testsupport::ChildProcess::Start(
            testsupport::GameExecutable(),
            {"--headless", "--console", "--clock", "virtual", "--data-dir", (root_ / name).string(), "--server",
             server_->BaseUrl()},
            {}, &error);
        EXPECT_TRUE(child) << error;
        return Client{std::move(child), name};
    }
    json Ask(Client& c, const std::string& line) { return testsupport::AskConsole(*c.process, line, c.name); }
    void Expect(Client& c, const std::string& line) {
        auto answer = Ask(c, line);
        EXPECT_EQ(answer["ok"], true) << c.name << ": " << line << " -> " << answer.dump();
    }
    std::string Text(Client& c, const std::string& path) {
        auto tree = Ask(c, "tree " + path)["tree"];
        return tree.is_object() && tree["text"].is_string() ? tree["text"].get<std::string>() : "";
    }
    void Multiplayer(Client& c) {
        bool usable = false;
        for (int i = 0; i < 100 && !usable; ++i) {
            auto tree = Ask(c, "tree SignInManager/afterSignin/multiBtn")["tree"];
            usable = tree.is_object() && tree["interactable"] == true && tree["active"] == true;
            if (!usable) Ask(c, "wait scene NoSuchScene 0.1");
        }
        ASSERT_TRUE(usable);
        Expect(c, "click SignInManager/afterSignin/multiBtn");
        Expect(c, "advance 4");  // the wait bar of the multiplayer gate
    }
    void SignUp(Client& c, const std::string& nickname) {
        Expect(c, "advance 2");
        Expect(c, "wait scene SignIn 20");
        Expect(c, "click SignInManager/signInBtn");
        Expect(c, "wait scene Register 20");
        Expect(c, "type RegisterManager/Panel/nicknameIF " + nickname);
        Expect(c, "click RegisterManager/Panel/btn_SendSignUp");
        auto ok = Ask(c, "find OkBtn")["paths"];
        ASSERT_EQ(ok.size(), 1u);
        Expect(c, "click " + ok[0].get<std::string>());
        Expect(c, "wait text SignInManager/welcomeText " + nickname + " 20");
        Multiplayer(c);
    }
    void FirstAvatar(Client& c) {
        Expect(c, "wait scene Multi_InitSetting 20");
        Expect(c, "advance 0.1");
        for (const char* picker : {"picker", "picker2", "picker3"})
            Expect(c, std::string("click Multi_InitSettingManager/shopPanel/") + picker + "/colorButtons[1]");
        Expect(c, "click Multi_InitSettingManager/shopPanel/btn_AskComplete");
        Expect(c, "click Multi_InitSettingManager/askPopup/okButton");
        Expect(c, "wait scene Multi_Lobby 20");
        Expect(c, "advance 1");  // the lobby's start-up wait
    }
    void Quit(Client& c) {
        Expect(c, "quit");
        EXPECT_EQ(c.process->Wait(20), 0);
    }
    int Requests(const std::string& method, const std::string& path) const {
        int n = 0;
        for (const auto& r : server_->Requests())
            if (r.method == method && r.path == path) ++n;
        return n;
    }
    // A development control of the server.
    long Dev(const std::string& path, const std::string& body) {
        return testsupport::PostStatus(server_->BaseUrl() + ":7005" + path, body);
    }

    fs::path root_;
    std::unique_ptr<devserver::dev::GameServer> game_;
    std::unique_ptr<devserver::TestServer> server_;
};

TEST_F(LobbyConsole, NewPlayersSetUpTheirAvatarMeetInTheLobbySeeTheirGrantsAndABannedOneEndsOnTheBanPage) {
    const std::string card = "Multi_Lobby/lobbyPanel/myInfoCard/";
    auto a = Start("A");
    ASSERT_TRUE(a.process);
    SignUp(a, "Alice");
    FirstAvatar(a);
    Expect(a, "wait text " + card + "ratingText 100 20");
    EXPECT_EQ(Text(a, card + "idText"), "Alice");
    EXPECT_EQ(Text(a, card + "txt_Level"), "Lv\n1");
    EXPECT_EQ(Requests("POST", "/skins/buy"), 6);
    EXPECT_EQ(Requests("POST", "/user/initskinequip"), 1);
    // the interstitial countdown reads the date, which moves with the virtual clock
    auto seconds = [&] {
        const auto text = Text(a, card + "txt_adTimer");
        const auto colon = text.find(" : ");
        return colon == std::string::npos ? -1 : std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 3));
    };
    int before = seconds();
    for (int i = 0; i < 5 && before < 0; ++i) {  // the countdown shows from its first second on
        Expect(a, "advance 1");
        before = seconds();
    }
    ASSERT_GT(before, 0);
    Expect(a, "advance 2");
    EXPECT_EQ(seconds(), before - 2);

    auto b = Start("B");
    ASSERT_TRUE(b.process);
    SignUp(b, "Bobby");
    FirstAvatar(b);
    Expect(b, "wait text " + card + "idText Bobby 20");
    Expect(b, "wait text Multi_Lobby/lobbyPanel/txt_connectUser 2 20");
    Quit(b);
    Quit(a);

    // balances, items and a function set from outside show on the card after the next sign-in
    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"Rubies":7,"Tickets":2})"), 200);
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":1001,"itemid":22,"qty":3})"), 200);
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":1001,"itemid":14,"days":1})"), 200);
    auto restarted = Start("A");
    ASSERT_TRUE(restarted.process);
    Expect(restarted, "advance 2");
    Expect(restarted, "wait text SignInManager/welcomeText Alice 20");
    Multiplayer(restarted);  // the ad pass goes straight to the lobby
    Expect(restarted, "wait scene Multi_Lobby 20");
    Expect(restarted, "advance 1");
    Expect(restarted, "wait text " + card + "rubyText 7 20");
    EXPECT_EQ(Text(restarted, card + "txt_ReportTicket"), "2");
    Expect(restarted, "wait text " + card + "txt_megaphone 3 20");
    EXPECT_EQ(Text(restarted, card + "txt_passExp").substr(0, 1), "~");
    EXPECT_EQ(Ask(restarted, "find ConFuncDueSlot")["paths"].size(), 1u);
    Quit(restarted);

    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"Status":9})"), 200);
    auto again = Start("A");
    ASSERT_TRUE(again.process);
    Expect(again, "advance 2");
    Expect(again, "wait text SignInManager/welcomeText Alice 20");
    Multiplayer(again);
    Expect(again, "advance 1");
    Expect(again, "wait scene Multi_BanPage 20");
    EXPECT_EQ(Ask(again, "scenes")["scenes"], json({"Multi_BanPage"}));
    Quit(again);
}

TEST_F(LobbyConsole, AChannelLinePaidWithARubyReachesBothPlayersWithTheSendersNickname) {
    const std::string card = "Multi_Lobby/lobbyPanel/myInfoCard/";
    const std::string latest = "Multi_Lobby/lobbyPanel/btn_OpenChatExtensionPanel/receiver_ChChat/";
    auto a = Start("A");
    ASSERT_TRUE(a.process);
    SignUp(a, "Alice");
    FirstAvatar(a);
    Expect(a, "wait text " + card + "idText Alice 20");
    Quit(a);
    // no megaphone: level 10 and one ruby pay for the line
    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"LevelNo":10,"Rubies":1})"), 200);

    auto b = Start("B");
    ASSERT_TRUE(b.process);
    SignUp(b, "Bobby");
    FirstAvatar(b);
    Expect(b, "wait text " + card + "idText Bobby 20");

    auto again = Start("A");
    ASSERT_TRUE(again.process);
    Expect(again, "advance 2");
    Expect(again, "wait text SignInManager/welcomeText Alice 20");
    Multiplayer(again);
    Expect(again, "advance 1");
    Expect(again, "wait scene Multi_Lobby 20");
    Expect(again, "wait text " + card + "rubyText 1 20");
    Expect(again, "click Multi_Lobby/lobbyPanel/btn_OpenChatExtensionPanel");
    Expect(again, "type chatCanvas/chatPanel/IF_channelChat hello there");
    Expect(again, "click chatCanvas/chatPanel/btn_SendChannelChat");
    Expect(again, "wait text " + latest + "txt_ChannelChat hello there 20");
    Expect(b, "wait text " + latest + "txt_ChannelChat hello there 20");
    EXPECT_EQ(Text(b, latest + "txt_ChannelChatNick"), "Alice");
    Expect(again, "wait text " + card + "rubyText 0 20");
    EXPECT_EQ(Requests("POST", "/user/goods/1001/2"), 1);
    Quit(b);
    Quit(again);
}

}  // namespace
