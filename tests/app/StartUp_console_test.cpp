// The executable's start-up against a loopback server, driven through the
// automation console; and the configuration keys that start-up reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "0.Common/GameSettings.h"
#include "0.Common/SceneNames.h"
#include "TestServer.h"
#include "app/AppConfig.h"
#include "support/ConsoleAsk.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the file in binary mode, so the stub server sends its bytes unchanged. A file that cannot
// be opened gives an empty string, not an error here.
std::string WorldFile(const std::string& name) {
    std::ifstream in(std::string(MURVALE_SOURCE_DIR) + "/data/world/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartUpProcess : public ::testing::Test {
protected:
    // The three table reads get the project's own world data, each on the port the game asks for
    // it: 7005 for the language, 7006 for skins and items.
    void SetUp() override {
        dir_ = testsupport::FreshTestDir("startup");
        server.Answer("GET", 7005, "/language", devserver::Response{200, WorldFile("language.json")});
        server.Answer("GET", 7006, "/skins", devserver::Response{200, WorldFile("skins.json")});
        server.Answer("GET", 7006, "/items", devserver::Response{200, WorldFile("items.json")});
    }
    void TearDown() override { fs::remove_all(dir_); }

    json Ask(testsupport::ChildProcess& child, const std::string& line) { return testsupport::AskConsole(child, line); }

    // Belongs to the fixture, so it outlives the child processes, which are local to the test
    // body.
    devserver::TestServer server;
    fs::path dir_;
};

TEST_F(StartUpProcess, ATestBuildStartsUpAgainstTheGivenServerAndReachesSignIn) {
    struct Case {
        const char* country;  // the device's
        const char* region;   // stored afterwards
    };
    for (const Case c : {Case{"", "KR"}, Case{"JP", "INT"}}) {
        SCOPED_TRACE(c.country);
        // Both cases share one server. Without this, the load-order check of the second case would
        // look at the first case's requests.
        server.ClearRequests();
        // Each case gets its own folder, "data-" and "data-JP", so the countryCode stored by the
        // first run cannot answer for the second.
        const auto dataDir = dir_ / (std::string("data-") + c.country);
        std::vector<std::string> args = {"--headless", "--console", "--clock", "virtual", "--data-dir",
                                         dataDir.string(), "--server", server.BaseUrl()};
        // An empty country leaves the flag out altogether; that run is expected to store "KR",
        // while "JP" is expected to store "INT".
        if (*c.country) args.insert(args.end(), {"--country", c.country});
        std::string error;
        auto child = testsupport::ChildProcess::Start(testsupport::GameExecutable(), args, {}, &error);
        ASSERT_TRUE(child) << error;
        auto& p = *child;

        // the start-up screen and the kept objects, by the controller's names
        EXPECT_EQ(Ask(p, "scenes")["active"], scenes::Init);
        for (const char* name : {"txt_LoadingNotice", "txt_Version", "txt_tempError", "btn_Quit"})
            EXPECT_EQ(Ask(p, std::string("find ") + name)["paths"], json({std::string("InitManager/") + name}));
        // Only the count is checked for these, not the parent: exactly one object of each name may
        // exist.
        for (const char* name : {"WebDispatcher", "PopupManager", "go_ad", "go_spriteManager"})
            EXPECT_EQ(Ask(p, std::string("find ") + name)["paths"].size(), 1u) << name;

        EXPECT_EQ(Ask(p, "advance 2")["ok"], true);  // the opening's dots, then the platform
        auto reached = Ask(p, "wait scene SignIn 30");
        // The tree is asked for only when the check fails, since gtest evaluates the streamed
        // message on failure alone.
        EXPECT_EQ(reached["ok"], true) << reached.dump() << "\n" << Ask(p, "tree InitManager").dump();
        EXPECT_EQ(Ask(p, "pref get countryCode")["value"], c.region);

        std::vector<std::string> loads;
        // Other calls to port 7006 are skipped, so they may fall between the table loads without
        // upsetting the order.
        for (const auto& r : server.Requests())
            if (r.port == 7005 || (r.port == 7006 && (r.path == "/skins" || r.path == "/items")))
                loads.push_back(r.path);
        // Must stop the test when it fails: the next check forms begin() + 3, which is invalid on
        // a shorter list.
        ASSERT_GE(loads.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(loads.begin(), loads.begin() + 3),
                  (std::vector<std::string>{"/language", "/skins", "/items"}));

        // the certification key never reaches the log
        const std::string key(MurvaleCommon::GameSettings::kDevelopmentCertificationKey);
        auto lines = Ask(p, "log")["lines"];
        // A missing "lines" would be a null value, over which the loop runs zero times and passes
        // without checking anything.
        ASSERT_TRUE(lines.is_array());
        for (const auto& line : lines) EXPECT_EQ(line.get<std::string>().find(key), std::string::npos) << line;

        EXPECT_EQ(Ask(p, "quit")["ok"], true);
        EXPECT_EQ(p.Wait(20), 0);
    }
}

TEST(StartUpConfig, TheFileCarriesBuildSettingsAndAdsAndNeverEchoesASecret) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = fs::temp_directory_path() / ("murvale-startup-config-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const app::ConfigDefaults defaults{.xdgDataHome = "/xdg", .home = "/home/p", .resourcesDir = dir.string()};
    const auto file = dir / "game.ini";
    std::ofstream(file) << "server.korean = https://kr.example.test\nbuild.global_test = on\n"
                           "ads.banner_id = 0123456789abcdef01234567\nplatform.ads_load = false\n"
                           "platform.ad_seconds = 1.5\n";
    auto r = app::ParseAppConfig({"--config", file.string()}, defaults);
    ASSERT_TRUE(r.ok()) << r.error;
    // The server, build and ads keys stay raw text in file order ("on" is not turned into a bool),
    // while the platform keys land in typed fields.
    EXPECT_EQ(r.config.gameSettings,
              (std::vector<std::pair<std::string, std::string>>{{"server.korean", "https://kr.example.test"},
                                                                {"build.global_test", "on"},
                                                                {"ads.banner_id", "0123456789abcdef01234567"}}));
    EXPECT_FALSE(r.config.adsLoad);
    EXPECT_EQ(r.config.adSeconds, 1.5);
    // Turning on build.global_test does not by itself make this a test build.
    EXPECT_FALSE(r.config.testBuild());

    struct Bad {
        const char* line;
        const char* mentions;
        const char* secret;  // must not be repeated; "" when the value is no secret
    };
    const Bad bad[] = {
        {"sdk.certification_key = only.two", "game.ini:1: sdk.certification_key takes three", "only.two"},
        {"ads.app_id = cafe", "game.ini:1: ads.app_id takes 24 hexadecimal digits", "cafe"},
        {"server.global = https://g.test/path", "game.ini:1: server.global", ""},
        {"platform.ad_seconds = soon", "game.ini:1: 'platform.ad_seconds'", ""},
    };
    for (const auto& b : bad) {
        // Opening truncates the file and the temporary closes it at the end of the statement, so
        // the parser sees just this entry, hence "game.ini:1" in every expected message.
        std::ofstream(file) << b.line << "\n";
        r = app::ParseAppConfig({"--config", file.string()}, defaults);
        EXPECT_NE(r.error.find(b.mentions), std::string::npos) << r.error;
        // Searching for an empty string always succeeds at position 0, so the check would fail for
        // entries without a secret.
        if (*b.secret) {
            EXPECT_EQ(r.error.find(b.secret), std::string::npos) << r.error;
        }
    }
    r = app::ParseAppConfig({"--server", "http://127.0.0.1/path"}, defaults);
    EXPECT_NE(r.error.find("--server"), std::string::npos) << r.error;
    fs::remove_all(dir);
}

}  // namespace
