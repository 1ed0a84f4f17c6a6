// The executable signs in against the development server in process, driven
// through its console on the virtual clock: a new player registers a
// nickname and, owning no skin, lands in the first avatar set-up; started
// again with the same data folder it signs in by itself and, owning a part
// now, reaches the lobby.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "0.Common/SceneNames.h"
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

// The text table: numbered rows for every list the way to the lobby reads.
json LanguageTable() {
    json rows = json::array();
    auto add = [&](const char* type, int count, std::vector<std::pair<int, std::string>> named = {}) {
        for (int i = 0; i < count; ++i) {
            std::string value = std::string(type) + " " + std::to_string(i);
            for (const auto& [index, text] : named)
                if (index == i) value = text;
            rows.push_back({{"Type", type}, {"Value", value}});
        }
    };
    add("CommonText", 8, {{0, "OK"}, {1, "Cancel"}});
    add("CommonErrorText", 9);
    add("InitScene", 1, {{0, "Loading"}});
    add("SignInScene", 16, {{9, "Welcome, {0}"}});
    add("RegisterScene", 8, {{7, "Use {0}?"}});
    add("SingleScene", 1);
    add("Item", 17);
    add("ItemDescription", 17);
    add("ETC", 6);
    return rows;
}

class SignInConsole : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshTestDir("signin-console");
        fs::create_directories(root_ / "world");
        const fs::path shipped = testsupport::ShippedWorld();
        for (const char* file : {"skins.json", "items.json"}) fs::copy_file(shipped / file, root_ / "world" / file);
        std::ofstream(root_ / "world" / "language.json") << LanguageTable().dump();

        server_ = std::make_unique<devserver::TestServer>();
        game_ = testsupport::InstallGameServer(*server_, root_ / "devserver", root_ / "world");
    }
    void TearDown() override {
        server_.reset();
        game_.reset();
        fs::remove_all(root_);
    }

    std::unique_ptr<testsupport::ChildProcess> StartGame() {
        std::string error;
        auto child = testsupport::ChildProcess::Start(
            testsupport::GameExecutable(),
            {"--headless", "--console", "--clock", "virtual", "--data-dir", (root_ / "game").string(), "--server",
             server_->BaseUrl()},
            {}, &error);
        EXPECT_TRUE(child) << error;
        return child;
    }
    json Ask(testsupport::ChildProcess& child, const std::string& line) { return testsupport::AskConsole(child, line); }
    void Expect(testsupport::ChildProcess& child, const std::string& line) {
        auto answer = Ask(child, line);
        EXPECT_EQ(answer["ok"], true) << line << " -> " << answer.dump();
    }
    // Pumps frames until the multiplayer button is usable (the version check has passed).
    bool WaitForMultiplayer(testsupport::ChildProcess& child) {
        for (int i = 0; i < 100; ++i) {
            auto tree = Ask(child, "tree SignInManager/afterSignin/multiBtn");
            if (tree["ok"] == true && tree["tree"]["interactable"] == true && tree["tree"]["active"] == true)
                return true;
            Ask(child, "wait scene NoSuchScene 0.1");
        }
        return false;
    }
    // Through start-up to the sign-in screen.
    void ReachSignIn(testsupport::ChildProcess& child) {
        Expect(child, "advance 2");  // the loading dots
        Expect(child, "wait scene SignIn 20");
    }
    // Multiplayer: the interstitial plays out, then the skin check decides.
    void ChooseMultiplayer(testsupport::ChildProcess& child, const std::string& scene) {
        ASSERT_TRUE(WaitForMultiplayer(child));
        Expect(child, "click SignInManager/afterSignin/multiBtn");
        Expect(child, "advance 4");
        Expect(child, "wait scene " + scene + " 20");
        EXPECT_EQ(Ask(child, "scenes")["scenes"], json({scene}));
    }
    // The game's first account read: the player's id, and its session header.
    std::optional<devserver::Request> AccountRead() const {
        for (const auto& r : server_->Requests())
            if (r.port == 7004 && r.method == "GET" && r.path.starts_with("/user/")) return r;
        return std::nullopt;
    }
    std::string PlayerId() const {
        auto read = AccountRead();
        return read ? read->path.substr(6) : "";
    }
    // What the player could buy in the shop: one free part, bought with the player's session.
    long GiveSkin(const std::string& userId) {
        auto read = AccountRead();
        net::Headers session;
        if (read) session = {{"Authorization", read->Header("Authorization")}};
        return testsupport::PostStatus(server_->BaseUrl() + ":7006/skins/buy",
                                       R"({"userid":)" + userId + R"(,"skinid":373})", session);
    }

    fs::path root_;
    std::unique_ptr<devserver::dev::GameServer> game_;
    std::unique_ptr<devserver::TestServer> server_;
};

TEST_F(SignInConsole, ANewPlayerRegistersAndLaterReachesTheLobby) {
    {
        auto child = StartGame();
        ASSERT_TRUE(child);
        auto& c = *child;
        ReachSignIn(c);
        Expect(c, "click SignInManager/signInBtn");
        Expect(c, "wait scene Register 20");
        Expect(c, "type RegisterManager/Panel/nicknameIF Tester1");
        Expect(c, "click RegisterManager/Panel/btn_SendSignUp");
        auto ok = Ask(c, "find OkBtn")["paths"];
        ASSERT_EQ(ok.size(), 1u);
        Expect(c, "click " + ok[0].get<std::string>());
        Expect(c, "wait text SignInManager/welcomeText Tester1 20");
        EXPECT_EQ(Ask(c, "tree SignInManager/welcomeText")["tree"]["text"], "Welcome, Tester1");
        EXPECT_EQ(Ask(c, "pref get autoSignin")["value"], 1);
        ChooseMultiplayer(c, scenes::Multi_InitSetting);
        Expect(c, "quit");
        EXPECT_EQ(c.Wait(20), 0);
    }
    const std::string id = PlayerId();
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(GiveSkin(id), 200);
    server_->ClearRequests();

    auto child = StartGame();
    ASSERT_TRUE(child);
    auto& c = *child;
    ReachSignIn(c);
    // signed in by itself, with the platform's token and then the session's
    Expect(c, "wait text SignInManager/welcomeText Tester1 20");
    ChooseMultiplayer(c, scenes::Multi_Lobby);
    bool sawSignIn = false;
    for (const auto& r : server_->Requests()) {
        if (r.port == 7003) {
            sawSignIn = true;
            EXPECT_FALSE(r.HasHeader("Authorization"));
            EXPECT_EQ(json::parse(r.body)["platformid"].get<std::string>().size(), 16u);
        }
        if (r.port == 7006 && r.path == "/user/skin/" + id) {
            EXPECT_TRUE(r.Header("Authorization").starts_with("Bearer "));
        }
    }
    EXPECT_TRUE(sawSignIn);
    Expect(c, "quit");
    EXPECT_EQ(c.Wait(20), 0);
}

}  // namespace
