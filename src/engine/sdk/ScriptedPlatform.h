#pragma once
// A platform for tests: every call is logged (secrets redacted) and answers
// as scripted, by default a success on the next frame. A script names the
// call as the log does; the ads' calls are "LoadAd" and "ShowAd", and a
// show's timing is how long the ad stays up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/Platform.h"

namespace engine::sdk {

struct ScriptedAnswer {
    Result result = Result::Ok();
    int frames = 0;      // the callback runs after this many frames,
    double seconds = 0;  // then this much engine time; both 0: the next frame
    bool closedEarly = false;  // "ShowAd": closed before a video's reward
};

struct PlatformCall {
    std::string name;
    std::vector<std::string> args;  // secrets only as RedactSecret shows them
    std::string ToString() const;   // SetServerId("kr")
};

class ScriptedPlatform final : public Platform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // Sets the answer of every later call of that name.
    void Script(std::string_view call, ScriptedAnswer answer);
    // These change the result or the timing and keep the other.
    void Fail(std::string_view call, Code error, Code result = results::Failed, std::string errorMessage = {});
    void AnswerInProgress(std::string_view call);
    void DelayFrames(std::string_view call, int frames);
    void DelaySeconds(std::string_view call, double seconds);
    ScriptedAnswer AnswerOf(std::string_view call) const;
    void ResetScripts();

    // What the queries answer; a successful sign-in signs `player` in and a
    // sign-out signs it out.
    std::string countryCode = "KR";
    bool canSignInAutomatically = true;
    bool adConsentGiven = true;  // the answer to the ad consent dialog
    PlayerInfo player{1234567890123456, "scripted-signin-token"};
    bool signedIn = false;

    const std::vector<PlatformCall>& Calls() const;
    std::vector<std::string> CallNames() const;
    int CountCalls(std::string_view name) const;
    void ClearCalls();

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
