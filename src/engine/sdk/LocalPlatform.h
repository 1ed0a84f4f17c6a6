#pragma once
// The platform of a desktop run: no outside service. Set-up checks the
// certification key, the sign-in hands out a stable player id of this data
// folder with a signed token, ads play out as timers on the engine clock, and
// pages are log lines plus an event a window may draw.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/sdk/Platform.h"
#include "engine/sdk/SigninToken.h"

namespace engine::sdk {

struct LocalPlatformSettings {
    std::string deviceCountry = "KR";  // what GetCountryCode answers
    bool adsLoad = true;               // false: every ad load fails with errors::NoFill
    double adSeconds = 3.0;            // how long a shown interstitial or video stays up
    // The key the app is registered with: when set, Setup refuses any other.
    // A secret; it never reaches a log.
    std::string certificationKey;
    // Signs the sign-in token; the development server uses the same default.
    std::string signinSecret{DevelopmentSigninSecret};
    // Where the player id is kept (platform_player.txt); empty: only in memory.
    std::string dataFolder;
    bool adultCheckPasses = true;   // else ConfirmAdult answers errors::Declined
    bool termsViewSucceeds = true;  // else ShowTerms answers errors::Declined
    bool adConsentGiven = true;     // the answer the player gives in the ad consent dialog
};

// What a page shown by the platform is, for a window that draws a panel.
enum class ContentKind { Page, Terms, News };

class LocalPlatform final : public Platform {
public:
    explicit LocalPlatform(LocalPlatformSettings settings = {});
    ~LocalPlatform() override;

    const LocalPlatformSettings& Settings() const;
    // The data folder's file that keeps the player id.
    static constexpr const char* PlayerFileName = "platform_player.txt";

    // Raised on the frame an ad comes on screen and goes off it, and when a
    // page is shown (its content id; "" for terms and news).
    Event<AdKind> adShown;
    Event<AdKind> adClosed;
    Event<ContentKind, std::string> contentShown;

    void InitializeBridge() override;
    void SetCertificationKey(std::string_view key) override;
    void SetGameLanguage(std::string_view language) override;
    void SetServerId(std::string_view serverId) override;
    void Setup(ResultCallback onSetup) override;
    void CheckMaintenance(bool isShow, ResultCallback onChecked) override;
    std::string GetCountryCode() override;
    void UpdateGameLanguage(std::string_view language) override;

    void SignInAutomatically(SignInCallback onSignedIn) override;
    bool CanSignInAutomatically() override;
    void ShowSignInWindow(SignInCallback onSignedIn) override;
    void SignOut(ResultCallback onSignedOut) override;
    std::optional<PlayerInfo> GetPlayerInfo() override;
    void ShowNewsPopup(PromotionType type, bool isForced, ResultCallback onClosed) override;
    void RefreshPromotions(ResultCallback onRefreshed) override;

    void ShowCustomContent(CustomContentType type, std::string_view contentId, ResultCallback onClosed) override;
    void ShowTerms(ResultCallback onClosed) override;
    void ConfirmAdult(ResultCallback onChecked) override;
    void ShowSoftKeyboard() override;

    void InitializeAds(std::string_view appId, bool showConsentDialog,
                       std::function<void(bool consent)> onConsent = {}) override;
    void SetAdConsent(std::string_view appId, bool consent) override;
    std::shared_ptr<Ad> CreateBanner(std::string_view unitId, AdSize size, AdPosition position,
                                     AdHandlers handlers) override;
    std::shared_ptr<Ad> CreateInterstitial(std::string_view unitId, AdHandlers handlers) override;
    std::shared_ptr<Ad> CreateRewardedVideo(std::string_view unitId, AdHandlers handlers) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdk
