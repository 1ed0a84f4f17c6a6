#pragma once
// The game platform as the game sees it: set-up, sign-in, promotion pages,
// the adult check and the ad kit. Every callback runs on the main thread on a
// later frame, never inside the call that asked for it; a platform that goes
// away drops the callbacks it still owed.
//
// Sdk() is the platform of this run; SetPlatform swaps it (the app sets a
// LocalPlatform, tests a ScriptedPlatform). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sdk {

// A code with the name the game shows next to it.
struct Code {
    int value;
    std::string_view name;
};

namespace errors {
inline constexpr Code None{0, "NONE"};
inline constexpr Code Unknown{-1, "UNKNOWN"};
inline constexpr Code InProgress{-2, "IN_PROGRESS"};
inline constexpr Code NotInitialized{-3, "NOT_INITIALIZED"};
inline constexpr Code InvalidCertificationKey{-4, "INVALID_CERTIFICATION_KEY"};
inline constexpr Code NotSignedIn{-5, "NOT_SIGNED_IN"};
// -6 stays free: the store's user-cancelled code.
inline constexpr Code NotLoaded{-7, "NOT_LOADED"};
inline constexpr Code NoFill{-8, "NO_FILL"};
inline constexpr Code StorageFailed{-9, "STORAGE_FAILED"};
inline constexpr Code Declined{-10, "DECLINED"};
}  // namespace errors

namespace results {
inline constexpr Code Success{0, "SUCCESS"};
inline constexpr Code Failed{-1, "FAILED"};
// An automatic sign-in asked for a player who is signed in already.
inline constexpr Code AlreadySignedIn{-1200006, "ALREADY_SIGNED_IN"};
}  // namespace results

struct Result {
    bool success = true;
    int errorCode = errors::None.value;
    std::string errorName{errors::None.name};
    int resultCode = results::Success.value;
    std::string resultName{results::Success.name};
    std::string errorMessage;
    std::string resultMessage;

    static Result Ok();
    static Result Failure(Code error, Code result = results::Failed, std::string errorMessage = {},
                          std::string resultMessage = {});
};

struct PlayerInfo {
    std::int64_t playerId = 0;  // 0: nobody
    // The sign-in token the game server can check (see SigninToken.h).
    std::string signinToken;
};

using ResultCallback = std::function<void(const Result&)>;
// On failure the player is empty.
using SignInCallback = std::function<void(const Result&, const PlayerInfo&)>;

// Kinds of the promotion service's pages.
enum class PromotionType { News };
enum class CustomContentType { View };

// ---- ad kit ----------------------------------------------------------------

enum class AdKind { Banner, Interstitial, RewardedVideo };
enum class AdPosition { Top, Bottom };
struct AdSize {
    int width = 320;
    int height = 50;
};
const char* AdKindName(AdKind kind);

// Every handler may be empty. Banners and interstitials use the first five;
// a rewarded video also failed to show and reward (before its close).
struct AdHandlers {
    std::function<void()> onLoaded;
    std::function<void(const Result&)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onClick;
    std::function<void(const Result&)> onFailedToShow;
    std::function<void()> onReward;
};

// One ad of the kit. It stays alive while it is on screen even when the game
// has dropped its reference, so its closing callbacks still come.
class Ad {
public:
    virtual ~Ad() = default;
    virtual AdKind Kind() const = 0;
    // A banner appears once it has loaded; loading it again refreshes it.
    virtual void Load(std::string_view placement) = 0;
    virtual bool IsLoaded() const = 0;
    // Interstitial and rewarded video; one load gives one show. Not loaded:
    // onFailedToShow with errors::NotLoaded.
    virtual void Show(std::string_view placement) = 0;
    // Takes it off screen; none of its callbacks runs afterwards.
    virtual void Destroy() = 0;
};

// ---- the platform ------------------------------------------------------------

class Platform {
public:
    virtual ~Platform() = default;

    // Start-up. The key is a secret of the build: it never reaches a log.
    virtual void InitializeBridge() = 0;
    virtual void SetCertificationKey(std::string_view key) = 0;
    virtual void SetGameLanguage(std::string_view language) = 0;
    virtual void SetServerId(std::string_view serverId) = 0;
    virtual void Setup(ResultCallback onSetup) = 0;
    // With isShow the platform shows its own maintenance notice.
    virtual void CheckMaintenance(bool isShow, ResultCallback onChecked) = 0;
    // The device's country, e.g. "KR".
    virtual std::string GetCountryCode() = 0;
    // The language after set-up (a region change).
    virtual void UpdateGameLanguage(std::string_view language) = 0;

    // Sign-in. A second sign-in while one is under way answers errors::InProgress.
    virtual void SignInAutomatically(SignInCallback onSignedIn) = 0;
    virtual bool CanSignInAutomatically() = 0;
    virtual void ShowSignInWindow(SignInCallback onSignedIn) = 0;
    virtual void SignOut(ResultCallback onSignedOut) = 0;
    // Empty while nobody is signed in.
    virtual std::optional<PlayerInfo> GetPlayerInfo() = 0;
    virtual void ShowNewsPopup(PromotionType type, bool isForced, ResultCallback onClosed) = 0;
    virtual void RefreshPromotions(ResultCallback onRefreshed) = 0;

    // Pages and checks.
    virtual void ShowCustomContent(CustomContentType type, std::string_view contentId, ResultCallback onClosed) = 0;
    virtual void ShowTerms(ResultCallback onClosed) = 0;
    virtual void ConfirmAdult(ResultCallback onChecked) = 0;
    // The soft keyboard of the native plug-in; nothing to do on a desktop.
    virtual void ShowSoftKeyboard() = 0;

    // Ad kit. Ids are the publisher's: they never reach a log.
    // With the dialog on, onConsent gets the player's answer on a later frame.
    virtual void InitializeAds(std::string_view appId, bool showConsentDialog,
                               std::function<void(bool consent)> onConsent = {}) = 0;
    virtual void SetAdConsent(std::string_view appId, bool consent) = 0;
    virtual std::shared_ptr<Ad> CreateBanner(std::string_view unitId, AdSize size, AdPosition position,
                                             AdHandlers handlers) = 0;
    virtual std::shared_ptr<Ad> CreateInterstitial(std::string_view unitId, AdHandlers handlers) = 0;
    virtual std::shared_ptr<Ad> CreateRewardedVideo(std::string_view unitId, AdHandlers handlers) = 0;
};

// The platform of this run: a LocalPlatform with default settings until one
// is set.
Platform& Sdk();
// Installs a platform (nullptr: back to the default) and hands back the one
// it replaces, whose pending callbacks then never run once it is dropped.
std::unique_ptr<Platform> SetPlatform(std::unique_ptr<Platform> platform);

}  // namespace engine::sdk
