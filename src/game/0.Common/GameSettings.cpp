#include "0.Common/GameSettings.h"

#include <array>
#include <optional>

namespace MurvaleCommon {
namespace {

constexpr std::array<std::string_view, 5> kKeys = {
    "server.korean", "server.global", "server.development", "build.test", "build.global_test",
};

std::optional<bool> ParseFlag(std::string_view v) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return false;
    return std::nullopt;
}

// Scheme and host (and port) only: every request appends ":<port>/...".
bool IsBaseAddress(std::string_view v) {
    std::string_view rest;
    if (v.starts_with("https://"))
        rest = v.substr(8);
    else if (v.starts_with("http://"))
        rest = v.substr(7);
    else
        return false;
    return !rest.empty() && rest.find_first_of("/?# ") == std::string_view::npos;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

GameSettings& GameSettings::Get() {
    static GameSettings settings;
    return settings;
}

std::span<const std::string_view> GameSettings::Keys() { return kKeys; }

bool GameSettings::Apply(std::string_view key, std::string_view value, std::string* error) {
    std::string* address = key == "server.korean"        ? &koreanServerUrl
                           : key == "server.global"      ? &globalServerUrl
                           : key == "server.development" ? &developmentServerUrl
                                                         : nullptr;
    if (address) {
        if (!IsBaseAddress(value))
            return Fail(error, std::string(key) + " takes http:// or https:// and a host without a path, got '" +
                                   std::string(value) + "'");
        *address = std::string(value);
        return true;
    }
    bool* flag = key == "build.test" ? &isTestBuild : key == "build.global_test" ? &isGlobalTestBuild : nullptr;
    if (flag) {
        auto on = ParseFlag(value);
        if (!on) return Fail(error, std::string(key) + " takes true or false, got '" + std::string(value) + "'");
        *flag = *on;
        return true;
    }
    return Fail(error, "unknown key '" + std::string(key) + "'");
}

}  // namespace MurvaleCommon
