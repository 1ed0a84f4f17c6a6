/*
 * Holds one run's settings in a single shared object and changes them one key at a time from text.
 * Apply finds the field a key stands for, checks the value with the validators above it and writes
 * only once the check has passed, so a refused value leaves the earlier one in place. Get hands
 * out the object by reference, so later readers see each change. The two URL getters work out
 * their fallback on each call from the development server address.
 */
#include "0.Common/GameSettings.h"

#include <array>
#include <cctype>
#include <optional>

namespace MurvaleCommon {
namespace {

// Apply does not consult this list: a new key needs an entry here and a branch there, or Keys()
// offers a name that Apply refuses. A size larger than the number of names would leave empty
// entries at the end.
constexpr std::array<std::string_view, 21> kKeys = {
    "server.korean",   "server.global",       "server.development", "build.test",
    "build.global_test", "sdk.certification_key", "ads.app_id",       "ads.banner_id",
    "ads.interstitial_id", "ads.reward_id",   "ads.test_app_id",    "ads.test_banner_id",
    "ads.test_interstitial_id", "ads.test_reward_id",
    "service.address_lookup", "service.version_table", "content.forum", "content.chat_server",
    "content.cancel_contract_global", "content.cancel_contract_korean", "build.region_switch_phrase",
};

// Matching is exact and case-sensitive: "True" gives nullopt, which Apply has to tell apart from a
// valid false.
std::optional<bool> ParseFlag(std::string_view v) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return false;
    return std::nullopt;
}

// What follows "http://" or "https://"; nullopt for any other scheme.
std::optional<std::string_view> AfterScheme(std::string_view v) {
    for (std::string_view scheme : {"https://", "http://"})
        if (v.starts_with(scheme)) return v.substr(scheme.size());
    return std::nullopt;
}

// Scheme and host only: every request appends ":<port>/...", so a port of
// its own would give "host:9:7005". A bracketed IPv6 host keeps its colons.
bool IsBaseAddress(std::string_view v) {
    auto rest = AfterScheme(v);
    if (!rest || rest->empty() || rest->find_first_of("/?# ") != std::string_view::npos) return false;
    std::string_view host = *rest;
    if (host.front() == '[') {
        auto close = host.find(']');
        // The bracket must close at the very end and hold something: "[::1]" has close 4 and size
        // 5 and passes, while "[]" has close 1 and "[::1]:80" has text after the bracket, so both
        // fail.
        return close != std::string_view::npos && close > 1 && close + 1 == host.size();
    }
    return host.find_first_of(":[]") == std::string_view::npos;
}

bool IsBase64Url(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Three non-empty base64url parts joined by ".".
bool IsCertificationKey(std::string_view v) {
    // Counts the part being read, so it starts at 1. "a.b.c" ends with parts 3 and partLength 1;
    // "a..b" fails at its second dot, and "a.b." reaches parts 3 but is caught by the final
    // partLength test.
    int parts = 1;
    std::size_t partLength = 0;
    for (char c : v) {
        if (c == '.') {
            if (partLength == 0) return false;
            ++parts;
            partLength = 0;
        } else if (IsBase64Url(c)) {
            ++partLength;
        } else {
            return false;
        }
    }
    return parts == 3 && partLength > 0;
}

bool IsAdId(std::string_view v) {
    if (v.size() != 24) return false;
    // isxdigit is undefined for negative values other than EOF, which a plain char can hold for
    // bytes from 0x80 up, hence the cast.
    for (char c : v)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A whole address: scheme, host and a path.
bool IsServiceAddress(std::string_view v) {
    auto rest = AfterScheme(v);
    return rest && !rest->empty() && rest->front() != '/' && rest->find(' ') == std::string_view::npos;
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

std::string GameSettings::AddressLookupUrl() const {
    return addressLookupUrl.empty() ? developmentServerUrl + ":7005/dev/ip" : addressLookupUrl;
}

std::string GameSettings::VersionTableUrl() const {
    return versionTableUrl.empty() ? developmentServerUrl + ":7005/dev/version.csv" : versionTableUrl;
}

bool GameSettings::IsSecretKey(std::string_view key) {
    // The prefix covers the ads.test_ keys as well. Apply's messages for these keys leave the
    // value out, so a new secret key needs attention in both places.
    return key == "sdk.certification_key" || key.starts_with("ads.");
}

bool GameSettings::Apply(std::string_view key, std::string_view value, std::string* error) {
    // Keys are grouped by the kind of value they take: each chain yields the field's address, or
    // null when the key belongs to another group and the search goes on below.
    std::string* address = key == "server.korean"        ? &koreanServerUrl
                           : key == "server.global"      ? &globalServerUrl
                           : key == "server.development" ? &developmentServerUrl
                                                         : nullptr;
    if (address) {
        if (!IsBaseAddress(value))
            return Fail(error, std::string(key) + " takes http:// or https:// and a host without a port or path, got '" +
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
    if (key == "sdk.certification_key") {
        if (!IsCertificationKey(value)) return Fail(error, std::string(key) + " takes three base64url parts joined by '.'");
        certificationKey = std::string(value);
        return true;
    }
    std::string* adId = key == "ads.app_id"                 ? &releaseAds.appId
                        : key == "ads.banner_id"            ? &releaseAds.bannerId
                        : key == "ads.interstitial_id"      ? &releaseAds.interstitialId
                        : key == "ads.reward_id"            ? &releaseAds.rewardId
                        : key == "ads.test_app_id"          ? &testAds.appId
                        : key == "ads.test_banner_id"       ? &testAds.bannerId
                        : key == "ads.test_interstitial_id" ? &testAds.interstitialId
                        : key == "ads.test_reward_id"       ? &testAds.rewardId
                                                            : nullptr;
    if (adId) {
        if (!IsAdId(value)) return Fail(error, std::string(key) + " takes 24 hexadecimal digits");
        *adId = std::string(value);
        return true;
    }
    std::string* service = key == "service.address_lookup"  ? &addressLookupUrl
                           : key == "service.version_table" ? &versionTableUrl
                                                            : nullptr;
    if (service) {
        if (!IsServiceAddress(value))
            return Fail(error, std::string(key) + " takes an http:// or https:// address, got '" +
                                   std::string(value) + "'");
        *service = std::string(value);
        return true;
    }
    std::string* text = key == "content.forum"                    ? &forumContentId
                        : key == "content.chat_server"            ? &chatServerContentId
                        : key == "content.cancel_contract_global" ? &cancelContractGlobalContentId
                        : key == "content.cancel_contract_korean" ? &cancelContractKoreanContentId
                        : key == "build.region_switch_phrase"     ? &regionSwitchPassPhrase
                                                                  : nullptr;
    if (text) {
        if (value.empty()) return Fail(error, std::string(key) + " needs a value");
        *text = std::string(value);
        return true;
    }
    return Fail(error, "unknown key '" + std::string(key) + "'");
}

}  // namespace MurvaleCommon
