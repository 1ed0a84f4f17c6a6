#pragma once
// Values of the build that the app fills from its configuration file and
// command line before the start-up scene runs: the game server addresses and
// the build flags that choose among them.
#include <span>
#include <string>
#include <string_view>

namespace MurvaleCommon {

struct GameSettings {
    // Base addresses: scheme and host, no trailing slash.
    std::string koreanServerUrl = "https://kr.game.invalid";
    std::string globalServerUrl = "https://global.game.invalid";
    std::string developmentServerUrl = "http://127.0.0.1";
    // A test build talks to the development server.
    bool isTestBuild = false;
    // A test build that is sent to the global server whatever its region.
    bool isGlobalTestBuild = false;

    // The settings of this run.
    static GameSettings& Get();

    // The configuration keys, in the order of the file:
    // server.korean, server.global, server.development, build.test,
    // build.global_test.
    static std::span<const std::string_view> Keys();
    // Sets the value of one key (flags take true/false, 1/0, yes/no, on/off).
    // False, with the reason in *error when given, for an unknown key or a
    // value that does not fit; nothing changes then.
    bool Apply(std::string_view key, std::string_view value, std::string* error = nullptr);
};

}  // namespace MurvaleCommon
