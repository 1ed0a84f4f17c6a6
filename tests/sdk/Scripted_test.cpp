// The scripted platform: chosen failures, delays by frames and engine time,
// and a log of every call with its secrets redacted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/sdk/ScriptedPlatform.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class ScriptedTest : public ::testing::Test {
protected:
    Engine engine{{.virtualClock = true}};
    ScriptedPlatform sdk;
};

TEST_F(ScriptedTest, AFailureCarriesTheChosenCodesAndNames) {
    sdk.Fail("Setup", errors::Unknown, {-1234, "NETWORK_DOWN"}, "no route");
    std::optional<Result> setup;
    sdk.Setup([&](const Result& r) { setup = r; });
    engine.Tick(0);
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->success);
    EXPECT_EQ(setup->errorCode, -1);
    EXPECT_EQ(setup->errorName, "UNKNOWN");
    EXPECT_EQ(setup->resultCode, -1234);
    EXPECT_EQ(setup->resultName, "NETWORK_DOWN");
    EXPECT_EQ(setup->errorMessage, "no route");

    // a failed sign-in hands out nobody and signs nobody in
    sdk.AnswerInProgress("ShowSignInWindow");
    std::optional<Result> signIn;
    PlayerInfo player{42, "x"};
    sdk.ShowSignInWindow([&](const Result& r, const PlayerInfo& p) {
        signIn = r;
        player = p;
    });
    engine.Tick(0);
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->errorName, "IN_PROGRESS");
    EXPECT_EQ(player.playerId, 0);
    EXPECT_FALSE(sdk.GetPlayerInfo());

    // an automatic sign-in's "already signed in" is a result code, not a success
    sdk.Script("SignInAutomatically", {Result::Failure(errors::Unknown, results::AlreadySignedIn)});
    sdk.SignInAutomatically([&](const Result& r, const PlayerInfo&) { signIn = r; });
    engine.Tick(0);
    EXPECT_EQ(signIn->resultCode, -1200006);

    sdk.ResetScripts();
    sdk.ShowSignInWindow([&](const Result& r, const PlayerInfo& p) {
        signIn = r;
        player = p;
    });
    engine.Tick(0);
    EXPECT_TRUE(signIn->success);
    EXPECT_EQ(player.playerId, sdk.player.playerId);
    ASSERT_TRUE(sdk.GetPlayerInfo());
}

TEST_F(ScriptedTest, DelaysByFramesAndByEngineSecondsKeepTheScriptedResult) {
    sdk.Fail("ConfirmAdult", errors::Declined);
    sdk.DelayFrames("ConfirmAdult", 3);
    sdk.DelaySeconds("ShowTerms", 2.0);
    std::optional<Result> adult;
    bool terms = false;
    sdk.ConfirmAdult([&](const Result& r) { adult = r; });
    sdk.ShowTerms([&](const Result&) { terms = true; });

    engine.Tick(0);
    engine.Tick(0);
    EXPECT_FALSE(adult);
    engine.Tick(0);
    ASSERT_TRUE(adult);
    EXPECT_EQ(adult->errorName, "DECLINED") << "the delay kept the failure";

    engine.Advance(1.99);
    EXPECT_FALSE(terms);
    engine.Advance(0.01);
    EXPECT_TRUE(terms);
}

TEST_F(ScriptedTest, LogsEveryCallWithItsArgumentsAndNoSecret) {
    Log::ClearHistory();
    const std::string key = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJtdXJ2YWxlIn0.c2VjcmV0LXNpZ25hdHVyZQ";
    const std::string unit = "ca11ab1e0000111122223333";
    sdk.InitializeBridge();
    sdk.SetCertificationKey(key);
    sdk.SetGameLanguage("ko");
    sdk.SetServerId("kr");
    sdk.Setup({});
    sdk.CheckMaintenance(true, {});
    EXPECT_EQ(sdk.GetCountryCode(), "KR");
    sdk.ShowCustomContent(CustomContentType::View, "forum-page", {});
    sdk.InitializeAds(unit, true);
    auto banner = sdk.CreateBanner(unit, {320, 50}, AdPosition::Top, {});
    banner->Load("Banner Info");
    banner->Destroy();

    std::vector<std::string> lines;
    for (const auto& c : sdk.Calls()) lines.push_back(c.ToString());
    const std::vector<std::string> expected = {
        "InitializeBridge()",
        "SetCertificationKey(" + RedactSecret(key) + ")",
        "SetGameLanguage(\"ko\")",
        "SetServerId(\"kr\")",
        "Setup()",
        "CheckMaintenance(true)",
        "GetCountryCode()",
        "ShowCustomContent(view, \"forum-page\")",
        "InitializeAds(" + RedactSecret(unit) + ", true)",
        "CreateBanner(" + RedactSecret(unit) + ", 320x50, top)",
        "LoadAd(banner, \"Banner Info\")",
        "DestroyAd(banner)",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(sdk.CountCalls("Setup"), 1);
    engine.Advance(1);  // the empty callbacks are fine
    for (const auto& line : Log::History()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find(unit), std::string::npos) << line;
    }
}

}  // namespace
