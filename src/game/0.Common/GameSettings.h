#pragma once
// Values of the build that the app fills from its configuration file and
// command line before the start-up scene runs: the game server addresses and
// the build flags that choose among them, the outside services asked at
// sign-in and the ids of the platform's pages.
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

    // Outside services of the sign-in: full addresses. Empty: the path the
    // development server serves for them, on developmentServerUrl.
    std::string addressLookupUrl;
    std::string versionTableUrl;
    std::string AddressLookupUrl() const;
    std::string VersionTableUrl() const;

    // Content ids of the platform's promotion pages.
    std::string forumContentId = "forum";
    std::string chatServerContentId = "chat-server";
    std::string cancelContractGlobalContentId = "cancel-contract-global";
    std::string cancelContractKoreanContentId = "cancel-contract-kr";
    // What unlocks the hidden region switch of the sign-in screen.
    std::string regionSwitchPassPhrase = "바람불어좋은날에";

    // The platform's certification key of the app: three base64url parts
    // joined by ".". A secret of the build: never logged or shown.
    std::string certificationKey{kDevelopmentCertificationKey};
    // The ad kit's application id and ad unit ids (24 hex digits each). The
    // publisher's values: never logged or shown.
    struct AdIds {
        std::string appId;
        std::string bannerId;
        std::string interstitialId;
        std::string rewardId;
    };
    AdIds releaseAds{"7a3f0c9e41d2b8650e1f4a3c", "7a3f0c9e41d2b8650e1f4b01", "7a3f0c9e41d2b8650e1f4b02",
                     "7a3f0c9e41d2b8650e1f4b03"};
    // The set a test build uses, so no real ad is served to it.
    AdIds testAds{"0000000000000000000000a0", "0000000000000000000000b1", "0000000000000000000000b2",
                  "0000000000000000000000b3"};

    // A key of the development platform only, never a release one.
    static constexpr std::string_view kDevelopmentCertificationKey =
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJhcHAiOiJtdXJ2YWxlIiwiZW52IjoiZGV2ZWxvcG1lbnQiLCJpYXQiOjE3MDAwMH0."
        "ISY8WKRSon9GiQeqYgkjULED3lOsEO7_npwEjgmOb9o";

    // The settings of this run.
    static GameSettings& Get();

    // The configuration keys, in the order of the file:
    // server.korean, server.global, server.development, build.test,
    // build.global_test, sdk.certification_key, ads.app_id, ads.banner_id,
    // ads.interstitial_id, ads.reward_id, the same four as ads.test_*,
    // service.address_lookup, service.version_table, content.forum,
    // content.chat_server, content.cancel_contract_global,
    // content.cancel_contract_korean, build.region_switch_phrase.
    static std::span<const std::string_view> Keys();
    // The keys whose values are secrets.
    static bool IsSecretKey(std::string_view key);
    // Sets the value of one key (flags take true/false, 1/0, yes/no, on/off).
    // False, with the reason in *error when given, for an unknown key or a
    // value that does not fit; nothing changes then. The reason never
    // repeats the value of a secret key.
    bool Apply(std::string_view key, std::string_view value, std::string* error = nullptr);
};

}  // namespace MurvaleCommon
