// The shipped data/config.ini names every key the game's settings take, and
// its commented examples, switched on, are a file the app accepts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "0.Common/GameSettings.h"
#include "app/AppConfig.h"

namespace {

namespace fs = std::filesystem;

// Turns each commented example into a live setting in a temporary copy, then sends that copy
// through the app's parser and GameSettings::Apply, the path a player's own file takes.
TEST(ShippedConfigFile, ListsEveryGameSettingAndItsExamplesAreAccepted) {
    std::ifstream in(fs::path(MURVALE_SOURCE_DIR) / "data" / "config.ini");
    ASSERT_TRUE(in);
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = fs::temp_directory_path() / ("murvale-config-file-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto switchedOn = dir / "config.ini";
    std::set<std::string> listed;
    {
        // The stream lives in its own block so that it is flushed and closed before the parser
        // opens the file.
        std::ofstream out(switchedOn);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("# ")) continue;
            const auto eq = line.find(" = ");
            if (eq == std::string::npos) continue;
            // For "# seed = 7" the separator is found at 6, so the key is the four characters from
            // 2, "seed", and the value starts at 9.
            const std::string key = line.substr(2, eq - 2);
            const std::string value = line.substr(eq + 3);
            if (key.find(' ') != std::string::npos) continue;  // prose
            // Recorded before the placeholder check, so a key whose example is only a placeholder
            // still counts as listed.
            listed.insert(key);
            if (!value.starts_with("<")) out << key << " = " << value << "\n";  // placeholders stay off
        }
    }
    for (auto key : MurvaleCommon::GameSettings::Keys()) EXPECT_TRUE(listed.contains(std::string(key))) << key;

    const app::ConfigDefaults defaults{.xdgDataHome = "/xdg", .home = "/home/p", .resourcesDir = dir.string()};
    auto parsed = app::ParseAppConfig({"--config", switchedOn.string()}, defaults);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    MurvaleCommon::GameSettings settings;
    // The parser only collects these pairs; an unknown key or a bad value among them can still be
    // refused here.
    for (const auto& [key, value] : parsed.config.gameSettings) {
        std::string error;
        EXPECT_TRUE(settings.Apply(key, value, &error)) << error;
    }
    // the examples are the built-in defaults
    const MurvaleCommon::GameSettings builtIn;
    // Settings began as the defaults, so a key left off as a placeholder compares equal, and a
    // difference means an example in the shipped file no longer matches the code.
    EXPECT_EQ(settings.koreanServerUrl, builtIn.koreanServerUrl);
    EXPECT_EQ(settings.globalServerUrl, builtIn.globalServerUrl);
    EXPECT_EQ(settings.developmentServerUrl, builtIn.developmentServerUrl);
    EXPECT_EQ(settings.isTestBuild, builtIn.isTestBuild);
    EXPECT_EQ(settings.isGlobalTestBuild, builtIn.isGlobalTestBuild);
    EXPECT_EQ(settings.AddressLookupUrl(), builtIn.AddressLookupUrl());
    EXPECT_EQ(settings.VersionTableUrl(), builtIn.VersionTableUrl());
    EXPECT_EQ(settings.forumContentId, builtIn.forumContentId);
    EXPECT_EQ(settings.chatServerContentId, builtIn.chatServerContentId);
    EXPECT_EQ(settings.cancelContractGlobalContentId, builtIn.cancelContractGlobalContentId);
    EXPECT_EQ(settings.cancelContractKoreanContentId, builtIn.cancelContractKoreanContentId);
    EXPECT_EQ(settings.regionSwitchPassPhrase, builtIn.regionSwitchPassPhrase);
    // The ad options are fields of the app's own config, so they are compared with a default
    // AppConfig instead.
    EXPECT_EQ(parsed.config.adsLoad, app::AppConfig{}.adsLoad);
    EXPECT_EQ(parsed.config.adSeconds, app::AppConfig{}.adSeconds);
    EXPECT_EQ(parsed.config.adConsentGiven, app::AppConfig{}.adConsentGiven);
    fs::remove_all(dir);
}

}  // namespace
