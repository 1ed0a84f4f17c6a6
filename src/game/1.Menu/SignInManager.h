#pragma once
// The sign-in scene: the platform's sign-in, then the game server's, the
// account load (a pending deletion, registration of a nickname, or signed
// in), the news popup, the version check and the choice between the
// single-device game and multiplayer. Multiplayer passes a gate: the ad pass
// goes straight to the lobby; everyone else sees an interstitial or waits
// through a progress bar (not on the global server), and then the owned
// skins choose between the first avatar set-up and the lobby.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/sdk/Platform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "json/Record.h"

class SignInManager : public engine::Component {
public:
    static constexpr std::string_view kAutoSigninKey = "autoSignin";
    static constexpr std::string_view kRegionKey = "countryCode";
    // The server sign-in is sent this many times at most, this far apart.
    static constexpr int kSignInAttempts = 5;
    static constexpr double kSignInRetrySeconds = 1.0;

    static const std::string_view kInProgressText;
    static const std::string_view kUnexpectedErrorText;
    static const std::string_view kWrongPassPhraseText;
    static const std::string_view kRegionChangedText;
    // While the server sign-in tries again ({0} of {1}), and why the last try failed.
    static const std::string_view kRetryingText;
    static const std::string_view kNoAnswerText;
    static const std::string_view kUnreadableAnswerText;

    // ---- scene references ---------------------------------------------------------
    engine::Ref<engine::ui::Text> versionText;
    engine::Ref<engine::ui::Text> welcomeText;
    engine::Ref<engine::ui::Text> versionCheckText;
    engine::Ref<engine::ui::Text> txt_notice;
    engine::Ref<engine::ui::Text> txt_SignIn;  // the platform sign-in button's label
    engine::Ref<engine::ui::Text> txt_Guest;
    engine::Ref<engine::ui::Text> txt_Multi;
    engine::Ref<engine::ui::Text> txt_Single;
    engine::Ref<engine::ui::Text> txt_deleteNotice;
    engine::Ref<engine::ui::Text> txt_CancelDelete;
    engine::Ref<engine::ui::Image> img_title;
    engine::ui::SpriteRef title_e;
    engine::Ref<engine::GameObject> btn_forum;
    engine::Ref<engine::GameObject> afterSignin;
    // The platform sign-in button: not usable while a sign-in is under way.
    engine::Ref<engine::ui::Button> signInBtn;
    // Usable once the version check passes.
    engine::Ref<engine::ui::Button> multiBtn;
    engine::Ref<engine::ui::Button> quitBtn;
    engine::Ref<engine::ui::Image> progressBar;
    engine::Ref<engine::GameObject> deletePanel;
    engine::Ref<engine::GameObject> go_serverChange;
    engine::Ref<engine::ui::InputField> if_serverChange;

    // ---- state ------------------------------------------------------------------
    engine::sdk::PromotionType promotionType = engine::sdk::PromotionType::News;
    bool isForced = false;
    // An automatic sign-in was started (one at a time).
    bool isAutoLogin = false;
    // The address lookup's answer followed by the device's country code.
    std::string ip;
    // The speed of the multiplayer wait, drawn once in [1.5, 2].
    float randomValue = 0;
    // The wait counter: 10 and beyond is done.
    float time10 = 0;
    bool isWannaMulti = false;
    bool isWait10Sec = false;
    // An advertisement has finished (set by AfterAD).
    bool isEarned = false;
    int eeCount = 0;

    // ---- records (simple writer and reader) -------------------------------------------
    // Body of POST ":7003/signin"; `token` is the platform's signed sign-in token.
    struct SignInC {
        std::optional<std::string> platformid;
        std::optional<std::string> lanip;
        std::optional<std::string> token;
        MURVALE_JSON_FIELDS(platformid, lanip, token)
    };
    // Its answer: the game's user id, and a session token when the server
    // hands one out.
    struct TempID {
        int64_t id = 0;
        std::string token;
        MURVALE_JSON_FIELDS(id, token)
    };
    // Body of the deletion requests.
    struct TempUserID {
        int64_t userid = 0;
        MURVALE_JSON_FIELDS(userid)
    };

    static void BuildScene(engine::SceneData& scene);

    // ---- buttons ----------------------------------------------------------------
    void OpenPlatformSignIn();
    void LogoutPlatform();
    void MultiSelect();
    void SingleSelect();
    void LoadRewardAD();
    void UpdatePromotion();
    void OpenForum();
    void DeletePassData();
    void RequestCancelDelete();
    void ReadyToEE();
    void ChangeServerToKR();
    void QuitApp();

    // The account load and what follows it; run after the server sign-in,
    // after a registration and after a cancelled deletion.
    void LoadAccount(int64_t userId);
    // Set by INTERSTITIAL_CLOSED and REWARD_FINISH.
    void AfterAD();

    // The version check passed and no deletion is pending: the gate may
    // let the player through.
    bool IsMultiplayerAllowed() const;

    // A version text as its numbers ("1.10" -> {1, 10}); nothing for a text
    // that is not dot-separated digits (white space, a byte-order mark and
    // one pair of quotes around it are allowed, as a CSV cell has them).
    static std::optional<std::vector<std::int64_t>> ParseVersion(std::string_view text);
    // <0, 0, >0 number by number, missing numbers counting as 0.
    static int CompareVersions(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b);
    // The address lookup's body when it is an IPv4 or IPv6 address (white
    // space around it dropped); nothing otherwise.
    static std::optional<std::string> PlausibleAddress(std::string_view body);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartAutoLogin();
    void OnAutoSignIn(const engine::sdk::Result& result, const engine::sdk::PlayerInfo& player);
    void OnWindowSignIn(const engine::sdk::Result& result, const engine::sdk::PlayerInfo& player);
    void SignInEnded();
    void SetSignInUsable(bool usable);
    engine::Task<void> LookUpAddress();
    engine::Task<void> ServerSignIn(engine::sdk::PlayerInfo player);
    engine::Task<void> AccountLoad(int64_t userId);
    engine::Task<void> CheckVersion();
    engine::Task<void> SkinCheck();
    engine::Task<void> CancelDelete(int64_t userId);
    void ShowDeletionNotice(const std::string& deleteDt);
    void CheckInterstitial();
    void RunSkinCheck();
    bool IsDeletionPending() const;
    bool IsInterstitialLoaded() const;
    void Show(const std::string& message);
    // A message whose OK only closes it: no earlier caller's action runs.
    engine::Task<void> ShowAndWait(std::string message);
    // Closes the box when it still shows what this scene put there last.
    void CloseOwnBox();

    bool versionPassed_ = false;
    bool signingIn_ = false;
    bool skinCheckRunning_ = false;
    std::string shownText_;  // the message this scene showed last
};
