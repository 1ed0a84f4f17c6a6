/*
 * Drives the real sign-in scene and reads back what it asked of the server and what it shows.
 * SetUp prepares settings, texts, scenes and a set of answers that lead user 42 all the way to the
 * lobby; a test replaces single answers, starts a sign-in and pumps the engine until a request or
 * a screen state appears. Requests pile up in the server's record, which Count and RequestsTo
 * read, so tests that repeat a sign-in clear it in between. `web`, `popup` and `ads` outlast scene
 * loads, while `signIn` belongs to the latest sign-in scene. TearDown puts the process-wide state
 * back.
 */
#pragma once
// The sign-in scene against the loopback server and the scripted platform,
// on the virtual clock. The start-up scene holds the kept objects (server
// access, message box, ads); the lobby, the avatar set-up and the single
// game are bare stand-ins whose loading is all that counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "0.Common/AdManager.h"
#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/Records.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "1.Menu/RegisterManager.h"
#include "1.Menu/SignInManager.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/ui/EventSystem.h"
#include "json/Json.h"
#include "StartUpScene.h"
#include "net/NetFixture.h"
#include "support/Settle.h"

class SignInFixture : public NetTest {
protected:
    // The request paths and the default sign-in answer spell out 42 as text, so a change here has
    // to be made there too.
    static constexpr std::int64_t kUserId = 42;
    // the skin list of a player who owns one part
    static constexpr const char* kOneSkin = R"([{"Id":"9","SkinId":"373","Name":"1","Type":1,"IsUse":1}])";

    void SetUp() override {
        NetTest::SetUp();
        // The copy is taken before the shared settings are edited through the reference below;
        // TearDown writes it back.
        savedSettings_ = MurvaleCommon::GameSettings::Get();
        auto& settings = MurvaleCommon::GameSettings::Get();
        settings.addressLookupUrl = Url(7005, "/dev/ip");
        settings.versionTableUrl = Url(7005, "/dev/version.csv");
        engine::Application::version = "1.0.0";
        engine::PlayerPrefs::UseMemory();
        engine::Log::ClearHistory();
        engine::ui::EventSystem::Reset();
        auto scripted = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The plain pointer is taken before ownership moves to the engine, and is good only until
        // TearDown sets the platform to null.
        sdk = scripted.get();
        sdk->canSignInAutomatically = false;
        engine::sdk::SetPlatform(std::move(scripted));
        FillTexts();

        engine::SceneManager::Clear(true);
        RegisterStartUpWithAds(ads);
        engine::SceneManager::Register(scenes::SignIn, SignInManager::BuildScene);
        engine::SceneManager::Register(scenes::Register, RegisterManager::BuildScene);
        // The lambda captures `name` by value because it runs at a later scene load, when the loop
        // variable is gone.
        for (const char* name : {scenes::Multi_Lobby, scenes::Multi_InitSetting, scenes::Single})
            engine::SceneManager::Register(name, [name](engine::SceneData& scene) {
                engine::GameObject::CreateIn(scene, name);
            });
        engine::SceneManager::LoadScene(scenes::Init);
        // A requested scene load happens at the next frame, so this tick builds the start-up scene
        // before `ads` is used.
        engine.Tick(0);
        ads->gameObject().SetActive(true);
        engine.Tick(0);  // the ads start (and are kept), then load
        engine.Tick(0);
        web = WebDispatcher::Instance();
        ASSERT_NE(web, nullptr);
        web->SetURL(server.BaseUrl(), true);
        // Index 0 keeps the advertisement step in the gate; tests set 2 to go without it.
        web->urlIndex = 0;
        popup = PopupManager::Instance();

        server.Answer("GET", 7005, "/dev/ip", devserver::Response{200, "203.0.113.7", "text/plain"});
        server.Answer("POST", 7003, "/signin", devserver::Response{200, R"({"id":42})"});
        ServeAccount(Account("Tester"));
        server.Answer("GET", 7006, "/user/expireditem/42", devserver::Response{200, "[]"});
        // The table holds the same version as Application::version above, so the version check
        // passes unless a test changes one of them.
        server.Answer("GET", 7005, "/dev/version.csv", devserver::Response{200, "1.0.0", "text/csv"});
        server.Answer("GET", 7006, "/user/skin/42", devserver::Response{200, kOneSkin});
    }

    void TearDown() override {
        // The scenes go first, while the platform, settings and texts their objects may use are
        // still in place.
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        MurvaleCommon::GameSettings::Get() = savedSettings_;
        engine::Application::version = "1.0.0";
        MurvaleCommon::Murvale::ResetTextLists();
        engine::Clock::UseSystem();
        engine::Clock::UseSystemTimeZone();
        engine::ui::EventSystem::Reset();
        engine::PlayerPrefs::UseMemory();
        NetTest::TearDown();
    }

    static void FillTexts() {
        using MurvaleCommon::Murvale;
        Murvale::ResetTextLists();
        // Each entry is named after its index, so an expected "S3" tells which text was chosen.
        // Entries 9 and 12 carry a placeholder because the scene fills in a value.
        for (int i = 0; i < 16; ++i)
            Murvale::SignInSceneText.Add(i == 9    ? "Welcome {0}"
                                         : i == 12 ? "Deleted in {0} minutes"
                                                   : "S" + std::to_string(i));
        for (int i = 0; i < 8; ++i) Murvale::RegisterSceneText.Add(i == 7 ? "Register {0}?" : "R" + std::to_string(i));
        for (int i = 0; i < 9; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        Murvale::SingleSceneText.Add("Single0");
    }

    // An empty nickname makes an account that still has to register; a non-empty `deleteDt` makes
    // one with a deletion pending.
    static std::string Account(const std::string& nickname, const std::string& deleteDt = "") {
        MurvaleCommon::AccountInfo info;
        info.Id = kUserId;
        info.NickName = nickname;
        info.DeleteDt = deleteDt;
        return json::WriteSimple(info);
    }
    void ServeAccount(const std::string& body, int status = 200) {
        server.Answer("GET", 7004, "/user/42", devserver::Response{status, body});
    }

    // Loads the sign-in scene afresh (the kept objects stay).
    void LoadSignIn() {
        engine::SceneManager::LoadScene(scenes::SignIn);
        engine.Tick(0);
        signIn = engine::FindObjectOfType<SignInManager>();
        // A failed ASSERT leaves only this helper and the calling test runs on. The pointer from
        // before the load must not be used again.
        ASSERT_NE(signIn, nullptr);
    }
    // The sign-in window, then the server, up to the account's outcome.
    void SignInByWindow() {
        engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 0);  // else the scene signs in by itself
        LoadSignIn();
        ASSERT_TRUE(signIn->signInBtn->interactable);
        signIn->signInBtn->Press();
        // An account request left in the record from an earlier round would satisfy this at once,
        // so loops call ClearRequests before each round.
        ASSERT_TRUE(Pump([&] { return Count("GET", 7004, "/user/42") > 0; })) << "no account load";
    }
    // The sign-in window pressed on a fresh scene; the server's side is the caller's.
    void SignInByWindowOnly() {
        // This serves tests whose server sign-in fails, where waiting for an account request as
        // SignInByWindow does would time out.
        engine::PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 0);
        LoadSignIn();
        ASSERT_TRUE(signIn->signInBtn->interactable);
        signIn->signInBtn->Press();
    }
    // ... and then up to the end of the version check.
    void SignInToVersionCheck() {
        SignInByWindow();
        // Only a named account without a pending deletion gets this far; with another one the wait
        // fails.
        ASSERT_TRUE(Pump([&] { return Count("GET", 7005, "/dev/version.csv") > 0; })) << "no version check";
        PumpAnswers();
    }

    bool Pump(const std::function<bool()>& done, double seconds = 10) { return engine.RunUntil(done, seconds); }
    // Lets answers already on their way arrive (virtual time stays).
    void PumpAnswers() { EXPECT_TRUE(testsupport::Settle(engine)) << "answers still under way"; }

    int Count(const std::string& method, int port, const std::string& path) const {
        int n = 0;
        for (const auto& r : server.Requests())
            if (r.method == method && r.port == port && r.path == path) ++n;
        return n;
    }
    std::vector<devserver::Request> RequestsTo(int port, const std::string& path) const {
        std::vector<devserver::Request> out;
        for (const auto& r : server.Requests())
            if (r.port == port && r.path == path) out.push_back(r);
        return out;
    }

    bool PopupShown() const { return popup->IsShown(); }
    std::string PopupText() const { return popup->popupText->text; }
    void ClosePopup() {
        // The box is closed through its OK button, so listeners on that button run as they would
        // for a player.
        if (popup->IsShown()) popup->OkBtn->Press();
    }
    bool MultiUsable() const { return signIn->multiBtn->interactable; }
    std::string ActiveScene() const { return engine::SceneManager::GetActiveScene().name(); }

    engine::sdk::ScriptedPlatform* sdk = nullptr;
    WebDispatcher* web = nullptr;
    PopupManager* popup = nullptr;
    AdManager* ads = nullptr;
    // Null until LoadSignIn has run. A test that loads the scene by itself has to look the manager
    // up again.
    SignInManager* signIn = nullptr;

private:
    MurvaleCommon::GameSettings savedSettings_;
};
