/*
 * Drives the ad controller through the real start-up scene while a scripted platform stands in for
 * the ad kit, recording each call and answering as told. A test starts the scene, clears the
 * recorded calls, performs one action, moves the virtual clock and then compares calls, events and
 * the message box. Closed interstitials and finished rewards arrive through static events, which
 * the fixture collects by name. Because the controller survives scene changes, loops over several
 * cases clear the scenes before starting again.
 */
#include "0.Common/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"

namespace {

using engine::sdk::AdKind;
using engine::sdk::Result;
using engine::sdk::ScriptedAnswer;
using MurvaleCommon::GameSettings;
using MurvaleCommon::Murvale;

// The start-up scene's ad controller (switched on as start-up does) with the
// message box and the player's holder, on the scriptable platform.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto platform = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The raw pointer is taken before ownership moves to the engine, and is valid only until
        // TearDown removes the platform.
        sdk = platform.get();
        engine::sdk::SetPlatform(std::move(platform));
        Murvale::ResetTextLists();
        // Nine entries give the indices 0 to 8. The message for a video that is not loaded uses
        // the last one, so a shorter list would break that test.
        for (int i = 0; i < 9; ++i) Murvale::commonErrorText.Add("error " + std::to_string(i));
        subscriptions[0] = AdManager::INTERSTITIAL_CLOSED.Subscribe([this] { events.push_back("INTERSTITIAL_CLOSED"); });
        subscriptions[1] = AdManager::REWARD_FINISH.Subscribe([this] { events.push_back("REWARD_FINISH"); });
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Init, [this](engine::SceneData& scene) {
            PopupManager::Create(&scene);
            engine::GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
            // The flag is read through the fixture when the scene is built, not when it is
            // registered, so a test can change it between two loads.
            AdManager::Create(nullptr, "go_ad", isTest);
        });
        engine::SceneManager::Register("Lobby", [](engine::SceneData& scene) { engine::GameObject::CreateIn(scene, "Lobby"); });
    }
    void TearDown() override {
        AdManager::INTERSTITIAL_CLOSED.Unsubscribe(subscriptions[0]);
        AdManager::REWARD_FINISH.Unsubscribe(subscriptions[1]);
        // The scenes are cleared while the scripted platform is still installed, so controllers
        // that go away here do not meet a missing one.
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        Murvale::ResetTextLists();
        // This flag is static and would otherwise carry over into the next test.
        AdManager::isAdsBannerSet = false;
    }

    // Loads the start-up scene and switches the controller on; its ads have loaded.
    AdManager* Start() {
        engine::SceneManager::LoadScene(scenes::Init);
        engine.Tick(0);
        // Null when the builder made no such object. The tests assert on the result before using
        // it.
        auto* go = engine::SceneManager::GetSceneByName(scenes::Init).Data()->Find("go_ad");
        if (!go) return nullptr;
        // A second controller destroys itself once switched on, which would leave the raw pointer
        // dangling. The reference turns false instead, and Start then returns null.
        auto ref = go->SelfRef();
        go->SetActive(true);
        // Two frames of zero length let the queued answers arrive without moving the virtual
        // clock.
        engine.Tick(0);
        engine.Tick(0);
        return ref ? ref->GetComponent<AdManager>() : nullptr;
    }
    void GiveAdPass() {
        MurvaleCommon::ConFuncElement pass;
        pass.ItemId = 14;
        // Replaces the whole list, so the pass is the only item the player holds.
        UserData::Instance()->ConFunction.result = {pass};
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& c : sdk->Calls()) out.push_back(c.ToString());
        return out;
    }
    int Count(const std::string& call) const {
        int n = 0;
        // Compares the full text of a call with its arguments, whereas CountCalls on the platform
        // goes by the name alone. Adding the bool counts one per match.
        for (const auto& c : Calls()) n += c == call;
        return n;
    }

    engine::Engine engine{{.virtualClock = true}};
    engine::sdk::ScriptedPlatform* sdk = nullptr;
    std::vector<std::string> events;
    engine::SubscriptionId subscriptions[2] = {};
    bool isTest = false;
};

TEST_F(AdManagerTest, StartInitialisesTheKitAndLoadsOneAdOfEachKind) {
    for (bool test : {false, true}) {
        SCOPED_TRACE(test ? "test ids" : "release ids");
        // False keeps the registered scenes, which Start needs in order to load the first one
        // again.
        engine::SceneManager::Clear(false);
        sdk->ClearCalls();
        isTest = test;
        engine::Log::ClearHistory();
        // Release ids go with consent and test ids without, so a controller that always sent the
        // same answer would fail one of the two passes.
        sdk->adConsentGiven = !test;  // the player answers the dialog either way
        auto* ads = Start();
        ASSERT_NE(ads, nullptr);
        engine.Tick(0);
        const auto& ids = test ? GameSettings::Get().testAds : GameSettings::Get().releaseAds;
        // the consent state is the player's answer, never assumed
        EXPECT_EQ(Count("SetAdConsent(" + engine::RedactSecret(ids.appId) + (test ? ", false)" : ", true)")), 1);
        EXPECT_EQ(sdk->CountCalls("SetAdConsent"), 1);
        EXPECT_EQ(ads->appId, ids.appId);
        EXPECT_EQ(ads->bannerId, ids.bannerId);
        EXPECT_EQ(ads->rewardId, ids.rewardId);
        auto calls = Calls();
        // The consent call has been counted above, so its place in the sequence is left open. The
        // order of the remaining calls is fixed.
        std::erase_if(calls, [](const std::string& c) { return c.starts_with("SetAdConsent("); });
        EXPECT_EQ(calls, (std::vector<std::string>{
                               "InitializeAds(" + engine::RedactSecret(ids.appId) + ", true)",
                               "CreateBanner(" + engine::RedactSecret(ids.bannerId) + ", 320x50, top)",
                               "LoadAd(banner, \"Banner Info\")",
                               "CreateInterstitial(" + engine::RedactSecret(ids.interstitialId) + ")",
                               "LoadAd(interstitial, \"\")",
                               "CreateRewardedVideo(" + engine::RedactSecret(ids.rewardId) + ")",
                               "LoadAd(rewarded video, \"\")",
                           }));
        EXPECT_TRUE(AdManager::isAdsBannerSet);
        EXPECT_TRUE(ads->adInterstitial->IsLoaded());
        EXPECT_TRUE(ads->adRewardVideo->IsLoaded());
        // The full app id must not appear in any log line. The expected calls above likewise
        // contain it only in redacted form.
        for (const auto& line : engine::Log::History()) EXPECT_EQ(line.find(ids.appId), std::string::npos) << line;
    }
}

TEST_F(AdManagerTest, TheAdPassSkipsBannerAndInterstitialAndPaysVideosUnlessForced) {
    // The first event list is checked right after the action and the second after a second of
    // virtual time. The second is the total, not an addition, so with a pass the same single event
    // appears in both.
    struct Case {
        const char* name;
        bool adPass;
        void (*act)(AdManager&);
        std::vector<std::string> eventsAtOnce;
        int shows;  // ads put on screen
        std::vector<std::string> eventsAfter;
    };
    const Case cases[] = {
        {"interstitial, pass", true, [](AdManager& a) { a.ShowInterstitial(); }, {"INTERSTITIAL_CLOSED"}, 0,
         {"INTERSTITIAL_CLOSED"}},
        {"video, pass", true, [](AdManager& a) { a.ShowRewarded(false); }, {"REWARD_FINISH"}, 0, {"REWARD_FINISH"}},
        {"forced video, pass", true, [](AdManager& a) { a.ShowRewarded(true); }, {}, 1, {"REWARD_FINISH"}},
        {"banner, pass", true, [](AdManager& a) { a.ShowBanner(); }, {}, 0, {}},
        {"interstitial", false, [](AdManager& a) { a.ShowInterstitial(); }, {}, 1, {"INTERSTITIAL_CLOSED"}},
        {"video", false, [](AdManager& a) { a.ShowRewarded(false); }, {}, 1, {"REWARD_FINISH"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneManager::Clear(false);
        auto* ads = Start();
        ASSERT_NE(ads, nullptr);
        // The pass is given after start-up, so start-up itself still loads its ads as usual.
        if (c.adPass) GiveAdPass();
        sdk->ClearCalls();
        events.clear();
        c.act(*ads);
        // With a pass the event fires inside the call. Otherwise nothing may arrive until the ad
        // has run.
        EXPECT_EQ(events, c.eventsAtOnce);
        engine.Advance(1);
        EXPECT_EQ(sdk->CountCalls("ShowAd"), c.shows);
        EXPECT_EQ(events, c.eventsAfter);
        // after a show the next ad of that kind is loading
        EXPECT_EQ(sdk->CountCalls("LoadAd"), c.shows);
        EXPECT_EQ(sdk->CountCalls("DestroyAd"), 0);
    }
}

TEST_F(AdManagerTest, AnAdThatIsNotLoadedStartsLoadingAndOnlyTheVideoSaysSo) {
    // The script stays in force, so the loads at start-up fail and so do the later attempts. No ad
    // is ever ready in this test.
    sdk->Script("LoadAd", ScriptedAnswer{Result::Failure(engine::sdk::errors::NoFill)});
    auto* ads = Start();
    ASSERT_NE(ads, nullptr);
    sdk->ClearCalls();

    ads->ShowInterstitial();
    engine.Advance(1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PopupManager::Instance()->IsShown());
    // The interstitial only starts another load. There is no close event either, so a caller must
    // not count on one after every request.
    EXPECT_EQ(Calls().back(), "LoadAd(interstitial, \"\")");

    sdk->ClearCalls();
    ads->ShowRewarded(false);
    engine.Advance(1);
    EXPECT_TRUE(events.empty()) << "no reward without a video";
    ASSERT_TRUE(PopupManager::Instance()->IsShown());
    EXPECT_EQ(PopupManager::Instance()->popupText->text, "error 8");
    EXPECT_EQ(Calls().back(), "LoadAd(rewarded video, \"\")");
    EXPECT_EQ(sdk->CountCalls("ShowAd"), 0);
}

TEST_F(AdManagerTest, AVideoClosedBeforeItsRewardOrAnInterstitialThatCannotShowIsReplaced) {
    struct Case {
        const char* name;
        ScriptedAnswer show;
        void (*act)(AdManager&);
        const char* reload;
    };
    const Case cases[] = {
        {"video closed early", ScriptedAnswer{Result::Ok(), 0, 1.0, true}, [](AdManager& a) { a.ShowRewarded(false); },
         "LoadAd(rewarded video, \"\")"},
        {"interstitial fails to show", ScriptedAnswer{Result::Failure(engine::sdk::errors::Unknown)},
         [](AdManager& a) { a.ShowInterstitial(); }, "LoadAd(interstitial, \"\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneManager::Clear(false);
        sdk->ResetScripts();
        auto* ads = Start();
        ASSERT_NE(ads, nullptr);
        // Scripted only after start-up, so the ad loads normally and just the showing goes wrong.
        sdk->Script("ShowAd", c.show);
        sdk->ClearCalls();
        events.clear();
        c.act(*ads);
        engine.Advance(2);
        EXPECT_TRUE(events.empty()) << "no reward and no close event";
        EXPECT_EQ(Count(c.reload), 1);
        // the next request finds a loaded ad, not the "not loaded" message
        sdk->ResetScripts();
        // The calls are not cleared in between, so the counts below cover both attempts: two shows
        // and two reloads, but one event, from the second attempt.
        c.act(*ads);
        engine.Advance(2);
        EXPECT_FALSE(PopupManager::Instance()->IsShown());
        EXPECT_EQ(sdk->CountCalls("ShowAd"), 2);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(Count(c.reload), 2) << "one replacement per show";
    }
}

TEST_F(AdManagerTest, HidingTwiceDestroysTheBannerOnceAndShowingMakesANewOne) {
    auto* ads = Start();
    ASSERT_NE(ads, nullptr);
    sdk->ClearCalls();
    ads->ShowBanner();  // while one is set: it goes and a new one comes
    EXPECT_EQ(sdk->CountCalls("DestroyAd"), 1);
    // ShowBanner creates its replacement, which loads once with the text used at start-up, and
    // then loads again with its own.
    EXPECT_EQ(Count("LoadAd(banner, \"Banner Info\")"), 1);
    EXPECT_EQ(Calls().back(), "LoadAd(banner, \"Show Banner\")");
    EXPECT_TRUE(AdManager::isAdsBannerSet);

    sdk->ClearCalls();
    ads->HideBanner();
    // Nothing is left to destroy the second time, so the count of one below proves that a repeated
    // call does no harm.
    ads->HideBanner();
    EXPECT_EQ(sdk->CountCalls("DestroyAd"), 1);
    EXPECT_FALSE(AdManager::isAdsBannerSet);
    EXPECT_EQ(ads->adBanner, nullptr);

    ads->ShowBanner();
    EXPECT_EQ(sdk->CountCalls("CreateBanner"), 1);
    EXPECT_TRUE(AdManager::isAdsBannerSet);
}

TEST_F(AdManagerTest, ASecondControllerInAReloadedStartUpSceneGivesWayToTheFirst) {
    auto* first = Start();
    ASSERT_NE(first, nullptr);
    // Held separately so that it can be compared later, showing that the first controller kept the
    // very same ad.
    auto interstitial = first->adInterstitial;
    engine::SceneManager::LoadScene("Lobby");
    engine.Tick(0);
    ASSERT_EQ(AdManager::Instance(), first) << "kept across scene changes";
    sdk->ClearCalls();

    // Loading the start-up scene again runs its builder again, which makes a second controller
    // beside the kept one. Null from Start means that this copy was destroyed when switched on.
    EXPECT_EQ(Start(), nullptr) << "the copy removed itself";
    EXPECT_EQ(engine::FindObjectsOfType<AdManager>(), std::vector<AdManager*>{first});
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_EQ(first->adInterstitial, interstitial);
    EXPECT_TRUE(interstitial->IsLoaded());
    EXPECT_TRUE(sdk->Calls().empty()) << "the copy neither initialises the kit nor loads ads";
}

}  // namespace
