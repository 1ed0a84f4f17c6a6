// The desktop ad overlay: a full-screen ad of the local platform covers the
// screen with its remaining seconds and takes every touch until it closes.
#include "app/AdOverlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/sdk/LocalPlatform.h"
#include "engine/ui/Ui.h"
#include "engine/window/Backend.h"
#include "support/TempDir.h"

namespace {

using namespace engine;

// Builds a menu with one button, a local platform whose ads last three seconds, and the overlay
// above them. Whether a tap reaches the button shows whether the overlay takes touches.
class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scenes and the event system are static state shared by the tests in this process, so
        // both are reset before anything is built.
        SceneManager::Clear(true);
        ui::EventSystem::Reset();
        // Runs on each load of the scene and points the button member at the newly made button,
        // while presses keeps counting across loads.
        SceneManager::Register("Menu", [this](SceneData& scene) {
            auto* root = &ui::MakeCanvas(&scene, "Menu")->gameObject();
            button = ui::MakeButton(root, "btn_Multi", "Multi", ui::Place::Centered({400, 120}));
            button->onClick.AddPersistentListener([this] { ++presses; });
        });
        SceneManager::LoadScene("Menu");
        engine.Tick(0);
        settings.adSeconds = 3;
        platform = std::make_unique<sdk::LocalPlatform>(settings);
        overlay = app::AdOverlay::Create(*platform);
        engine.Tick(0);
    }
    void TearDown() override {
        SceneManager::Clear(true);  // the overlay goes before its platform
        engine.Tick(0);
        ui::EventSystem::Reset();
    }

    // A tap at the button's centre; true when it pressed the button.
    bool TapButton() {
        // The layout is brought up to date first, because the tap is aimed at the rectangle it
        // computes.
        ui::LayoutRebuilder::RebuildAll();
        auto centre = button->rectTransform()->worldRect().center();
        // Compares with the count before the tap, so earlier presses in the same test do not
        // matter.
        const int before = presses;
        ui::EventSystem::Tap(centre.x, centre.y);
        return presses > before;
    }
    std::shared_ptr<sdk::Ad> Loaded(sdk::AdKind kind) {
        auto ad = kind == sdk::AdKind::Interstitial ? platform->CreateInterstitial("unit", {})
                  : kind == sdk::AdKind::RewardedVideo
                      ? platform->CreateRewardedVideo("unit", {})
                      : platform->CreateBanner("unit", {320, 50}, sdk::AdPosition::Top, {});
        ad->Load("");
        engine.Tick(0);
        engine.Tick(0);
        return ad;
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlives the
    // platform. The virtual clock lets the tests step through an ad's seconds without waiting.
    Engine engine{{.virtualClock = true}};
    sdk::LocalPlatformSettings settings;
    std::unique_ptr<sdk::LocalPlatform> platform;
    app::AdOverlay* overlay = nullptr;
    ui::Button* button = nullptr;
    int presses = 0;
};

TEST_F(AdOverlayTest, AFullScreenAdCoversTheScreenWithItsSecondsUntilItCloses) {
    // The second kind runs on the same overlay, so this also checks that it can show again after
    // closing.
    for (auto kind : {sdk::AdKind::Interstitial, sdk::AdKind::RewardedVideo}) {
        SCOPED_TRACE(sdk::AdKindName(kind));
        // Proves the button works before the ad, so that a failed tap later can be put down to the
        // overlay.
        EXPECT_TRUE(TapButton());
        auto ad = Loaded(kind);
        ad->Show("");
        engine.Tick(0);
        ASSERT_TRUE(overlay->IsShowing());
        EXPECT_TRUE(overlay->panel->activeInHierarchy());
        EXPECT_NE(overlay->label->text.find("3초"), std::string::npos) << overlay->label->text;
        EXPECT_FALSE(TapButton()) << "a tap lands on the ad, not on the screen below";
        engine.Advance(1.5);
        // Half of the three seconds is gone and the remaining 1.5 are shown as 2, so the label
        // rounds up.
        EXPECT_NE(overlay->label->text.find("2초"), std::string::npos) << overlay->label->text;
        EXPECT_FALSE(TapButton());
        // Brings the total to 3.1 seconds, just past the ad's three, so the overlay must be gone.
        engine.Advance(1.6);
        EXPECT_FALSE(overlay->IsShowing());
        EXPECT_FALSE(overlay->panel->activeInHierarchy());
        EXPECT_TRUE(TapButton());
    }
}

TEST_F(AdOverlayTest, ABannerCoversNothingAndTheOverlayOutlivesSceneChanges) {
    auto banner = Loaded(sdk::AdKind::Banner);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_TRUE(TapButton());

    SceneManager::LoadScene("Menu");
    engine.Tick(0);
    // The reload builds the menu anew, so the next tap must aim at the new button.
    button = FindObjectOfType<ui::Button>();
    auto ad = Loaded(sdk::AdKind::Interstitial);
    ad->Show("");
    engine.Tick(0);
    EXPECT_TRUE(overlay->IsShowing()) << "kept across the scene change";
    EXPECT_FALSE(TapButton());
}

TEST_F(AdOverlayTest, TheOverlayIsDrawnOverTheWholeScreen) {
    window::Backend backend;
    ASSERT_TRUE(backend.StartOffscreen(540, 960));
    auto ad = Loaded(sdk::AdKind::Interstitial);
    ad->Show("");
    engine.Tick(0);
    engine.Tick(0);
    auto frame = backend.Capture();
    // The pixel lookup below uses 540 as its row length, so any other width would make it read the
    // wrong places.
    ASSERT_EQ(frame.width, 540);
    auto dark = [&](int x, int y) {
        // Pixels are stored row by row: the point (270, 300) is at index 300 * 540 + 270 = 162270.
        // The three upper bytes must each be below 40, and the lowest byte is not looked at.
        const auto p = frame.pixels[static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)];
        return (p >> 24) < 40 && ((p >> 16) & 0xFF) < 40 && ((p >> 8) & 0xFF) < 40;
    };
    EXPECT_TRUE(dark(5, 5) && dark(535, 955) && dark(270, 300)) << "corners and the button below are covered";
    const char* keep = std::getenv("MURVALE_KEEP_SHOTS");
    // Only the exact value 1 keeps the picture. The null check comes first because an unset
    // variable gives a null pointer, which a string cannot be built from.
    if (keep && std::string(keep) == "1") {
        auto file = testsupport::FreshTestDir("adoverlay") / "overlay.png";
        EXPECT_TRUE(backend.Screenshot(file.string()));
        std::printf("screenshot kept in %s\n", file.c_str());
    }
    backend.Stop();
}

}  // namespace
