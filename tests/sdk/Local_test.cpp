// The local platform: set-up checks, the player id kept in the data folder,
// the sign-in token, pages and configurable answers, and a key that never
// reaches the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/sdk/LocalPlatform.h"

using namespace engine;
using namespace engine::sdk;
namespace fs = std::filesystem;

namespace {

const std::string kKey = "eyJhbGciOiJIUzI1NiJ9.eyJhcHAiOiJtdXJ2YWxlLWxvY2FsIn0.bG9jYWwtY2VydGlmaWNhdGlvbi1zaWc";

class LocalTest : public ::testing::Test {
protected:
    Engine engine{{.virtualClock = true}};
    fs::path folder;

    void SetUp() override {
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("murvale-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    LocalPlatformSettings Settings() const {
        LocalPlatformSettings s;
        s.dataFolder = (folder / "profile").string();  // made on first sign-in
        return s;
    }

    template <class Start>
    std::pair<Result, PlayerInfo> SignIn(Start start) {
        std::optional<std::pair<Result, PlayerInfo>> answer;
        start([&](const Result& r, const PlayerInfo& p) { answer.emplace(r, p); });
        engine.Tick(0);
        EXPECT_TRUE(answer);
        return answer.value_or(std::pair<Result, PlayerInfo>{});
    }
    std::pair<Result, PlayerInfo> SignInByWindow(LocalPlatform& p) {
        return SignIn([&](SignInCallback cb) { p.ShowSignInWindow(std::move(cb)); });
    }
    std::pair<Result, PlayerInfo> SignInAutomatically(LocalPlatform& p) {
        return SignIn([&](SignInCallback cb) { p.SignInAutomatically(std::move(cb)); });
    }
};

TEST_F(LocalTest, SetupChecksTheBridgeAndTheCertificationKey) {
    struct Case {
        const char* name;
        bool bridge;
        std::string key;
        std::string registered;  // the settings' key; empty: any well-formed key
        const char* errorName;   // nullptr: success
    };
    const std::vector<Case> cases = {
        {"well formed", true, kKey, "", nullptr},
        {"the registered key", true, kKey, kKey, nullptr},
        {"no bridge", false, kKey, "", "NOT_INITIALIZED"},
        {"no key", true, "", "", "INVALID_CERTIFICATION_KEY"},
        {"two parts", true, "abc.def", "", "INVALID_CERTIFICATION_KEY"},
        {"an empty part", true, "abc..def", "", "INVALID_CERTIFICATION_KEY"},
        {"not base64url", true, "ab+c.def.ghi", "", "INVALID_CERTIFICATION_KEY"},
        {"another app's key", true, "abc.def.ghi", kKey, "INVALID_CERTIFICATION_KEY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalPlatformSettings s;
        s.certificationKey = c.registered;
        LocalPlatform sdk(s);
        if (c.bridge) sdk.InitializeBridge();
        sdk.SetCertificationKey(c.key);
        sdk.SetServerId("kr");
        std::optional<Result> result;
        sdk.Setup([&](const Result& r) { result = r; });
        engine.Tick(0);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->success, c.errorName == nullptr);
        EXPECT_EQ(result->errorName, c.errorName ? c.errorName : "NONE");
        EXPECT_EQ(result->resultName, c.errorName ? "FAILED" : "SUCCESS");
    }
}

TEST_F(LocalTest, TheCertificationKeyNeverReachesTheLog) {
    Log::ClearHistory();
    for (const std::string& registered : {std::string(), kKey, std::string("aaa.bbb.ccc")}) {
        LocalPlatformSettings s = Settings();
        s.certificationKey = registered;
        LocalPlatform sdk(s);
        sdk.InitializeBridge();
        sdk.SetCertificationKey(kKey);
        sdk.SetGameLanguage("ko");
        sdk.SetServerId("kr");
        sdk.Setup({});
        sdk.CheckMaintenance(true, {});
        sdk.UpdateGameLanguage("en");
        sdk.ShowSignInWindow({});
        engine.Advance(0.1);
    }
    const auto history = Log::History();
    ASSERT_FALSE(history.empty());
    bool redactedSeen = false;
    const auto firstDot = kKey.find('.'), lastDot = kKey.rfind('.');
    const std::vector<std::string> parts = {kKey.substr(0, firstDot),
                                            kKey.substr(firstDot + 1, lastDot - firstDot - 1),
                                            kKey.substr(lastDot + 1)};
    for (const auto& line : history) {
        for (const auto& part : parts) EXPECT_EQ(line.find(part), std::string::npos) << line;  // nor any part of it
        redactedSeen |= line.find(RedactSecret(kKey)) != std::string::npos;
    }
    EXPECT_TRUE(redactedSeen) << "set-up names the key only by its length";
}

TEST_F(LocalTest, ThePlayerIdIsMadeOnceAndKeptInTheDataFolder) {
    std::int64_t id = 0;
    {
        LocalPlatform first(Settings());
        EXPECT_FALSE(first.CanSignInAutomatically());
        EXPECT_FALSE(first.GetPlayerInfo());
        auto [result, player] = SignInAutomatically(first);
        EXPECT_EQ(result.errorName, "NOT_SIGNED_IN") << "nobody signed in on a fresh profile";

        std::tie(result, player) = SignInByWindow(first);
        ASSERT_TRUE(result.success);
        id = player.playerId;
        EXPECT_GE(id, 1'000'000'000'000'000);
        EXPECT_LT(id, 9'000'000'000'000'000);
        ASSERT_TRUE(first.GetPlayerInfo());
        EXPECT_EQ(first.GetPlayerInfo()->playerId, id);
        EXPECT_EQ(VerifySigninToken(player.signinToken, DevelopmentSigninSecret), id);
        EXPECT_TRUE(fs::exists(folder / "profile" / LocalPlatform::PlayerFileName));
    }
    {
        LocalPlatform second(Settings());
        EXPECT_TRUE(second.CanSignInAutomatically()) << "signed in before on this profile";
        auto [result, player] = SignInAutomatically(second);
        ASSERT_TRUE(result.success);
        EXPECT_EQ(player.playerId, id);

        std::optional<Result> out;
        second.SignOut([&](const Result& r) { out = r; });
        EXPECT_FALSE(second.GetPlayerInfo());
        engine.Tick(0);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->success);
    }
    LocalPlatform third(Settings());
    EXPECT_FALSE(third.CanSignInAutomatically()) << "the sign-out is kept too";
    auto [result, player] = SignInByWindow(third);
    EXPECT_EQ(player.playerId, id) << "signing out keeps the id";

    // another profile is another player
    LocalPlatformSettings other = Settings();
    other.dataFolder = (folder / "other").string();
    LocalPlatform elsewhere(other);
    EXPECT_NE(SignInByWindow(elsewhere).second.playerId, id);
}

TEST_F(LocalTest, ASignInWhileOneIsUnderWayAnswersInProgress) {
    LocalPlatform sdk(Settings());
    std::vector<std::string> answers;
    sdk.ShowSignInWindow([&](const Result& r, const PlayerInfo&) { answers.push_back("window " + r.errorName); });
    sdk.ShowSignInWindow([&](const Result& r, const PlayerInfo&) { answers.push_back("again " + r.errorName); });
    sdk.SignInAutomatically([&](const Result& r, const PlayerInfo&) { answers.push_back("auto " + r.errorName); });
    engine.Tick(0);
    EXPECT_EQ(answers, (std::vector<std::string>{"window NONE", "again IN_PROGRESS", "auto IN_PROGRESS"}));
    EXPECT_TRUE(SignInByWindow(sdk).first.success) << "free again once answered";
}

TEST_F(LocalTest, AProfileThatCannotBeWrittenRefusesTheSignIn) {
    fs::create_directories(folder);
    std::ofstream(folder / "profile") << "a file where the folder should be";
    LocalPlatform sdk(Settings());
    auto [result, player] = SignInByWindow(sdk);
    EXPECT_EQ(result.errorName, "STORAGE_FAILED");
    EXPECT_EQ(player.playerId, 0);
    EXPECT_FALSE(sdk.GetPlayerInfo());
}

TEST_F(LocalTest, PagesRaiseTheirEventAndChecksGiveTheConfiguredAnswers) {
    struct Case {
        bool adult, terms;
    };
    for (const auto& c : std::vector<Case>{{true, true}, {false, false}}) {
        SCOPED_TRACE(c.adult);
        LocalPlatformSettings s;
        s.adultCheckPasses = c.adult;
        s.termsViewSucceeds = c.terms;
        s.deviceCountry = "JP";
        LocalPlatform sdk(s);
        EXPECT_EQ(sdk.GetCountryCode(), "JP");
        std::vector<std::string> seen;
        sdk.contentShown += [&](ContentKind kind, std::string id) {
            seen.push_back(std::to_string(static_cast<int>(kind)) + ":" + id);
        };
        std::vector<std::string> answers;
        auto note = [&](const char* what) { return [&, what](const Result& r) { answers.push_back(what + (" " + r.errorName)); }; };
        sdk.ShowCustomContent(CustomContentType::View, "forum-1", note("forum"));
        sdk.ShowNewsPopup(PromotionType::News, true, note("news"));
        sdk.ShowTerms(note("terms"));
        sdk.ConfirmAdult(note("adult"));
        sdk.ShowSoftKeyboard();
        EXPECT_TRUE(seen.empty()) << "pages open on a later frame";
        engine.Tick(0);
        const std::string no = c.adult ? "NONE" : "DECLINED";
        EXPECT_EQ(answers, (std::vector<std::string>{"forum NONE", "news NONE", "terms " + no, "adult " + no}));
        std::vector<std::string> pages = {"0:forum-1", "2:"};
        if (c.terms) pages.push_back("1:");
        EXPECT_EQ(seen, pages);
    }
}

}  // namespace
