// Ads on the local platform: they load on a later frame, stay on screen for
// the configured time on the engine clock, and answer "not loaded" when the
// kit has nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/sdk/LocalPlatform.h"

using namespace engine;
using namespace engine::sdk;

namespace {

const std::string kUnit = "feedface0123456789abcdef";

class AdsTest : public ::testing::Test {
protected:
    Engine engine{{.virtualClock = true}};
    std::vector<std::string> events;

    AdHandlers Recording(const std::string& who) {
        AdHandlers h;
        h.onLoaded = [this, who] { events.push_back(who + " loaded"); };
        h.onFailedToLoad = [this, who](const Result& r) { events.push_back(who + " failed to load " + r.errorName); };
        h.onOpening = [this, who] { events.push_back(who + " opening"); };
        h.onClosed = [this, who] { events.push_back(who + " closed@" + Now()); };
        h.onFailedToShow = [this, who](const Result& r) { events.push_back(who + " failed to show " + r.errorName); };
        h.onReward = [this, who] { events.push_back(who + " reward@" + Now()); };
        return h;
    }
    void Watch(LocalPlatform& sdk) {
        sdk.adShown += [this](AdKind k) { events.push_back(std::string("shown ") + AdKindName(k)); };
        sdk.adClosed += [this](AdKind k) { events.push_back(std::string("off ") + AdKindName(k)); };
    }
    double origin = 0;  // Now() counts from here
    std::string Now() const { return std::to_string(static_cast<int>((Time::time - origin) * 1000 + 0.5)); }
};

TEST_F(AdsTest, AShownAdClosesAfterTheConfiguredTimeWithItsCallbacksInOrder) {
    struct Case {
        const char* who;
        bool rewarded;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"interstitial", false, {"shown interstitial", "interstitial opening", "off interstitial",
                                 "interstitial closed@2500"}},
        {"video", true, {"shown rewarded video", "video opening", "off rewarded video", "video reward@2500",
                         "video closed@2500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        events.clear();
        LocalPlatformSettings s;
        s.adSeconds = 2.5;
        LocalPlatform sdk(s);
        Watch(sdk);
        sdk.InitializeAds("app-id", true);
        auto ad = c.rewarded ? sdk.CreateRewardedVideo(kUnit, Recording(c.who))
                             : sdk.CreateInterstitial(kUnit, Recording(c.who));
        ad->Load("");
        EXPECT_FALSE(ad->IsLoaded());
        engine.Tick(0);
        ASSERT_TRUE(ad->IsLoaded());
        ASSERT_EQ(events, std::vector<std::string>{std::string(c.who) + " loaded"});
        events.clear();

        origin = Time::time;
        ad->Show("");
        EXPECT_FALSE(ad->IsLoaded()) << "one load, one show";
        ad.reset();  // the game drops its reference once shown; the close still comes
        engine.Advance(2.49);
        ASSERT_EQ(events.size(), 2u) << "still on screen";
        engine.Advance(0.01);
        EXPECT_EQ(events, c.expected);
        engine.Advance(5);
        EXPECT_EQ(events, c.expected) << "nothing more";
    }
}

TEST_F(AdsTest, WithoutAdsEveryLoadFailsAndAShowAnswersNotLoaded) {
    LocalPlatformSettings s;
    s.adsLoad = false;
    LocalPlatform sdk(s);
    Watch(sdk);
    auto video = sdk.CreateRewardedVideo(kUnit, Recording("video"));
    auto banner = sdk.CreateBanner(kUnit, {}, AdPosition::Top, Recording("banner"));
    video->Load("");
    banner->Load("Banner Info");
    engine.Tick(0);
    EXPECT_FALSE(video->IsLoaded());
    EXPECT_FALSE(banner->IsLoaded());
    video->Show("");
    EXPECT_EQ(events, (std::vector<std::string>{"video failed to load NO_FILL", "banner failed to load NO_FILL"}));
    engine.Advance(10);
    EXPECT_EQ(events, (std::vector<std::string>{"video failed to load NO_FILL", "banner failed to load NO_FILL",
                                                "video failed to show NOT_LOADED"}));
}

TEST_F(AdsTest, ABannerIsOnScreenFromItsLoadUntilItIsDestroyed) {
    LocalPlatform sdk;
    Watch(sdk);
    auto banner = sdk.CreateBanner(kUnit, {320, 50}, AdPosition::Top, Recording("banner"));
    banner->Load("Banner Info");
    banner->Show("");  // a banner has no show of its own
    engine.Tick(0);
    EXPECT_EQ(events, (std::vector<std::string>{"shown banner", "banner loaded"}));
    banner->Destroy();
    banner->Destroy();
    banner->Load("Show Banner");  // a destroyed banner stays gone
    engine.Advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown banner", "banner loaded", "off banner"}));
    for (const auto& line : Log::History()) EXPECT_EQ(line.find(kUnit), std::string::npos) << line;
}

}  // namespace
