/*
 * Keeps a banner, an interstitial and a rewarded video ready and replaces the full-screen ones as
 * they are used up. Awake claims the shared instance and takes the release ids; Start may swap in
 * the test ids, then initialises the ad kit and creates the ads. Showing a full-screen ad moves it
 * out of its member, and the handlers set at its creation build the next one and raise the static
 * events. With the ad pass, a request skips the ad and, for the full-screen kinds, raises the
 * event at once unless a video is forced.
 */
#include "0.Common/AdManager.h"

#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "engine/Log.h"

using engine::sdk::Sdk;
using MurvaleCommon::Murvale;

AdManager* AdManager::Instance() { return instance_.Get(); }

AdManager* AdManager::Create(engine::GameObject* parent, std::string objectName, bool isTest) {
    auto* go = engine::GameObject::Create(std::move(objectName), parent);
    go->SetActive(false);
    auto* manager = go->AddComponent<AdManager>();
    // Start reads this flag to pick the ids, so it has to be set before then; a later change does
    // not touch ads already created.
    manager->isTest = isTest;
    return manager;
}

void AdManager::Awake() {
    if (auto* kept = instance_.Get(); kept && kept != this) {
        // the start-up scene loaded again: the first controller keeps its ads
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    instance_ = SelfRef<AdManager>();
    const auto& ids = MurvaleCommon::GameSettings::Get().releaseAds;
    appId = ids.appId;
    bannerId = ids.bannerId;
    interstitialId = ids.interstitialId;
    rewardId = ids.rewardId;
}

void AdManager::Start() {
    // A copy that Awake turned away must not initialise the kit or create ads a second time.
    if (instance_.Get() != this) return;
    if (isTest) {
        const auto& ids = MurvaleCommon::GameSettings::Get().testAds;
        appId = ids.appId;
        bannerId = ids.bannerId;
        interstitialId = ids.interstitialId;
        rewardId = ids.rewardId;
    }
    // the consent state follows the player's answer in the dialog
    Sdk().InitializeAds(appId, true, [self = SelfRef<AdManager>()](bool consent) {
        if (self) self->OnConsentAnswered(consent);
    });
    CreateBanner();
    CreateInterstitial();
    CreateRewardedVideo();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void AdManager::OnDestroy() {
    // A rejected copy leaves here, so the static banner flag and the kept instance stay untouched.
    if (instance_.Get() != this) return;
    for (auto* ad : {&adBanner, &adInterstitial, &adRewardVideo}) {
        if (*ad) (*ad)->Destroy();
        ad->reset();
    }
    isAdsBannerSet = false;
    instance_ = nullptr;
}

void AdManager::OnConsentAnswered(bool consent) { Sdk().SetAdConsent(appId, consent); }

engine::sdk::AdHandlers AdManager::Handlers() {
    // loaded, opening, plain close, failed load and click need nothing
    return {};
}

void AdManager::CreateBanner() {
    adBanner.reset();
    adBanner = Sdk().CreateBanner(bannerId, kBannerSize, engine::sdk::AdPosition::Top, Handlers());
    adBanner->Load(kBannerCreatePlacement);
    isAdsBannerSet = true;
}

void AdManager::CreateInterstitial() {
    auto handlers = Handlers();
    // The callback may come after the component is gone, so it holds a checked reference instead
    // of a raw this.
    handlers.onClosed = [self = SelfRef<AdManager>()] {
        auto* manager = self.Get();
        if (!manager) return;
        // The flag and the replacement come before the event, so a subscriber already sees no
        // interstitial showing and a new one loading.
        manager->interstitialShowing_ = false;
        manager->CreateInterstitial();
        INTERSTITIAL_CLOSED.Invoke();
    };
    // one that could not show is used up as well: the next request finds a new one loading
    handlers.onFailedToShow = [self = SelfRef<AdManager>()](const engine::sdk::Result&) {
        auto* manager = self.Get();
        if (!manager) return;
        manager->interstitialShowing_ = false;
        if (!manager->adInterstitial) manager->CreateInterstitial();
    };
    adInterstitial = Sdk().CreateInterstitial(interstitialId, std::move(handlers));
    adInterstitial->Load("");
}

void AdManager::CreateRewardedVideo() {
    auto handlers = Handlers();
    handlers.onReward = [self = SelfRef<AdManager>()] {
        auto* manager = self.Get();
        if (!manager) return;
        manager->CreateRewardedVideo();
        REWARD_FINISH.Invoke();
    };
    handlers.onFailedToShow = [self = SelfRef<AdManager>()](const engine::sdk::Result&) {
        if (auto* manager = self.Get()) manager->CreateRewardedVideo();
    };
    // a video closed before its reward is used up too; after a reward the next one is loading already
    handlers.onClosed = [self = SelfRef<AdManager>()] {
        if (auto* manager = self.Get(); manager && !manager->adRewardVideo) manager->CreateRewardedVideo();
    };
    adRewardVideo = Sdk().CreateRewardedVideo(rewardId, std::move(handlers));
    adRewardVideo->Load("");
}

void AdManager::ShowBanner() {
    if (Murvale::IsAdPass()) return;
    HideBanner();
    if (!adBanner) CreateBanner();
    adBanner->Load(kBannerShowPlacement);
    isAdsBannerSet = true;
}

void AdManager::HideBanner() {
    if (!isAdsBannerSet) return;
    // a destroyed banner stays gone, so the reference goes with it
    if (adBanner) adBanner->Destroy();
    adBanner.reset();
    isAdsBannerSet = false;
}

void AdManager::ShowInterstitial() {
    if (Murvale::IsAdPass()) {
        INTERSTITIAL_CLOSED.Invoke();
        return;
    }
    // An ad that is not ready is replaced and nothing is shown, so this path does not raise
    // INTERSTITIAL_CLOSED.
    if (!adInterstitial || !adInterstitial->IsLoaded()) {
        CreateInterstitial();
        return;
    }
    // The member is emptied and the flag set before Show, so a handler that runs inside Show finds
    // both in their final state and its reset of the flag is not overwritten.
    auto shown = std::move(adInterstitial);
    interstitialShowing_ = true;
    shown->Show("");
}

void AdManager::ShowRewarded(bool isForce) {
    // With the pass, isForce false pays at once and isForce true goes on to the video; without the
    // pass isForce changes nothing.
    if (Murvale::IsAdPass() && !isForce) {
        REWARD_FINISH.Invoke();
        return;
    }
    if (!adRewardVideo || !adRewardVideo->IsLoaded()) {
        if (auto* popup = PopupManager::Instance()) popup->PopupPanelOn(Murvale::commonErrorText[8], false);
        CreateRewardedVideo();
        return;
    }
    auto shown = std::move(adRewardVideo);
    shown->Show("");
}
