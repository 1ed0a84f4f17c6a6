/*
 * Checks how ParseAppConfig combines its sources: command line options, a configuration file and
 * defaults passed in by the caller. The fixture gives each test a fresh folder and a
 * ConfigDefaults that takes the place of the real environment. Tests then parse an argument list
 * and look at either the resulting config or the error text, which must name the option or the
 * file and line at fault.
 */
#include "app/AppConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app::ConfigDefaults;
using app::ParseAppConfig;

class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::FreshTestDir("config");
        fs::create_directories(dir_ / "data");
        // The resources folder starts without a config.ini, so the tests see pure defaults until
        // one of them writes that file.
        defaults_ = {.xdgDataHome = "/xdg", .home = "/home/p", .resourcesDir = (dir_ / "data").string()};
    }
    void TearDown() override { fs::remove_all(dir_); }
    void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    fs::path dir_;
    ConfigDefaults defaults_;
};

TEST_F(AppConfigTest, DefaultsFollowTheEnvironment) {
    auto r = ParseAppConfig({}, defaults_);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.config.headless);
    EXPECT_FALSE(r.config.console);
    EXPECT_FALSE(r.config.virtualClock);
    EXPECT_FALSE(r.config.seed);
    EXPECT_FALSE(r.config.testBuild());
    EXPECT_EQ(r.config.dataDir, "/xdg/murvale");
    EXPECT_EQ(r.config.resourcesDir, defaults_.resourcesDir);
    EXPECT_TRUE(r.config.configFile.empty());

    // With no XDG data folder the path is built from the home folder instead.
    defaults_.xdgDataHome.clear();
    EXPECT_EQ(ParseAppConfig({}, defaults_).config.dataDir, "/home/p/.local/share/murvale");
}

TEST_F(AppConfigTest, EveryOptionIsRead) {
    // Covers both ways of giving a value, as the next argument and after an equals sign. The seed
    // -42 must be taken as a value although it begins with a dash.
    auto r = ParseAppConfig({"--headless", "--console", "--clock", "virtual", "--data-dir", "/tmp/d", "--server",
                             "http://127.0.0.2", "--country=KR", "--seed", "-42", "--resources", "/res"},
                            defaults_);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& c = r.config;
    EXPECT_TRUE(c.headless);
    EXPECT_TRUE(c.console);
    EXPECT_TRUE(c.virtualClock);
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_EQ(c.serverUrl, "http://127.0.0.2");
    // Naming a server is what turns this on here: the defaults test above expects false without
    // one.
    EXPECT_TRUE(c.testBuild());
    EXPECT_EQ(c.country, "KR");
    EXPECT_EQ(c.seed, -42);
    EXPECT_EQ(c.resourcesDir, "/res");
}

// Each case pairs arguments with a piece of the message they must produce, matched as a substring
// so that the rest of the wording may change.
TEST_F(AppConfigTest, BadInputIsReportedClearly) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--seed", "12x"}, "--seed takes a whole number"},
        {{"--seed", "99999999999"}, "out of range"},
        {{"--clock", "fast"}, "'virtual' or 'real'"},
        {{"--headless=maybe"}, "--headless takes no value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--config", "/no/such/file.ini"}, "cannot read configuration file"},
        {{"--server", "http://127.0.0.1:9"}, "--server: server.development takes http:// or https:// and a host without a port"},
    };
    for (auto& c : cases) {
        auto r = ParseAppConfig(c.args, defaults_);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST_F(AppConfigTest, CommandLineOverridesTheConfigurationFile) {
    auto file = dir_ / "my.ini";
    // Mixes both comment signs, a blank line, and equals signs with and without spaces, all of
    // which the parser must accept.
    WriteFile(file, "# local run\nheadless = true\nclock=virtual\nseed = 7\n\n; note\ncountry = INT\n");
    auto r = ParseAppConfig({"--config", file.string(), "--seed", "8"}, defaults_);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.config.headless);
    EXPECT_TRUE(r.config.virtualClock);
    EXPECT_EQ(r.config.seed, 8);
    EXPECT_EQ(r.config.country, "INT");
    EXPECT_EQ(r.config.configFile, file.string());

    // config.ini in the resources folder is read when there is one
    WriteFile(dir_ / "data" / "config.ini", "console = yes\n");
    r = ParseAppConfig({}, defaults_);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.config.console);

    // Each write replaces the whole file. The unknown key is on the second line, hence the 2
    // expected in the message, and the bad seed later is on the first.
    WriteFile(file, "headless = true\nspeed = 3\n");
    r = ParseAppConfig({"--config", file.string()}, defaults_);
    EXPECT_NE(r.error.find("my.ini:2: unknown key 'speed'"), std::string::npos) << r.error;
    WriteFile(file, "seed = x\n");
    r = ParseAppConfig({"--config", file.string()}, defaults_);
    EXPECT_NE(r.error.find("my.ini:1"), std::string::npos) << r.error;
}

}  // namespace
