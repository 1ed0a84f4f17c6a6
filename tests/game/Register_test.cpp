// Registration over the sign-in scene: the local nickname rules, the
// confirmation, the server's refusal and the account load after success.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "0.Common/SceneNames.h"
#include "SignInFixture.h"

namespace {

using devserver::Response;

// The base fixture supplies the scripted server, popup and sign-in scene. reg stays null until
// OpenRegistration has found the manager in the loaded scene.
class RegisterTest : public SignInFixture {
protected:
    // An account with an empty nickname is what makes sign-in lead on to registration. The request
    // log is emptied last, so the counts in the tests leave out what signing in sent.
    void OpenRegistration() {
        ServeAccount(Account(""));
        SignInByWindow();
        ASSERT_TRUE(Pump([] { return engine::SceneManager::IsLoaded(scenes::Register); }));
        engine.Tick(0);
        reg = engine::FindObjectOfType<RegisterManager>();
        ASSERT_NE(reg, nullptr);
        server.ClearRequests();
    }
    void Type(const std::string& text) { reg->nicknameIF->SetTextFromUser(text); }

    RegisterManager* reg = nullptr;
};

TEST_F(RegisterTest, OpensOverTheSignInSceneWithItsTexts) {
    OpenRegistration();
    EXPECT_EQ(ActiveScene(), scenes::Register);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::SignIn));
    EXPECT_EQ(reg->txt_title->text, "R0");
    EXPECT_EQ(reg->txt_placeholder->text, "R1");
    EXPECT_EQ(reg->txt_SignUp->text, "R2");
    EXPECT_EQ(reg->txt_notice->text, "R3\n\nR4\nR5\nR6");
}

TEST_F(RegisterTest, RefusedNamesAndCancelledConfirmationsSendNothing) {
    OpenRegistration();
    struct Case {
        const char* nickname;
        bool foreign;
        bool offered;
    };
    // The rows fit a width in which a Hangul syllable counts two: "가나" makes 4 like "abcd" and
    // passes, eight syllables make 16 and pass, nine make 18 and fail. A space refuses the name
    // wherever it stands, and isForeign refuses Hangul altogether.
    const Case cases[] = {
        {"abc", false, false},        {"abcd", false, true},   {"ab cd", false, false},
        {" abcd", false, false},      {"가나", false, true},   {"가나", true, false},
        {"Tester1", true, true},      {"가나다라마바사아자", false, false}, {"가나다라마바사아", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nickname) + (c.foreign ? " (global)" : ""));
        web->isForeign = c.foreign;
        // Without this the popup of the previous case would satisfy PopupShown.
        popup->PopupPanelClear();
        Type(c.nickname);
        reg->SendSignUp();
        ASSERT_TRUE(PopupShown());
        if (!c.offered) {
            EXPECT_EQ(PopupText(), "E4");
            EXPECT_FALSE(popup->cancelBtn->gameObject().activeSelf());
            EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 0u);
            continue;
        }
        EXPECT_EQ(PopupText(), "Register " + std::string(c.nickname) + "?");
        EXPECT_TRUE(popup->cancelBtn->gameObject().activeSelf());
        EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 0u) << "the confirmation is awaited, not an added action";
        popup->cancelBtn->Press();
        EXPECT_FALSE(PopupShown());
        EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 0u) << "a later plain message must not register";
    }
    // A request sent by mistake needs time to reach the server before the empty log proves
    // anything.
    PumpAnswers();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Register));
}

TEST_F(RegisterTest, RefusalsKeepTheSceneAndSuccessLoadsTheNamedAccount) {
    OpenRegistration();
    server.Answer("POST", 7004, "/user/42", Response{200, Account("Tester")});
    // The queued answers go first: post one gets 400, post two gets 500, and post three falls
    // through to the standing 200.
    server.AnswerInOrder("POST", 7004, "/user/42", {Response{400, "taken"}, Response{500, "oops"}});
    struct Step {
        const char* shown;  // "": the scene closes
    };
    int posts = 0;
    for (const Step step : {Step{"E3"}, Step{"E0"}, Step{""}}) {
        SCOPED_TRACE(step.shown);
        popup->PopupPanelClear();
        Type("Tester");
        reg->SendSignUp();
        // This has to be in place before OK is pressed, because a successful post is followed by a
        // GET of the account.
        if (!*step.shown) ServeAccount(Account("Tester"));  // the server now knows the name
        popup->OkBtn->Press();
        EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 0u);
        ++posts;
        // The log is not cleared between steps, so the count is cumulative: 1, 2, then 3.
        ASSERT_TRUE(Pump([&] { return Count("POST", 7004, "/user/42") == posts; }));
        if (*step.shown) {
            ASSERT_TRUE(Pump([&] { return PopupShown(); }));
            EXPECT_EQ(PopupText(), step.shown);
            EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Register));
            // The typed name survives a refusal, so the player can try again without retyping it.
            EXPECT_EQ(reg->nicknameIF->text(), "Tester");
        }
    }
    const auto sent = RequestsTo(7004, "/user/42");
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), (nlohmann::json{{"nickname", "Tester"}}));
    EXPECT_EQ(sent[0].contentType, "application/json");

    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::Register));
    EXPECT_EQ(ActiveScene(), scenes::SignIn);
    // The one GET belongs to the success; the two refusals loaded no account.
    EXPECT_EQ(Count("GET", 7004, "/user/42"), 1);
    EXPECT_EQ(signIn->welcomeText->text, "Welcome Tester");
}

TEST_F(RegisterTest, SignUpChecksTheNicknameAgainAndADoubleTapPostsOnce) {
    OpenRegistration();
    // confirmed, then changed to a refused one before OK: nothing goes out
    Type("Tester");
    reg->SendSignUp();
    ASSERT_EQ(PopupText(), "Register Tester?");
    // The popup still asks about "Tester", but OK reads the field afresh and finds two letters.
    Type("ab");
    popup->OkBtn->Press();
    EXPECT_EQ(PopupText(), "E4");
    PumpAnswers();
    EXPECT_EQ(Count("POST", 7004, "/user/42"), 0);

    // two signs-up while the first is on its way: one post
    server.Answer("POST", 7004, "/user/42", Response{500, "slow"});
    Type("Tester");
    reg->SignUp();
    // No pump runs between the two calls, so the second one meets the first still waiting for its
    // answer.
    reg->SignUp();
    ASSERT_TRUE(Pump([&] { return Count("POST", 7004, "/user/42") == 1; }));
    // The wait above ends at the first post; this one gives a second post the chance to show up.
    PumpAnswers();
    EXPECT_EQ(Count("POST", 7004, "/user/42"), 1);
}

}  // namespace
