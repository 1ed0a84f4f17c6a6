// Callbacks come on a later frame on the main thread, never inside the call,
// on every platform; a platform that goes away owes nothing any more.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/MainThread.h"
#include "engine/Time.h"
#include "engine/sdk/LocalPlatform.h"
#include "engine/sdk/ScriptedPlatform.h"

using namespace engine;
using namespace engine::sdk;

namespace {

constexpr const char* kDeliveryKey = "aGVhZGVy.cGF5bG9hZA.c2lnbmF0dXJl";

std::unique_ptr<Platform> MakePlatform(const std::string& kind) {
    if (kind == "scripted") return std::make_unique<ScriptedPlatform>();
    return std::make_unique<LocalPlatform>();  // no data folder: nothing written
}

// One asynchronous call; `done` is its callback.
struct AsyncCall {
    const char* name;
    std::function<void(Platform&, std::function<void()> done)> start;
};

const std::vector<AsyncCall>& AsyncCalls() {
    static const std::vector<AsyncCall> calls = {
        {"Setup", [](Platform& p, auto done) { p.Setup([done](const Result&) { done(); }); }},
        {"CheckMaintenance", [](Platform& p, auto done) { p.CheckMaintenance(true, [done](const Result&) { done(); }); }},
        {"ShowSignInWindow",
         [](Platform& p, auto done) { p.ShowSignInWindow([done](const Result&, const PlayerInfo&) { done(); }); }},
        {"SignInAutomatically",
         [](Platform& p, auto done) { p.SignInAutomatically([done](const Result&, const PlayerInfo&) { done(); }); }},
        {"SignOut", [](Platform& p, auto done) { p.SignOut([done](const Result&) { done(); }); }},
        {"ShowNewsPopup",
         [](Platform& p, auto done) { p.ShowNewsPopup(PromotionType::News, false, [done](const Result&) { done(); }); }},
        {"RefreshPromotions", [](Platform& p, auto done) { p.RefreshPromotions([done](const Result&) { done(); }); }},
        {"ShowCustomContent",
         [](Platform& p, auto done) {
             p.ShowCustomContent(CustomContentType::View, "forum", [done](const Result&) { done(); });
         }},
        {"ShowTerms", [](Platform& p, auto done) { p.ShowTerms([done](const Result&) { done(); }); }},
        {"ConfirmAdult", [](Platform& p, auto done) { p.ConfirmAdult([done](const Result&) { done(); }); }},
        {"InterstitialLoad",
         [](Platform& p, auto done) {
             static std::shared_ptr<Ad> ad;  // kept past the call, as the game keeps it
             AdHandlers h;
             h.onLoaded = done;
             h.onFailedToLoad = [done](const Result&) { done(); };
             ad = p.CreateInterstitial("0123456789abcdef01234567", h);
             ad->Load("");
         }},
    };
    return calls;
}

class DeliveryTest : public ::testing::TestWithParam<std::string> {
protected:
    Engine engine{{.virtualClock = true}};
    std::unique_ptr<Platform> platform = MakePlatform(GetParam());

    void SetUp() override {
        platform->InitializeBridge();
        platform->SetCertificationKey(kDeliveryKey);
    }
};

TEST_P(DeliveryTest, EveryCallbackRunsOnTheNextFrameOnTheMainThreadNeverInsideTheCall) {
    for (const auto& call : AsyncCalls()) {
        SCOPED_TRACE(call.name);
        int runs = 0;
        long long frame = -1;
        bool onMain = false;
        const long long callFrame = Time::frameCount;
        call.start(*platform, [&] {
            ++runs;
            frame = Time::frameCount;
            onMain = IsMainThread();
        });
        EXPECT_EQ(runs, 0) << "ran inside the call";
        engine.Tick(0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(frame, callFrame + 1);
        EXPECT_TRUE(onMain);
        engine.Advance(1);
        EXPECT_EQ(runs, 1) << "ran twice";
    }
}

TEST_P(DeliveryTest, ACallMadeInsideACallbackAnswersOnTheFrameAfter) {
    std::vector<std::string> order;
    platform->Setup([&](const Result&) {
        order.push_back("setup@" + std::to_string(Time::frameCount));
        platform->CheckMaintenance(false, [&](const Result&) {
            order.push_back("maintenance@" + std::to_string(Time::frameCount));
        });
        order.push_back("asked");
    });
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_EQ(order, (std::vector<std::string>{"setup@1", "asked", "maintenance@2"}));
}

TEST_P(DeliveryTest, APlatformThatGoesAwayDropsWhatItStillOwed) {
    int runs = 0;
    platform->Setup([&](const Result&) { ++runs; });
    platform->ShowSignInWindow([&](const Result&, const PlayerInfo&) { ++runs; });
    AdHandlers h;
    h.onLoaded = [&] { ++runs; };
    auto ad = platform->CreateRewardedVideo("0123456789abcdef01234567", h);
    ad->Load("");
    platform.reset();
    engine.Advance(1);
    EXPECT_EQ(runs, 0);
    ad->Load("");  // the ad outlives its platform and stays quiet
    ad->Show("");
    engine.Advance(1);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(ad->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Platforms, DeliveryTest, ::testing::Values("local", "scripted"),
                         [](const auto& info) { return info.param; });

TEST(SdkAccessor, ServesTheInstalledPlatformAndHandsBackThePreviousOne) {
    Engine engine{{.virtualClock = true}};
    auto scripted = std::make_unique<ScriptedPlatform>();
    auto* raw = scripted.get();
    auto previous = SetPlatform(std::move(scripted));
    EXPECT_EQ(&Sdk(), raw);
    Sdk().ShowSoftKeyboard();
    EXPECT_EQ(raw->CallNames(), (std::vector<std::string>{"ShowSoftKeyboard"}));

    auto mine = SetPlatform(std::move(previous));
    EXPECT_EQ(mine.get(), raw);
    SetPlatform(nullptr);
    EXPECT_NE(dynamic_cast<LocalPlatform*>(&Sdk()), nullptr) << "the default is a local platform";
}

}  // namespace
