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
#include "support/ConsoleGame.h"
#include "support/GameServerInProcess.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the development server inside the test process and the games as clients of it, so a test
// can both steer a game through its console and count the requests that reached the server.
class LobbyConsole : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshTestDir("lobby-console");
        server_ = std::make_unique<devserver::TestServer>();
        game_ = testsupport::InstallGameServer(*server_, root_ / "devserver");
    }
    void TearDown() override {
        // The server goes before the game server installed on it, so no request can arrive for an
        // object that is gone; the folder is removed once both are down.
        server_.reset();
        game_.reset();
        fs::remove_all(root_);
    }

    using Client = testsupport::ConsoleGame;
    // The name also picks the data folder, so starting "A" a second time continues as the same
    // player with his stored sign-in.
    std::unique_ptr<Client> Start(const std::string& name) {
        auto game = Client::Start(name, root_ / name, server_->BaseUrl());
        EXPECT_TRUE(game);
        return game;
    }
    // Counts exact matches of method and path since set-up, which lets a test prove that something
    // was sent once and not twice.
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
    // Declared before server_ so that implicit destruction, which runs in reverse, also takes the
    // server down first.
    std::unique_ptr<devserver::dev::GameServer> game_;
    std::unique_ptr<devserver::TestServer> server_;
};

TEST_F(LobbyConsole, NewPlayersSetUpTheirAvatarMeetInTheLobbySeeTheirGrantsAndABannedOneEndsOnTheBanPage) {
    const std::string card = "Multi_Lobby/lobbyPanel/myInfoCard/";
    auto a = Start("A");
    ASSERT_TRUE(a);
    a->SignUp("Alice");
    a->FirstAvatar();
    a->Expect("wait text " + card + "ratingText 100 20");
    EXPECT_EQ(a->Text(card + "idText"), "Alice");
    EXPECT_EQ(a->Text(card + "txt_Level"), "Lv\n1");
    EXPECT_EQ(Requests("POST", "/skins/buy"), 6);
    EXPECT_EQ(Requests("POST", "/user/initskinequip"), 1);
    // the interstitial countdown reads the date, which moves with the virtual clock
    auto seconds = [&] {
        const auto text = a->Text(card + "txt_adTimer");
        const auto colon = text.find(" : ");
        // Turns minutes and seconds into seconds: "1 : 05" gives 1 * 60 + 5 = 65, the + 3 stepping
        // over the separator. A text without the separator gives -1, which the loop below takes as
        // not shown yet.
        return colon == std::string::npos ? -1 : std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 3));
    };
    int before = seconds();
    for (int i = 0; i < 5 && before < 0; ++i) {  // the countdown shows from its first second on
        a->Expect("advance 1");
        before = seconds();
    }
    ASSERT_GT(before, 0);
    a->Expect("advance 2");
    // The difference must be exactly 2, since only advance moves the date that the countdown
    // reads.
    EXPECT_EQ(seconds(), before - 2);

    auto b = Start("B");
    ASSERT_TRUE(b);
    b->SignUp("Bobby");
    b->FirstAvatar();
    b->Expect("wait text " + card + "idText Bobby 20");
    // Alice's game is still running, so the count of connected users includes both players.
    b->Expect("wait text Multi_Lobby/lobbyPanel/txt_connectUser 2 20");
    b->Quit();
    a->Quit();

    // balances, items and a function set from outside show on the card after the next sign-in
    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"Rubies":7,"Tickets":2})"), 200);
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":1001,"itemid":22,"qty":3})"), 200);
    // Granted by days and not by quantity, so it shows as an expiry date and a function slot
    // instead of a count.
    ASSERT_EQ(Dev("/dev/grant", R"({"userid":1001,"itemid":14,"days":1})"), 200);
    auto restarted = Start("A");
    ASSERT_TRUE(restarted);
    restarted->SignInAgain("Alice");  // the ad pass goes straight to the lobby
    restarted->Expect("wait text " + card + "rubyText 7 20");
    EXPECT_EQ(restarted->Text(card + "txt_ReportTicket"), "2");
    restarted->Expect("wait text " + card + "txt_megaphone 3 20");
    // Only the leading sign is compared, because the date after it depends on the day of the run.
    EXPECT_EQ(restarted->Text(card + "txt_passExp").substr(0, 1), "~");
    EXPECT_EQ(restarted->Ask("find ConFuncDueSlot")["paths"].size(), 1u);
    restarted->Quit();

    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"Status":9})"), 200);
    auto again = Start("A");
    ASSERT_TRUE(again);
    again->Expect("advance 2");
    // A banned account still gets as far as the welcome; the ban page comes only after multiplayer
    // is chosen.
    again->Expect("wait text SignInManager/welcomeText Alice 20");
    again->Multiplayer();
    again->Expect("advance 1");
    again->Expect("wait scene Multi_BanPage 20");
    // The ban page must be the only scene, with neither the sign-in nor the lobby left open beside
    // it.
    EXPECT_EQ(again->Ask("scenes")["scenes"], json({"Multi_BanPage"}));
    again->Quit();
}

TEST_F(LobbyConsole, AChannelLinePaidWithARubyReachesBothPlayersWithTheSendersNickname) {
    const std::string card = "Multi_Lobby/lobbyPanel/myInfoCard/";
    const std::string latest = "Multi_Lobby/lobbyPanel/btn_OpenChatExtensionPanel/receiver_ChChat/";
    auto a = Start("A");
    ASSERT_TRUE(a);
    a->SignUp("Alice");
    a->FirstAvatar();
    a->Expect("wait text " + card + "idText Alice 20");
    a->Quit();
    // no megaphone: level 10 and one ruby pay for the line
    ASSERT_EQ(Dev("/dev/account", R"({"userid":1001,"LevelNo":10,"Rubies":1})"), 200);

    auto b = Start("B");
    ASSERT_TRUE(b);
    b->SignUp("Bobby");
    b->FirstAvatar();
    // Bobby has to be in the lobby before the line is sent, as his game must receive it live.
    b->Expect("wait text " + card + "idText Bobby 20");

    auto again = Start("A");
    ASSERT_TRUE(again);
    again->SignInAgain("Alice");
    // Waits until the card shows the ruby, so the later 0 is proof of a payment and not of a
    // balance that had not loaded.
    again->Expect("wait text " + card + "rubyText 1 20");
    again->Expect("click Multi_Lobby/lobbyPanel/btn_OpenChatExtensionPanel");
    again->Expect("type chatCanvas/chatPanel/IF_channelChat hello there");
    again->Expect("click chatCanvas/chatPanel/btn_SendChannelChat");
    again->Expect("wait text " + latest + "txt_ChannelChat hello there 20");
    b->Expect("wait text " + latest + "txt_ChannelChat hello there 20");
    EXPECT_EQ(b->Text(latest + "txt_ChannelChatNick"), "Alice");
    again->Expect("wait text " + card + "rubyText 0 20");
    // The line was charged once, although it was shown in two games.
    EXPECT_EQ(Requests("POST", "/user/goods/1001/2"), 1);
    b->Quit();
    again->Quit();
}

}  // namespace
