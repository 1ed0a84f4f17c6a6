// The development server in process, spoken to by the game's own scenes on
// the virtual clock: a test build starts up against it, signs in with the
// platform's signed token, registers a nickname and loads the account; a
// restart signs the same player in by himself. The platform is the scripted
// one, handing out tokens signed like the desktop platform's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "0.Common/AdManager.h"
#include "0.Common/Catalogues.h"
#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "1.Menu/InitManager.h"
#include "1.Menu/RegisterManager.h"
#include "1.Menu/SignInManager.h"
#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/sdk/SigninToken.h"
#include "engine/ui/EventSystem.h"
#include "net/Net.h"

namespace {

namespace fs = std::filesystem;
using MurvaleCommon::GameSettings;
using MurvaleCommon::Murvale;

// The platform id of the first player. The second test adds 1 and 2 to it for players without an
// account; each test has its own data folder, so both can begin with this id.
constexpr std::int64_t kClientPlayer = 4'321'000'000'000'777;

// Holds one development server for the whole test and one run of the client at a time. A test
// calls StartRun, drives the scenes through SignInByWindow and Register, and may call StartRun
// again for a restart: the server's accounts and the preferences stay, while engine, platform and
// scenes are built anew. The checks read the scenes' widgets and the server's request log.
class GameClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dataDir_ = fs::temp_directory_path() /
                   ("murvale-devserver-client-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dataDir_);
        devserver::dev::GameOptions options;
        options.dataDir = dataDir_.string();
        options.worldDir = std::string(MURVALE_SOURCE_DIR) + "/data/world";
        game_ = std::make_unique<devserver::dev::GameServer>(options);
        game_->Install(server);

        net::Settings net;
        net.requestTimeoutSeconds = 5;
        net::SetSettings(net);
        // Copies from before the first run: StartRun begins from savedSettings_ each time, and
        // TearDown puts both back, since the settings and the resource root are shared by the
        // whole process.
        savedSettings_ = GameSettings::Get();
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        engine::Application::version = "1.0.0";  // what the server's version table says
        // Called here and not in StartRun, so a second StartRun in the same test still finds what
        // the first run stored, such as the automatic sign-in flag.
        engine::PlayerPrefs::UseMemory();
    }
    void TearDown() override {
        // The client goes first, while the server and the changed settings are still in place; the
        // data folder goes last, after the game server that keeps its accounts there.
        EndRun();
        GameSettings::Get() = savedSettings_;
        engine::Resources::SetRoot(savedRoot_);
        engine::PlayerPrefs::UseMemory();
        net::SetSettings({});
        game_.reset();
        fs::remove_all(dataDir_);
    }

    // A run of a test build of the app for that platform player: the
    // preferences stay from the run before, as on a device.
    void StartRun(std::int64_t player, bool signsInBySelf = false,
                  std::string_view secret = engine::sdk::DevelopmentSigninSecret) {
        EndRun();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.virtualClock = true});
        engine::ui::EventSystem::Reset();
        auto platform = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The platform is handed over below, so the raw pointer is taken before the move. It stays
        // usable until EndRun sets the platform to null.
        sdk = platform.get();
        sdk->player = {player, engine::sdk::MakeSigninToken(player, 1'700'000'000, secret)};
        sdk->canSignInAutomatically = signsInBySelf;
        sdk->signedIn = signsInBySelf;
        engine::sdk::SetPlatform(std::move(platform));
        auto& settings = GameSettings::Get();
        settings = savedSettings_;
        settings.developmentServerUrl = server.BaseUrl();
        settings.addressLookupUrl.clear();  // the server's own, as a test build asks
        settings.versionTableUrl.clear();
        settings.isTestBuild = true;
        settings.isGlobalTestBuild = false;

        engine::SceneManager::Register(scenes::Init, InitManager::BuildScene);
        engine::SceneManager::Register(scenes::SignIn, SignInManager::BuildScene);
        engine::SceneManager::Register(scenes::Register, RegisterManager::BuildScene);
        // These scenes hold one object with the scene's name, enough for ActiveScene to tell where
        // the client went. The builder copies the name pointer because it runs after the loop
        // variable is gone.
        for (const char* name : {scenes::Multi_Lobby, scenes::Multi_InitSetting, scenes::Single})
            engine::SceneManager::Register(name, [name](engine::SceneData& scene) {
                engine::GameObject::CreateIn(scene, name);
            });
        engine::SceneManager::LoadScene(0);
        engine_->Tick(0);
        engine_->Advance(2);  // the opening's dots
        ASSERT_TRUE(Until([] { return engine::SceneManager::IsLoaded(scenes::SignIn); }))
            << "start-up did not end";
        engine_->Tick(0);
        signIn = engine::FindObjectOfType<SignInManager>();
        ASSERT_NE(signIn, nullptr);
        popup = PopupManager::Instance();
        ASSERT_NE(popup, nullptr);
    }
    void EndRun() {
        if (!engine_) return;
        // Scenes go while platform and engine still exist, then the platform, then the engine.
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        engine_.reset();
        // The texts and catalogues are static and outlive the engine. Emptied here, they have to
        // come from the server again in the next run, so its checks do not pass on data of the run
        // before.
        Murvale::ResetTextLists();
        MurvaleCommon::Item::itemData = {};
        MurvaleCommon::Item::itemNamesDic.Clear();
        MurvaleCommon::Item::conFuncNameDic.Clear();
        MurvaleCommon::Item::rubyNamesDic.Clear();
        MurvaleCommon::Skin::skinData = {};
        MurvaleCommon::SkinColor::skinColors.clear();
        AdManager::isAdsBannerSet = false;
        engine::ui::EventSystem::Reset();
        signIn = nullptr;
        popup = nullptr;
        sdk = nullptr;
    }

    bool Until(const std::function<bool()>& done, double seconds = 10) { return engine_->RunUntil(done, seconds); }
    void Advance(double seconds) { engine_->Advance(seconds); }
    bool Registering() const { return engine::SceneManager::IsLoaded(scenes::Register); }
    bool MultiUsable() const { return signIn->multiBtn->interactable; }
    std::string ActiveScene() const { return engine::SceneManager::GetActiveScene().name(); }
    std::string Welcome(const std::string& nickname) const {
        return engine::Format(Murvale::SignInSceneText[9], nickname);
    }

    // Through the platform's window to the account's outcome.
    void SignInByWindow() {
        ASSERT_TRUE(signIn->signInBtn->interactable);
        // Three outcomes end the wait: the registration scene for an account without a nickname, a
        // usable multiplayer button for a named one, or a popup. The caller asserts which of them
        // it expected.
        signIn->signInBtn->Press();
        ASSERT_TRUE(Until([&] { return Registering() || MultiUsable() || popup->IsShown(); }));
    }
    // The nickname typed, sent and confirmed; true when the server took it.
    bool Register(const std::string& nickname) {
        engine_->Tick(0);
        auto* reg = engine::FindObjectOfType<RegisterManager>();
        EXPECT_NE(reg, nullptr);
        // ASSERT_ macros cannot be used in a function that returns bool, hence the EXPECT_NE
        // followed by a plain return.
        if (!reg) return false;
        reg->nicknameIF->SetTextFromUser(nickname);
        reg->SendSignUp();
        EXPECT_TRUE(popup->IsShown());
        EXPECT_EQ(popup->popupText->text, engine::Format(Murvale::RegisterSceneText[7], nickname));
        // counted before the press: the request may reach the server's log at once
        const std::size_t before = server.Requests().size();
        // SendSignUp only raised the question; this press sends the nickname. It also has to take
        // the popup down, because the wait below reads a shown popup as the refusal.
        popup->OkBtn->Press();
        EXPECT_TRUE(Until([&] { return popup->IsShown() || MultiUsable(); }));
        EXPECT_GT(server.Requests().size(), before);
        return MultiUsable();
    }

    int Count(const std::string& method, int port, const std::string& prefix) const {
        int n = 0;
        // Matches by prefix, so "/user/" on port 7004 counts "/user/1001" and "/user/goods/1001/1"
        // alike; the log reaches back to the last ClearRequests.
        for (const auto& r : server.Requests())
            if (r.method == method && r.port == port && r.path.starts_with(prefix)) ++n;
        return n;
    }

    devserver::TestServer server;
    engine::sdk::ScriptedPlatform* sdk = nullptr;
    SignInManager* signIn = nullptr;
    PopupManager* popup = nullptr;

private:
    fs::path dataDir_;
    std::unique_ptr<devserver::dev::GameServer> game_;
    std::unique_ptr<engine::Engine> engine_;
    GameSettings savedSettings_;
    std::string savedRoot_;
};

TEST_F(GameClientTest, ANewPlayerRegistersReachesTheAvatarSetUpAndIsSignedInByHimselfLater) {
    StartRun(kClientPlayer);
    EXPECT_EQ(Count("GET", 7005, "/language") + Count("GET", 7006, "/skins") + Count("GET", 7006, "/items"), 3);
    SignInByWindow();
    ASSERT_TRUE(Registering()) << "a new account has no nickname";
    auto* user = UserData::Instance();
    ASSERT_NE(user, nullptr);
    const std::int64_t id = user->info.Id;
    EXPECT_GT(id, 0);
    EXPECT_EQ(user->info.NickName, "");

    ASSERT_TRUE(Register("Tester1"));
    EXPECT_FALSE(Registering());
    EXPECT_EQ(UserData::Instance()->info.Id, id);
    EXPECT_EQ(UserData::Instance()->info.NickName, "Tester1");
    EXPECT_EQ(signIn->welcomeText->text, Welcome("Tester1"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SignInManager::kAutoSigninKey, 0), 1);

    // one session token, on every request after the sign-in, none before
    std::set<std::string> bearers;
    bool signedIn = false;
    // Reads the log from the front: the first request on 7003 switches signedIn on, and from then
    // on paths ending in the player's id have their Authorization value collected. The set folds
    // equal values together, so a second token would raise its size to 2.
    for (const auto& r : server.Requests()) {
        SCOPED_TRACE(r.method + " :" + std::to_string(r.port) + r.path);
        if (r.port == 7003) {
            signedIn = true;
            EXPECT_FALSE(r.HasHeader("Authorization"));
        } else if (signedIn && r.path.ends_with("/" + std::to_string(id))) {
            bearers.insert(r.Header("Authorization"));
        }
    }
    ASSERT_EQ(bearers.size(), 1u);  // the account, its items, the registration
    EXPECT_TRUE(bearers.begin()->starts_with("Bearer "));

    // owning no skin part, multiplayer leads to the first avatar set-up
    signIn->multiBtn->Press();
    // At most 20 rounds, which is 10 seconds of Advance, each with a further 0.2 seconds at most
    // for the server's answer. The loop ends early once the scene is there.
    for (int i = 0; i < 20 && ActiveScene() != scenes::Multi_InitSetting; ++i) {
        Advance(0.5);
        Until([&] { return ActiveScene() == scenes::Multi_InitSetting; }, 0.2);
    }
    EXPECT_EQ(ActiveScene(), scenes::Multi_InitSetting);
    EXPECT_EQ(Count("GET", 7006, "/user/skin/" + std::to_string(id)), 1);

    // the next start signs in by itself and finds the named account
    server.ClearRequests();
    // The platform signs in by itself this time, and no button is pressed. The log was cleared, so
    // the counts at the end cover this run alone: one sign-in, no registration.
    StartRun(kClientPlayer, true);
    ASSERT_TRUE(Until([&] { return MultiUsable(); }));
    EXPECT_FALSE(Registering());
    EXPECT_EQ(UserData::Instance()->info.Id, id);
    EXPECT_EQ(signIn->welcomeText->text, Welcome("Tester1"));
    EXPECT_EQ(Count("POST", 7003, "/signin"), 1);
    EXPECT_EQ(Count("POST", 7004, "/user/"), 0);
}

TEST_F(GameClientTest, ATakenNicknameIsRefusedAndATokenOfAnotherSecretNeverSignsIn) {
    StartRun(kClientPlayer);
    SignInByWindow();
    ASSERT_TRUE(Register("Tester1"));

    // a second player may not take the name; the scene stays for another try
    engine::PlayerPrefs::UseMemory();
    StartRun(kClientPlayer + 1);
    SignInByWindow();
    ASSERT_TRUE(Registering());
    EXPECT_FALSE(Register("Tester1"));
    EXPECT_EQ(popup->popupText->text, Murvale::commonErrorText[3]);
    EXPECT_TRUE(Registering());
    // The refusal has to be closed before the next try, since Register reads a shown popup first
    // as its own question and then as the answer.
    popup->OkBtn->Press();
    ASSERT_TRUE(Register("Tester2"));
    EXPECT_EQ(UserData::Instance()->info.NickName, "Tester2");

    // a token the server cannot verify: every try refused, then the message
    engine::PlayerPrefs::UseMemory();
    server.ClearRequests();
    StartRun(kClientPlayer + 2, false, "not the development secret");
    // Pressed directly, without SignInByWindow, which would already wait for the outcome; here
    // each try is counted on the way there.
    signIn->signInBtn->Press();
    ASSERT_TRUE(Until([&] { return Count("POST", 7003, "/signin") == 1; }));
    for (int attempt = 2; attempt <= SignInManager::kSignInAttempts; ++attempt) {
        // A condition that is never met makes this a plain 0.1 second run, in which the refusal
        // can arrive before Advance moves past the retry delay.
        Until([] { return false; }, 0.1);
        Advance(SignInManager::kSignInRetrySeconds);
        ASSERT_TRUE(Until([&] { return Count("POST", 7003, "/signin") == attempt; })) << attempt;
    }
    ASSERT_TRUE(Until([&] { return popup->popupText->text.starts_with(Murvale::SignInSceneText[0]); }));
    EXPECT_TRUE(popup->IsShown());
    EXPECT_NE(popup->popupText->text.find("HTTP 4"), std::string::npos) << popup->popupText->text;  // refused, not silent
    EXPECT_TRUE(signIn->signInBtn->interactable);
    EXPECT_FALSE(Registering());
    EXPECT_EQ(Count("GET", 7004, "/user/"), 0);
}

}  // namespace
