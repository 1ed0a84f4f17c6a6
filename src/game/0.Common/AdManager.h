#pragma once
// The game's advertisements through the platform's ad kit: a banner at the
// top, an interstitial and a rewarded video, one of each kept loaded. A
// holder of the ad pass sees no banner and no interstitial and is paid a
// video's reward without the video unless the caller forces it. One
// instance for the run; a later copy removes itself.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/sdk/Platform.h"

class AdManager : public engine::Component {
public:
    static constexpr engine::sdk::AdSize kBannerSize{320, 50};
    static constexpr const char* kBannerCreatePlacement = "Banner Info";
    static constexpr const char* kBannerShowPlacement = "Show Banner";

    // Use the test ids (a scene flag).
    bool isTest = false;
    // The ad kit's ids: the release set from the build settings when the
    // component is set up, the test set at start when isTest. Never logged.
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardId;

    std::shared_ptr<engine::sdk::Ad> adBanner;
    // Dropped once shown.
    std::shared_ptr<engine::sdk::Ad> adInterstitial;
    std::shared_ptr<engine::sdk::Ad> adRewardVideo;

    // A banner exists.
    static inline bool isAdsBannerSet = false;
    // Raised when an interstitial has closed (or at once with the ad pass),
    // and when a video has paid out (or at once with the ad pass).
    static inline engine::Event<> INTERSTITIAL_CLOSED;
    static inline engine::Event<> REWARD_FINISH;

    static AdManager* Instance();

    // Builds the controller's object (switched off until start-up turns it
    // on) under `parent`, null: a root of the scene being built.
    static AdManager* Create(engine::GameObject* parent, std::string objectName, bool isTest);

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewarded(bool isForce);
    // An interstitial is on screen (shown and not closed yet).
    bool IsInterstitialShowing() const { return interstitialShowing_; }

    // The player's answer in the ad kit's consent dialog, handed on as the
    // consent state.
    void OnConsentAnswered(bool consent);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CreateBanner();
    void CreateInterstitial();
    void CreateRewardedVideo();
    engine::sdk::AdHandlers Handlers();

    bool interstitialShowing_ = false;

    static inline engine::Ref<AdManager> instance_;
};
