// The sign-in scene: platform and server sign-in, the account's outcomes,
// the version table, the multiplayer gate on the virtual clock, the skin
// check and the hidden region switch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "0.Common/SceneNames.h"
#include "SignInFixture.h"
#include "engine/Text.h"

namespace {

using devserver::Response;
using engine::sdk::errors::InProgress;
using engine::sdk::errors::NotSignedIn;
using engine::sdk::errors::Unknown;
using MurvaleCommon::Murvale;
using nlohmann::json;
namespace results = engine::sdk::results;

class SignInTest : public SignInFixture {
protected:
    // Each "trying again" box in turn, then the wait before that try.
    void RunOutTries() {
        // The caller has already started the first try, so the boxes begin with number 2. The
        // function returns when the wait before the last try is over; the outcome of that try is
        // left for the caller to await.
        for (int attempt = 2; attempt <= SignInManager::kSignInAttempts; ++attempt) {
            const auto trying = engine::Format(SignInManager::kRetryingText, attempt, SignInManager::kSignInAttempts);
            // The whole text is compared because the box of the previous try may still be up; the
            // attempt number tells them apart.
            ASSERT_TRUE(Pump([&] { return PopupShown() && PopupText() == trying; })) << trying;
            engine.Advance(SignInManager::kSignInRetrySeconds);
        }
    }
};

TEST_F(SignInTest, AutomaticSignInResendsAfterA500AndTheSessionTokenGoesOnlyToTheGameServer) {
    engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
    // The delay keeps the platform sign-in pending long enough to see the locked button, and lets
    // the address arrive first so that the posts can carry it.
    sdk->DelaySeconds("SignInAutomatically", 0.5);
    const std::string session = "session-7f3a9c-secret";
    server.AnswerInOrder("POST", 7003, "/signin",
                         {Response{500, "down"}, Response{200, R"({"id":42,"token":")" + session + R"("})"}});
    LoadSignIn();
    ASSERT_TRUE(Pump([&] { return !signIn->ip.empty(); }));
    // The scene adds "KR" to the address it looked up, and the same string is later sent as
    // "lanip".
    EXPECT_EQ(signIn->ip, "203.0.113.7KR");
    EXPECT_FALSE(signIn->signInBtn->interactable) << "an automatic sign-in is under way";

    engine.Advance(0.5);
    ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == 1; }));
    // Settling does not move the virtual clock, so a resend seen here would have been sent without
    // its pause.
    PumpAnswers();
    EXPECT_EQ(Count("POST", 7003, "/signin"), 1) << "the resend waits a second";
    engine.Advance(1.0);
    ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == 2; }));
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));

    const auto posts = RequestsTo(7003, "/signin");
    ASSERT_EQ(posts.size(), 2u);
    // A resend repeats the first body exactly, without asking the platform for anything new.
    EXPECT_EQ(posts[0].body, posts[1].body);
    // The whole object is compared, so an extra field fails the test as much as a missing one.
    EXPECT_EQ(json::parse(posts[0].body), (json{{"platformid", "1234567890123456"},
                                                 {"lanip", "203.0.113.7KR"},
                                                 {"token", "scripted-signin-token"}}));
    EXPECT_EQ(posts[0].contentType, "application/json");
    for (const auto& r : server.Requests()) {
        SCOPED_TRACE(r.method + " :" + std::to_string(r.port) + r.path);
        // The account on port 7004 and the expired items on 7006 carry the token. The sign-in, the
        // address lookup and the version table must show an empty header, including requests sent
        // after the token was received.
        const bool gameServerAfterSignIn = r.path == "/user/42" || r.path == "/user/expireditem/42";
        EXPECT_EQ(r.Header("Authorization"), gameServerAfterSignIn ? "Bearer " + session : "");
    }
    EXPECT_EQ(Count("GET", 7006, "/user/expireditem/42"), 1);
    EXPECT_EQ(signIn->welcomeText->text, "Welcome Tester");
    EXPECT_TRUE(signIn->afterSignin->activeSelf());
    EXPECT_EQ(sdk->CountCalls("ShowNewsPopup"), 1);
    EXPECT_FALSE(PopupShown());
    // Neither the server's session token nor the platform's sign-in token may reach the log, not
    // even through the failed first try.
    for (const auto& line : engine::Log::History()) {
        EXPECT_EQ(line.find(session), std::string::npos) << line;
        EXPECT_EQ(line.find("scripted-signin-token"), std::string::npos) << line;
    }
}

TEST_F(SignInTest, ServerSignInGivesUpAfterFiveTriesOneSecondApartAndTheButtonStartsOver) {
    // Answer sets a standing reply, so every try gets the 500 until another call replaces it.
    server.Answer("POST", 7003, "/signin", Response{500, "down"});
    engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
    sdk->canSignInAutomatically = true;
    LoadSignIn();
    EXPECT_FALSE(signIn->signInBtn->interactable);
    ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == 1; }));
    for (int attempt = 2; attempt <= SignInManager::kSignInAttempts; ++attempt) {
        PumpAnswers();
        // Before try number `attempt` is due, one request fewer has been made: at 2 there is one.
        // This shows that no try starts ahead of its wait.
        EXPECT_EQ(Count("POST", 7003, "/signin"), attempt - 1);
        // the screen says that it tries again
        ASSERT_TRUE(PopupShown());
        EXPECT_EQ(PopupText(), engine::Format(SignInManager::kRetryingText, attempt, SignInManager::kSignInAttempts));
        engine.Advance(SignInManager::kSignInRetrySeconds);
        ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == attempt; })) << attempt;
    }
    // The last "trying again" box may still be showing, so the wait is for the text to change and
    // not just for a box.
    ASSERT_TRUE(Pump([&] { return PopupText().starts_with("S0"); }));
    EXPECT_EQ(PopupText(), "S0\n(HTTP 500)") << "the last message says why";
    EXPECT_TRUE(signIn->signInBtn->interactable);
    // Five idle seconds would be enough for further retries; the unchanged count shows that none
    // is scheduled after giving up.
    engine.Advance(5);
    PumpAnswers();
    EXPECT_EQ(Count("POST", 7003, "/signin"), SignInManager::kSignInAttempts);
    EXPECT_EQ(Count("GET", 7004, "/user/42"), 0);

    // the button starts a new automatic sign-in
    ClosePopup();
    server.Answer("POST", 7003, "/signin", Response{200, R"({"id":42})"});
    signIn->signInBtn->Press();
    // The signing-in text is there as soon as the button is pressed, before a frame has run.
    EXPECT_EQ(PopupText(), "S15");
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    EXPECT_FALSE(PopupShown()) << "the signing-in box went with its step";
    // One call came from loading the scene and one from the button.
    EXPECT_EQ(sdk->CountCalls("SignInAutomatically"), 2);
    // a server that hands out no session token sees no header
    for (const auto& r : server.Requests()) EXPECT_FALSE(r.HasHeader("Authorization")) << r.path;
}

TEST_F(SignInTest, TheLastFailedTrySaysWhetherTheServerAnsweredAndATryingBoxClosesOnSuccess) {
    struct Case {
        const char* name;
        Response answer;
        std::string shown;
    };
    // A 200 whose body cannot be read is retried like an error status. The last box then names the
    // unreadable answer instead of a status, since "HTTP 200" would explain nothing.
    const Case cases[] = {
        {"unreadable 200", Response{200, "not a record"}, "S0\n(" + std::string(SignInManager::kUnreadableAnswerText) + ")"},
        {"503", Response{503, "busy"}, "S0\n(HTTP 503)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Answer("POST", 7003, "/signin", c.answer);
        popup->PopupPanelClear();
        SignInByWindowOnly();
        RunOutTries();
        ASSERT_TRUE(Pump([&] { return PopupText().starts_with("S0"); }));
        EXPECT_EQ(PopupText(), c.shown);
    }
    // no server at all
    web->SetURL("http://127.0.0.1:9", true);
    popup->PopupPanelClear();
    SignInByWindowOnly();
    RunOutTries();
    ASSERT_TRUE(Pump([&] { return PopupText().starts_with("S0"); }));
    EXPECT_EQ(PopupText(), "S0\n(" + std::string(SignInManager::kNoAnswerText) + ")");

    // a try that succeeds closes the "trying again" box, and the account loads under no old box
    web->SetURL(server.BaseUrl(), true);
    // One failure is enough to raise the "trying again" box; the second answer then succeeds while
    // that box is still up.
    server.AnswerInOrder("POST", 7003, "/signin", {Response{500, "down"}, Response{200, R"({"id":42})"}});
    // The empty nickname makes the registration scene the next step, and its loading marks the
    // moment at which the old box must be gone.
    ServeAccount(Account(""));  // registration comes next
    popup->PopupPanelClear();
    SignInByWindowOnly();
    ASSERT_TRUE(Pump([&] { return PopupShown(); }));
    engine.Advance(SignInManager::kSignInRetrySeconds);
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::IsLoaded(scenes::Register); }));
    EXPECT_FALSE(PopupShown()) << PopupText();
}

TEST_F(SignInTest, PlatformSignInFailuresShowTheirTextsAndSendNothing) {
    struct Case {
        const char* name;
        bool automatic;
        engine::sdk::Code error;
        engine::sdk::Code result;
        std::string shown;
    };
    // A plain failure shows S0, the step, the error name and the result name on separate lines.
    // Two cases differ: an operation in progress has its own text, and a result of "already signed
    // in" takes precedence over the unknown error and shows S15 alone.
    const Case cases[] = {
        {"window in progress", false, InProgress, results::Failed,
         "처리 중입니다.\n잠시만 기다려주세요.\n너무 오래(1분 이상) 변화가 없으면 앱을 재실행해주세요."},
        {"window failure", false, Unknown, results::Failed, "S0\nShowSign\nUNKNOWN\nFAILED"},
        {"automatic failure", true, NotSignedIn, results::Failed, "S0\nAutoSign\nNOT_SIGNED_IN\nFAILED"},
        {"automatic, already signed in", true, Unknown, results::AlreadySignedIn, "S15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, a failure scripted for one kind of sign-in would still be in force in
        // later cases.
        sdk->ResetScripts();
        sdk->Fail(c.automatic ? "SignInAutomatically" : "ShowSignInWindow", c.error, c.result);
        engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, c.automatic ? 1 : 0);
        popup->PopupPanelClear();
        LoadSignIn();
        // The automatic sign-in starts with the scene, while the window needs the press.
        if (!c.automatic) signIn->signInBtn->Press();
        ASSERT_TRUE(Pump([&] { return PopupShown(); }));
        EXPECT_EQ(PopupText(), c.shown);
        EXPECT_TRUE(signIn->signInBtn->interactable);
        EXPECT_FALSE(signIn->afterSignin->activeSelf());
    }
    PumpAnswers();
    // The requests are not cleared between cases, so this one count covers all four.
    EXPECT_EQ(Count("POST", 7003, "/signin"), 0);
}

TEST_F(SignInTest, AlreadySignedInGoesOnWithThePlatformsPlayerOrLetsTheButtonTryAgain) {
    // the platform names its player: the server sign-in goes on with it
    sdk->Fail("SignInAutomatically", Unknown, results::AlreadySignedIn);
    // The scripted call fails in both halves of this test; whether the platform has a signed-in
    // player decides if the scene goes on or stops.
    sdk->signedIn = true;
    engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
    LoadSignIn();
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    const auto posts = RequestsTo(7003, "/signin");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(json::parse(posts[0].body)["platformid"], "1234567890123456");

    // none: the flag is released, so the button starts a new automatic sign-in
    sdk->signedIn = false;
    sdk->canSignInAutomatically = true;
    popup->PopupPanelClear();
    LoadSignIn();
    ASSERT_TRUE(Pump([&] { return PopupShown(); }));
    EXPECT_EQ(PopupText(), "S15");
    EXPECT_FALSE(signIn->isAutoLogin);
    ClosePopup();
    sdk->ResetScripts();
    // The count is taken right before the press, so calls from the two scene loads do not matter.
    // It is compared before the engine runs again, which shows that the press itself makes the
    // call.
    const int before = sdk->CountCalls("SignInAutomatically");
    signIn->signInBtn->Press();
    EXPECT_EQ(sdk->CountCalls("SignInAutomatically"), before + 1);
    ASSERT_TRUE(Pump([&] { return signIn->afterSignin->activeSelf() && MultiUsable(); }));
}

TEST_F(SignInTest, AddressLookupCountsOnlyForAPlausibleAddress) {
    struct Case {
        int status;
        const char* body;
        const char* lanip;
    };
    // The first address loses its trailing line break before "KR" is added, and the IPv6 form is
    // accepted too. 999 is out of range for a part of an IPv4 address, which ends at 255. The last
    // body would be acceptable, but its status 500 rules it out.
    const Case cases[] = {
        {200, "198.51.100.23\n", "198.51.100.23KR"},
        {200, "2001:db8::7", "2001:db8::7KR"},
        {200, "<html>blocked</html>", ""},
        {200, "", ""},
        {200, "999.1.1.1", ""},
        {500, "198.51.100.23", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.ClearRequests();
        server.Answer("GET", 7005, "/dev/ip", Response{c.status, c.body, "text/plain"});
        engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 0);
        LoadSignIn();
        ASSERT_TRUE(Pump([&] { return Count("GET", 7005, "/dev/ip") == 1; }));
        PumpAnswers();
        // A refused address leaves the field empty, not a bare "KR".
        EXPECT_EQ(signIn->ip, std::string(*c.lanip ? c.lanip : ""));
        signIn->signInBtn->Press();
        ASSERT_TRUE(Pump([&] { return Count("POST", 7003, "/signin") == 1; }));
        // The sign-in goes ahead without an address and sends an empty "lanip", so a failing
        // lookup never locks a player out.
        EXPECT_EQ(json::parse(RequestsTo(7003, "/signin")[0].body)["lanip"], c.lanip);
        ASSERT_TRUE(Pump([&] { return signIn->afterSignin->activeSelf(); }));  // done before the next
    }
}

TEST_F(SignInTest, TheWelcomeLineShowsAMarkedUpNicknameLiterallyInTheTablesMarkup) {
    // Add appends, so the fixture's entries have to go before index 9 can hold the marked-up text.
    Murvale::SignInSceneText.Reset();
    for (int i = 0; i < 16; ++i) Murvale::SignInSceneText.Add(i == 9 ? "<b>Welcome</b> {0}" : "S" + std::to_string(i));
    // Read as markup, this nickname would shrink its letter to nothing; it has to appear with its
    // tags as ordinary characters.
    ServeAccount(Account("<size=0>x</size>"));
    SignInByWindow();
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    auto* label = signIn->welcomeText.Get();
    EXPECT_TRUE(label->richText);
    EXPECT_EQ(label->PlainText(), "Welcome <size=0>x</size>");
    const auto runs = label->Runs();
    // One run is the bold "Welcome", the other is everything after it. A tag taken from the
    // nickname would change the split or the size compared below.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].style.bold) << "the table's own markup stays active";
    EXPECT_EQ(runs[1].text, " <size=0>x</size>");
    EXPECT_EQ(runs[1].style.size, runs[0].style.size);
}

TEST_F(SignInTest, TheAccountDecidesBetweenDeletionNoticeRegistrationAndSignedIn) {
    // deletion dates are read with their offset, or as UTC without one,
    // whatever the device's zone
    engine::Clock::SetFixed(*engine::DateTime::ParseIso8601("2026-12-26T00:00:00Z"));
    // The device is put five hours behind UTC, so a date wrongly read as local time gives a
    // different number of minutes.
    engine::Clock::SetTimeZoneOffsetMinutes(-300);
    enum Outcome { Deletion, Registration, SignedIn, Nothing };
    struct Case {
        const char* name;
        std::string account;
        int status;
        Outcome outcome;
        const char* notice = "";
    };
    // The clock stands at 2026-12-26 00:00 UTC. The 27th at 09:00+09:00 is the 27th at 00:00 UTC,
    // 24 hours or 1440 minutes away. 10:30:59 without an offset is 630 minutes and 59 seconds
    // away, and the seconds are dropped. Read in the device's zone it would be 15:30:59 UTC, or
    // 930 minutes. A pending deletion also comes before a missing nickname, as the second case
    // shows.
    const Case cases[] = {
        {"deletion pending", Account("Tester", "2026-12-27T09:00:00+09:00"), 200, Deletion, "Deleted in 1440 minutes"},
        {"deletion pending without nickname", Account("", "2026-12-26T10:30:59"), 200, Deletion,
         "Deleted in 630 minutes"},
        {"deletion date in UTC", Account("Tester", "2026-12-26T00:45:00Z"), 200, Deletion, "Deleted in 45 minutes"},
        {"no nickname", Account(""), 200, Registration},
        {"named account", Account("Tester"), 200, SignedIn},
        {"account load fails", "oops", 500, Nothing},
        {"unreadable account", "not json", 200, Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        ServeAccount(c.account, c.status);
        popup->PopupPanelClear();
        SignInByWindow();
        PumpAnswers();
        engine.Tick(0);  // a scene load happens at the next frame
        // The next start signs in automatically whatever became of the account, because the
        // sign-in itself succeeded in every case.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(SignInManager::kAutoSigninKey), 1);
        EXPECT_EQ(signIn->afterSignin->activeSelf(), c.outcome == Deletion || c.outcome == SignedIn);
        EXPECT_EQ(signIn->deletePanel->activeSelf(), c.outcome == Deletion);
        EXPECT_EQ(engine::SceneManager::IsLoaded(scenes::Register), c.outcome == Registration);
        // The version table and the expired items are requested only for a usable account, so a
        // deletion or a registration stops before both.
        EXPECT_EQ(Count("GET", 7005, "/dev/version.csv"), c.outcome == SignedIn ? 1 : 0);
        EXPECT_EQ(Count("GET", 7006, "/user/expireditem/42"), c.outcome == SignedIn ? 1 : 0);
        EXPECT_EQ(MultiUsable(), c.outcome == SignedIn);
        // A failed or unreadable account answer raises no box either; the sign-in button stays
        // usable for another go.
        EXPECT_FALSE(PopupShown());
        EXPECT_TRUE(signIn->signInBtn->interactable);
        if (c.outcome == Deletion) {
            EXPECT_EQ(signIn->welcomeText->text, "S10");
            EXPECT_EQ(signIn->txt_deleteNotice->text, c.notice);
            EXPECT_EQ(signIn->txt_CancelDelete->text, "S14");
            // The multiplayer button is locked in this state, so the handler is called directly to
            // reach its explanation.
            signIn->MultiSelect();
            EXPECT_EQ(PopupText(), "S11");
        }
        if (c.outcome == SignedIn) {
            EXPECT_EQ(signIn->welcomeText->text, "Welcome Tester");
        }
    }
}

TEST_F(SignInTest, ACancelledDeletionReloadsTheAccountAndMultiplayerOpens) {
    ServeAccount(Account("Tester", "2026-12-27T00:00:00Z"));
    server.Answer("POST", 7004, "/userdeletecancel", Response{200, Account("Tester")});
    // Queued answers are used before the standing one set above, so the first cancellation fails
    // and the second succeeds.
    server.AnswerInOrder("POST", 7004, "/userdeletecancel", {Response{500, "no"}});
    SignInByWindow();
    ASSERT_TRUE(Pump([&] { return signIn->deletePanel->activeSelf(); }));

    signIn->RequestCancelDelete();
    ASSERT_TRUE(Pump([&] { return PopupShown(); }));
    EXPECT_EQ(PopupText(), "E0");
    // The panel stays after a failure so that the player can ask again.
    EXPECT_TRUE(signIn->deletePanel->activeSelf());
    ClosePopup();

    ServeAccount(Account("Tester"));  // the server has dropped the date
    signIn->RequestCancelDelete();
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    EXPECT_EQ(PopupText(), "S13");
    EXPECT_FALSE(signIn->deletePanel->activeSelf());
    // One load belongs to the sign-in and one to the successful cancellation; the failed
    // cancellation caused none.
    EXPECT_EQ(Count("GET", 7004, "/user/42"), 2);
    EXPECT_EQ(signIn->welcomeText->text, "Welcome Tester");
    for (const auto& r : RequestsTo(7004, "/userdeletecancel")) EXPECT_EQ(json::parse(r.body), (json{{"userid", 42}}));

    server.Answer("POST", 7004, "/deluserpass", Response{500, ""});
    signIn->DeletePassData();
    ASSERT_TRUE(Pump([&] { return Count("POST", 7004, "/deluserpass") == 1; }));
    EXPECT_EQ(json::parse(RequestsTo(7004, "/deluserpass")[0].body), (json{{"userid", 42}}));
}

TEST_F(SignInTest, VersionTableIsComparedNumberByNumber) {
    struct Case {
        const char* remote;
        int status;
        const char* local;
        bool usable;
        const char* checkText;
        const char* message;  // "": none
    };
    // A remote "0" shuts multiplayer with a line on the screen and no box. Quotes and line ends
    // are stripped and missing parts count as zero, so "1.0" equals 1.0.0. 1.10 is newer than 1.9
    // because 10 is greater than 9, although text order says otherwise. An unreadable table or an
    // error status keeps the gate shut.
    const Case cases[] = {
        {"0", 200, "1.0.0", false, "S2", ""},
        {"1.0.0", 200, "1.0.0", true, "", ""},
        {"\"1.0\"\r\n", 200, "1.0.0", true, "", ""},
        {"0.9.5", 200, "1.0.0", true, "", ""},
        {"1.0.1", 200, "1.0.0", false, "", "S3"},
        {"1.10", 200, "1.9", false, "", "S3"},
        {"1.9", 200, "1.10", true, "", ""},
        {"v1.0", 200, "1.0.0", false, "", "S0\nVersionCheck"},
        {"", 200, "1.0.0", false, "", "S0\nVersionCheck"},
        {"1.0.0", 500, "1.0.0", false, "", "S0\nVersionCheck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " / " + std::to_string(c.status) + " vs " + c.local);
        server.ClearRequests();
        server.Answer("GET", 7005, "/dev/version.csv", Response{c.status, c.remote, "text/csv"});
        engine::Application::version = c.local;
        popup->PopupPanelClear();
        popup->OkBtn->onClick.AddListener([] {});  // left by an earlier caller
        LoadSignIn();
        // The account is loaded directly, so each case skips the platform and server sign-in and
        // begins one step before the version check.
        signIn->LoadAccount(kUserId);
        ASSERT_TRUE(Pump([&] { return Count("GET", 7005, "/dev/version.csv") == 1; }));
        PumpAnswers();
        EXPECT_EQ(MultiUsable(), c.usable);
        EXPECT_EQ(signIn->IsMultiplayerAllowed(), c.usable);
        EXPECT_EQ(signIn->versionCheckText->text, c.checkText);
        EXPECT_EQ(PopupShown(), *c.message != '\0');
        if (*c.message) {
            EXPECT_EQ(PopupText(), c.message);
            // A version message has to drop the leftover listener, or pressing OK would run an
            // action that belonged to another box.
            EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 0u);
        }
    }
}

// ---- the multiplayer gate ---------------------------------------------------------

TEST_F(SignInTest, GateSendsAdPassHoldersStraightOnAndOthersThroughAnAdOrTheSkinCheck) {
    struct Case {
        const char* name;
        bool adPass;
        int urlIndex;
        const char* skins;
        const char* scene;
        int skinChecks;
        int interstitials;
    };
    // The ad pass case owns no skin and would land in the avatar set-up if it were checked;
    // reaching the lobby proves that the check was skipped. The global server goes without an
    // advertisement but not without the skin check.
    const Case cases[] = {
        {"ad pass", true, 0, "[]", scenes::Multi_Lobby, 0, 0},
        {"global server", false, 2, "[]", scenes::Multi_InitSetting, 1, 0},
        {"interstitial", false, 0, kOneSkin, scenes::Multi_Lobby, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        sdk->ClearCalls();
        server.Answer("GET", 7006, "/user/expireditem/42",
                      Response{200, c.adPass ? R"([{"ItemId":14,"DueDt":"2027-01-01T00:00:00+09:00","ItemNm":"pass"}])"
                                             : "[]"});
        server.Answer("GET", 7006, "/user/skin/42", Response{200, c.skins});
        web->urlIndex = c.urlIndex;
        SignInToVersionCheck();
        ASSERT_TRUE(MultiUsable());
        // An interstitial is ready in every case, so a count of zero shown ads is the gate's
        // choice and not a lack of ads.
        ASSERT_TRUE(ads->adInterstitial && ads->adInterstitial->IsLoaded());
        ASSERT_EQ(Murvale::IsAdPass(), c.adPass);

        signIn->multiBtn->Press();
        ASSERT_TRUE(Pump([&] { return ActiveScene() == c.scene; }));
        EXPECT_EQ(Count("GET", 7006, "/user/skin/42"), c.skinChecks);
        EXPECT_EQ(sdk->CountCalls("ShowAd"), c.interstitials);
        EXPECT_FALSE(PopupShown());
    }
}

TEST_F(SignInTest, WithoutAnInterstitialTheWaitLastsTenOverRandomValueSeconds) {
    struct Case {
        float randomValue;
        double seconds;
    };
    // The wait is ten divided by the random value: 10 / 2.0 gives 5 seconds, 10 / 1.5 about 6.67.
    for (const Case c : {Case{2.0f, 5.0}, Case{1.5f, 10.0 / 1.5}}) {
        SCOPED_TRACE(c.randomValue);
        server.ClearRequests();
        SignInToVersionCheck();
        // With no interstitial to show, the press starts the timed wait instead.
        ads->adInterstitial.reset();
        // The scene picks this value by itself at the start, so it is pinned before the press to
        // make the length of the wait known.
        signIn->randomValue = c.randomValue;

        signIn->multiBtn->Press();
        EXPECT_EQ(PopupText(), "Single0");
        EXPECT_TRUE(signIn->isWannaMulti);
        ClosePopup();
        engine.Advance(2.0);
        signIn->multiBtn->Press();
        // the shown share runs a little behind the bar
        const std::string shown = PopupText();
        ASSERT_TRUE(shown.starts_with("S1\n") && shown.ends_with("%")) << shown;
        // Three leading characters ("S1" and the line break) and the closing "%" are cut off: a
        // six-character text ending in "35%" gives substr(3, 2), which is "35".
        const double percent = *engine::ParseDouble(shown.substr(3, shown.size() - 4));
        // After two seconds the bar stands at 40 percent for 2.0 and 30 percent for 1.5. The
        // limits below let the shown number trail by 1 to 5 points, with 0.05 to spare at either
        // end.
        const double bar = 2.0 * c.randomValue * 10;  // time10 x 10 after two seconds
        EXPECT_GE(percent, bar - 5.05);
        EXPECT_LE(percent, bar - 0.95);
        ClosePopup();

        // This stops 0.05 seconds before the end of the wait, where the bar is at about 99
        // percent; the next 0.1 seconds cross it.
        engine.Advance(c.seconds - 2.0 - 0.05);
        EXPECT_FALSE(signIn->isWait10Sec);
        EXPECT_NEAR(signIn->progressBar->fillAmount, 1.0, 0.02);
        engine.Advance(0.1);
        EXPECT_TRUE(signIn->isWait10Sec);
        EXPECT_FALSE(signIn->isWannaMulti);
        EXPECT_EQ(Count("GET", 7006, "/user/skin/42"), 0) << "the player presses again";

        signIn->multiBtn->Press();
        ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
        EXPECT_EQ(sdk->CountCalls("ShowAd"), 0);
    }
}

TEST_F(SignInTest, AnInterstitialLoadedDuringTheWaitEndsItAtTheNextSecondCheck) {
    SignInToVersionCheck();
    // Loading takes 1.5 seconds, which falls between the checks at one and at two seconds.
    sdk->DelaySeconds("LoadAd", 1.5);
    ads->adInterstitial = engine::sdk::Sdk().CreateInterstitial("unit", {});
    ads->adInterstitial->Load("");
    // At this value the full wait would be about 6.67 seconds, so an end near two seconds can only
    // come from the loaded interstitial.
    signIn->randomValue = 1.5f;
    signIn->multiBtn->Press();
    ASSERT_TRUE(signIn->isWannaMulti);

    engine.Advance(1.9);
    EXPECT_TRUE(ads->adInterstitial->IsLoaded());
    // After 1.9 seconds the counter is at about 2.85, and the gate is still shut although the
    // interstitial has loaded.
    EXPECT_LT(signIn->time10, 10);
    EXPECT_FALSE(signIn->isWait10Sec);
    engine.Advance(0.2);  // the check at 2 s, then one frame
    EXPECT_TRUE(signIn->isWait10Sec);
    EXPECT_FALSE(signIn->isWannaMulti);

    // an interstitial that is there is shown first
    signIn->multiBtn->Press();
    EXPECT_EQ(sdk->CountCalls("ShowAd"), 1);
}

TEST_F(SignInTest, ARewardedVideoLeadsToTheSkinCheckOnlyWhenTheGateIsOpen) {
    struct Case {
        const char* name;
        std::string account;
        const char* version;
        bool leadsOn;
    };
    // The third case has a matching version, so only the pending deletion can be what holds the
    // player back.
    const Case cases[] = {
        {"version passed", Account("Tester"), "1.0.0", true},
        {"newer version published", Account("Tester"), "2.0", false},
        {"deletion pending", Account("Tester", "2026-12-27T00:00:00Z"), "1.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        sdk->ClearCalls();
        ServeAccount(c.account);
        server.Answer("GET", 7005, "/dev/version.csv", Response{200, c.version, "text/csv"});
        LoadSignIn();
        signIn->LoadAccount(kUserId);
        // This panel appears for a signed-in account and for a pending deletion alike, so one wait
        // serves all three cases.
        ASSERT_TRUE(Pump([&] { return signIn->afterSignin->activeSelf(); }));
        PumpAnswers();
        // A newer version leaves its message up; it is closed before the video starts.
        ClosePopup();

        signIn->LoadRewardAD();
        ASSERT_EQ(sdk->CountCalls("ShowAd"), 1);
        if (c.leadsOn) {
            ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
        } else {
            engine.Advance(0.5);
            PumpAnswers();
            EXPECT_EQ(ActiveScene(), scenes::SignIn);
            // The reward must not stay marked as earned behind a shut gate, or it could lead on at
            // a later moment.
            EXPECT_FALSE(signIn->isEarned);
        }
        EXPECT_EQ(Count("GET", 7006, "/user/skin/42"), c.leadsOn ? 1 : 0);
    }
}

TEST_F(SignInTest, SkinCheckChoosesTheFirstAvatarSetUpOrTheLobby) {
    struct Case {
        int status;
        const char* body;
        const char* scene;
    };
    const Case cases[] = {
        {200, "[]", scenes::Multi_InitSetting},
        {200, kOneSkin, scenes::Multi_Lobby},
        {500, "[]", scenes::SignIn},
    };
    web->urlIndex = 2;  // no advertisement in the way
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.ClearRequests();
        server.Answer("GET", 7006, "/user/skin/42", Response{c.status, c.body});
        SignInToVersionCheck();
        signIn->multiBtn->Press();
        ASSERT_TRUE(Pump([&] { return Count("GET", 7006, "/user/skin/42") == 1; }));
        if (c.status != 200) {
            ASSERT_TRUE(Pump([&] { return PopupShown(); }));
            // The failed check names its step and shows a common error text, while the sign-in
            // scene stays where it is.
            EXPECT_EQ(PopupText(), "Skin\nE1");
            // the player may press again
            server.Answer("GET", 7006, "/user/skin/42", Response{200, kOneSkin});
            // This press only works if the failed check has released the guard against a second
            // check.
            signIn->multiBtn->Press();
            ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
            continue;
        }
        ASSERT_TRUE(Pump([&] { return ActiveScene() == c.scene; }));
    }
}

// ---- the other buttons -----------------------------------------------------------------

TEST_F(SignInTest, HiddenRegionSwitchOpensOnTheTenthTapOnlyOnTheGlobalServer) {
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "global server" : "Korean server");
        // The flag is set before the load because the title's size and the forum button are
        // settled for each fresh scene.
        web->isForeign = foreign;
        LoadSignIn();
        EXPECT_FLOAT_EQ(signIn->img_title->rectTransform()->localScale.x, foreign ? 1.15f : 1.0f);
        EXPECT_EQ(signIn->btn_forum->activeSelf(), !foreign);
        // Nine taps must show nothing on either server. The tenth resets the counter in both
        // cases, but opens the panel only on the global server.
        for (int tap = 1; tap <= 9; ++tap) signIn->ReadyToEE();
        EXPECT_FALSE(signIn->go_serverChange->activeSelf());
        signIn->ReadyToEE();
        EXPECT_EQ(signIn->go_serverChange->activeSelf(), foreign);
        EXPECT_EQ(signIn->eeCount, 0);
    }
    // This answer lacks only the last syllable of the accepted one, so the comparison has to be
    // exact. A wrong answer must not store a region.
    signIn->if_serverChange->SetTextFromUser("바람불어좋은날");
    signIn->ChangeServerToKR();
    EXPECT_EQ(PopupText(), "틀렸습니다.\nWrong answer");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SignInManager::kRegionKey));
    signIn->if_serverChange->SetTextFromUser("바람불어좋은날에");
    signIn->ChangeServerToKR();
    EXPECT_EQ(PopupText(), "변경에 성공했습니다.\n앱을 껐다가 재실행해주세요.");
    // Only the stored region changes here; the box asks the player to quit and start the app
    // again.
    EXPECT_EQ(engine::PlayerPrefs::GetString(SignInManager::kRegionKey), "KR");
}

TEST_F(SignInTest, SceneButtonsSingleForumNewsAndQuit) {
    LoadSignIn();
    EXPECT_EQ(signIn->versionText->text, "v1.0.0");
    EXPECT_EQ(signIn->txt_notice->text, "S4");
    EXPECT_EQ(signIn->txt_SignIn->text, "S5");
    EXPECT_EQ(signIn->txt_Multi->text, "S7");
    EXPECT_GE(signIn->randomValue, 1.5f);
    EXPECT_LE(signIn->randomValue, 2.0f);
    EXPECT_FALSE(signIn->multiBtn->interactable);

    signIn->OpenForum();
    signIn->UpdatePromotion();
    // The calls are counted after two frames. The one news popup comes from UpdatePromotion, since
    // nobody has signed in during this test.
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_EQ(sdk->CountCalls("ShowCustomContent"), 1);
    EXPECT_EQ(sdk->CountCalls("RefreshPromotions"), 1);
    EXPECT_EQ(sdk->CountCalls("ShowNewsPopup"), 1);
    signIn->LogoutPlatform();
    EXPECT_EQ(sdk->CountCalls("SignOut"), 1);

    engine::ui::EventSystem::Escape();  // the back key
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The quit request is process-wide and would otherwise still stand in the tests that follow.
    engine::Application::ClearQuitRequest();

    signIn->SingleSelect();
    engine.Tick(0);
    EXPECT_EQ(ActiveScene(), scenes::Single);
    EXPECT_FALSE(engine::SceneManager::IsLoaded(scenes::SignIn));
}

TEST_F(SignInTest, EveryButtonOfTheScreenSpeaksTheServersLanguage) {
    // labels of the downloaded texts, then labels of our own
    const std::pair<const char*, const char*> korean[] = {
        {"signInBtn/txt_SignIn", "S5"},
        {"afterSignin/multiBtn/txt_Multi", "S7"},
        {"afterSignin/btn_SingleSelect/txt_Single", "S8"},
        {"bottomButtons/btn_LogoutPlatform/Text", "로그아웃"},
        {"bottomButtons/btn_forum/Text", "커뮤니티"},
        {"bottomButtons/btn_UpdatePromotion/Text", "소식"},
        {"quitBtn/Text", "종료"},
        {"afterSignin/btn_LoadRewardAD/Text", "광고 보기"},
        {"deletePanel/btn_DeletePassData/Text", "확인"},
        {"go_serverChange/btn_ChangeServerToKR/Text", "확인"},
    };
    // A missing object or label gives a marker text with its path, so the comparison fails
    // readably instead of following a null pointer. Capturing by reference lets the lambda use the
    // new `signIn` after the second load.
    auto label = [&](const std::string& path) {
        auto* object = signIn->gameObject().Find(path);
        auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<no label at " + path + ">";
    };
    LoadSignIn();
    for (const auto& [path, text] : korean) EXPECT_EQ(label(path), text);
    web->isForeign = true;
    LoadSignIn();
    EXPECT_EQ(label("quitBtn/Text"), "Quit");
    EXPECT_EQ(label("bottomButtons/btn_LogoutPlatform/Text"), "Sign out");
    web->isForeign = false;
}

TEST_F(SignInTest, ATapDuringTheInterstitialChangesNothingAndNoBoxFollowsIntoTheNextScene) {
    // the interstitial stays up three seconds; a second tap reaches the button meanwhile
    sdk->Script("ShowAd", engine::sdk::ScriptedAnswer{engine::sdk::Result::Ok(), 0, 3.0});
    SignInToVersionCheck();
    ASSERT_TRUE(MultiUsable());
    ASSERT_TRUE(ads->adInterstitial && ads->adInterstitial->IsLoaded());
    signIn->multiBtn->Press();
    // One frame brings the advertisement up, so the next press arrives while it is showing.
    engine.Tick(0);
    EXPECT_TRUE(ads->IsInterstitialShowing());
    signIn->multiBtn->Press();
    EXPECT_FALSE(PopupShown()) << PopupText();
    // The second tap must not fall through to the timed wait just because the interstitial is
    // already in use.
    EXPECT_FALSE(signIn->isWannaMulti);
    engine.Advance(3.5);
    ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(sdk->CountCalls("ShowAd"), 1);

    // without an interstitial the wait text is up; the lobby comes without it
    engine::SceneManager::LoadScene(scenes::SignIn);
    engine.Tick(0);
    signIn = engine::FindObjectOfType<SignInManager>();
    // Loading the account directly is enough to open the gate again without another sign-in.
    signIn->LoadAccount(kUserId);
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
    ads->adInterstitial.reset();
    signIn->multiBtn->Press();
    ASSERT_EQ(PopupText(), "Single0");
    // The longest wait is 10 / 1.5, about 6.67 seconds, so seven seconds suffice for whatever
    // value the scene picked.
    engine.Advance(7);
    signIn->multiBtn->Press();  // the wait is over: the skin check, the box still up
    ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
    EXPECT_FALSE(PopupShown()) << PopupText();
}

TEST_F(SignInTest, GuardsOfTheGate) {
    // a pending deletion keeps multiplayer shut, whatever the version table says
    ServeAccount(Account("Tester", "2026-12-27T00:00:00Z"));
    SignInByWindow();
    PumpAnswers();
    EXPECT_FALSE(MultiUsable());
    signIn->MultiSelect();
    EXPECT_EQ(PopupText(), "S11");
    PumpAnswers();
    EXPECT_EQ(Count("GET", 7006, "/user/skin/42"), 0);

    // a second skin check cannot start while one runs (the global server checks at once)
    ServeAccount(Account("Tester"));
    server.ClearRequests();
    SignInToVersionCheck();
    web->urlIndex = 2;
    // Both calls come before a frame has run, so the first check cannot have finished when the
    // second one is asked for.
    signIn->MultiSelect();
    signIn->MultiSelect();
    ASSERT_TRUE(Pump([&] { return ActiveScene() == scenes::Multi_Lobby; }));
    // Settling gives a second request time to show up in the record before the count is read.
    PumpAnswers();
    EXPECT_EQ(Count("GET", 7006, "/user/skin/42"), 1);
    web->urlIndex = 0;
}

TEST_F(SignInTest, AFailedAutomaticSignInIsReArmedForTheButton) {
    sdk->Fail("SignInAutomatically", NotSignedIn, results::Failed);
    engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 1);
    LoadSignIn();
    ASSERT_TRUE(Pump([&] { return PopupShown(); }));
    // A flag left set after the failure would keep the button from starting another automatic
    // sign-in.
    EXPECT_FALSE(signIn->isAutoLogin);
    ClosePopup();
    sdk->ResetScripts();
    sdk->canSignInAutomatically = true;
    signIn->signInBtn->Press();
    // The two calls are the scene's own and the button's. ResetScripts drops the scripted failure
    // but keeps the record of calls.
    EXPECT_EQ(sdk->CountCalls("SignInAutomatically"), 2);
    ASSERT_TRUE(Pump([&] { return MultiUsable(); }));
}

TEST(SignInVersionText, PartsAndComparison) {
    using V = std::vector<std::int64_t>;
    // Spaces, a UTF-8 byte order mark, quotes and the line break around the number are all
    // stripped before it is split at the dots.
    EXPECT_EQ(SignInManager::ParseVersion(" \xEF\xBB\xBF\"1.10.0\"\n"), V({1, 10, 0}));
    // Each part needs at least one digit and nothing else, so empty parts, signs, letters and
    // commas make the whole text unreadable. A pair of quotes with nothing between them counts as
    // empty.
    for (const char* bad : {"", "1.", ".1", "1..2", "1.a", "-1", "1,0", "\"\""})
        EXPECT_FALSE(SignInManager::ParseVersion(bad)) << bad;
    // Only the sign of the result matters. The shorter list is filled up with zeros, so {1} equals
    // {1, 0, 0} and {1, 0} comes before {1, 0, 1}.
    EXPECT_GT(SignInManager::CompareVersions({1, 10}, {1, 9}), 0);
    EXPECT_EQ(SignInManager::CompareVersions({1}, {1, 0, 0}), 0);
    EXPECT_LT(SignInManager::CompareVersions({1, 0}, {1, 0, 1}), 0);
}

}  // namespace
