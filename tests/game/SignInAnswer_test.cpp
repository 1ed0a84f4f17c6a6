// What the sign-in takes from the server's answers: a positive user id, a
// session token that can only ever be one header value, and the account of
// that id. Anything else is a failed sign-in, and nothing is loaded with it.
#include <gtest/gtest.h>

#include <string>

#include "SignInFixture.h"

namespace {

using devserver::Response;

// Each case signs in automatically, so a result depends on the server's answer alone and not on a
// button press.
class SignInAnswerTest : public SignInFixture {
protected:
    // Automatic sign-in against `answer`, up to its first answer.
    void SignInAgainst(const Response& answer) {
        server.Answer("POST", 7003, "/signin", answer);
        engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
        LoadSignIn();
        // The count must reach exactly one, so a test that signs in repeatedly clears the recorded
        // requests first. The server has the request before the scene has handled the reply, hence
        // the settling afterwards.
        ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == 1; }));
        PumpAnswers();
    }
    // Nothing but the sign-in itself (and the address lookup) was asked.
    void ExpectNothingLoaded() {
        for (const auto& r : server.Requests())
            EXPECT_TRUE(r.port == 7003 || r.path == "/dev/ip") << r.path << " after a failed sign-in";
        EXPECT_FALSE(web->HasSessionToken());
    }
};

TEST_F(SignInAnswerTest, AnAnswerWithoutAPositiveIdOrWithABadTokenIsAFailedSignIn) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The fixture serves an account for 42, so reading "42" as a number or cutting 42.5 down to 42
    // would load it and fail the case. "no id" shows that a good token alone is not enough.
    const Case cases[] = {
        {"id as a string", R"({"id":"42"})"},
        {"id zero", R"({"id":0})"},
        {"negative id", R"({"id":-42})"},
        {"fractional id", R"({"id":42.5})"},
        {"no id", R"({"token":"abc"})"},
        {"not the record", "[]"},
        {"a space in the token", R"({"id":42,"token":"abc def"})"},
        {"a 70,000-byte token", R"({"id":42,"token":")" + std::string(70000, 'a') + R"("})"},
        {"a token of padding only", R"({"id":42,"token":"=="})"},
        {"padding inside the token", R"({"id":42,"token":"ab=cd"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        SignInAgainst(Response{200, c.body});
        ExpectNothingLoaded();
    }

    // tried again like any failed sign-in, and then given up
    SCOPED_TRACE("a line break in the token");
    server.ClearRequests();
    popup->PopupPanelClear();
    // The raw string keeps \r\n as JSON escapes, so the parsed token holds a real line break,
    // which in a header would begin a second header line.
    SignInAgainst(Response{200, R"({"id":42,"token":"abc\r\nHost: evil.invalid"})"});
    // SignInAgainst has made the first try, so the count goes on from 2.
    for (int attempt = 2; attempt <= SignInManager::kSignInAttempts; ++attempt) {
        engine.Advance(SignInManager::kSignInRetrySeconds);
        ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == attempt; })) << attempt;
        PumpAnswers();
    }
    ExpectNothingLoaded();
    EXPECT_TRUE(PopupShown()) << "the player hears that it failed";
    EXPECT_TRUE(signIn->signInBtn->interactable);
    for (const auto& line : engine::Log::History()) EXPECT_EQ(line.find("evil.invalid"), std::string::npos) << line;
}

TEST_F(SignInAnswerTest, ABearerTokenGoesIntoTheHeaderAsItCame) {
    // The token mixes letters, digits and punctuation and ends in padding. "=" is accepted here
    // because nothing follows it, unlike in "ab=cd" above.
    const std::string token = "aZ09-._~+/abc==";
    server.Answer("POST", 7003, "/signin", Response{200, R"({"id":42,"token":")" + token + R"("})"});
    engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
    LoadSignIn();
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    const auto account = RequestsTo(7004, "/user/42");
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].Header("Authorization"), "Bearer " + token);

    // The limit itself is still allowed; one character more is refused.
    EXPECT_TRUE(WebDispatcher::IsSessionToken(std::string(WebDispatcher::kSessionTokenLimit, 'a')));
    EXPECT_FALSE(WebDispatcher::IsSessionToken(std::string(WebDispatcher::kSessionTokenLimit + 1, 'a')));
    // The sign-in above left a token in place, so the next check proves that it was removed.
    EXPECT_FALSE(web->SetSessionToken("a\nb"));
    EXPECT_FALSE(web->HasSessionToken()) << "a refused token replaces the old one with none";
}

TEST_F(SignInAnswerTest, AnAccountAnswerThatIsNotTheSignedInAccountLoadsNothing) {
    MurvaleCommon::AccountInfo other;
    other.Id = 7;
    other.NickName = "Someone";
    // Each body is valid JSON but lacks a numeric Id of 42. The last has no nickname either, which
    // for the right account would open registration.
    const std::string bodies[] = {json::WriteSimple(other), R"({"NickName":"Tester"})", R"({"Id":"42"})", "{}"};
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        server.ClearRequests();
        ServeAccount(body);
        SignInByWindow();
        // SignInByWindow returns once the account request has been seen; the reply must be handled
        // before the absence of later steps means anything.
        PumpAnswers();
        EXPECT_EQ(UserData::OwnId(), 0);
        EXPECT_FALSE(signIn->afterSignin->activeSelf());
        EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Register)) << "registration of no account";
        EXPECT_EQ(Count("GET", 7006, "/user/expireditem/42"), 0);
        EXPECT_EQ(Count("GET", 7005, "/dev/version.csv"), 0);
        EXPECT_FALSE(MultiUsable());
    }
}

}  // namespace
