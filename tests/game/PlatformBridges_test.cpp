// The platform's pages and the keyboard plug-in, seen in the platform's log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "0.Common/AndroidPlugin.h"
#include "0.Common/CommonPlatformFunction.h"
#include "0.Common/GameSettings.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"

namespace {

using MurvaleCommon::CommonPlatformFunction;
using MurvaleCommon::GameSettings;

// Runs both bridge components in a small scene over a scripted platform that records the calls it
// gets. Platform, scenes and settings are shared by the whole process, so SetUp replaces them and
// TearDown puts them back or clears them.
class PlatformBridgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GameSettings::Get();
        auto scripted = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The raw pointer must be taken before the move below hands ownership over. It is usable
        // only while that platform stays installed.
        sdk = scripted.get();
        engine::sdk::SetPlatform(std::move(scripted));
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Init, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            engine::GameObject::CreateIn(scene, "Keyboard")->AddComponent<AndroidPlugin>();
        });
        engine::SceneManager::LoadScene(scenes::Init);
        // Runs a frame before the dispatcher is looked up, so the scene has been loaded by then.
        engine.Tick(0);
        web = WebDispatcher::Instance();
        ASSERT_NE(web, nullptr);
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while a platform is still
        // installed.
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        GameSettings::Get() = saved_;
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        for (const auto& call : sdk->Calls()) out.push_back(call.ToString());
        return out;
    }

    engine::Engine engine{{.virtualClock = true}};
    engine::sdk::ScriptedPlatform* sdk = nullptr;
    WebDispatcher* web = nullptr;

private:
    GameSettings saved_;
};

TEST_F(PlatformBridgesTest, PagesOpenTheirContentIdsAndTheCancelNoticeFollowsTheServer) {
    auto& settings = GameSettings::Get();
    ASSERT_TRUE(settings.Apply("content.forum", "forum-7"));
    ASSERT_TRUE(settings.Apply("content.chat_server", "chat-8"));
    ASSERT_TRUE(settings.Apply("content.cancel_contract_global", "cancel-int"));
    ASSERT_TRUE(settings.Apply("content.cancel_contract_korean", "cancel-kr"));
    // An empty id is refused and the earlier one stays: the log below still shows forum-7.
    EXPECT_FALSE(settings.Apply("content.forum", ""));

    CommonPlatformFunction::OpenForum();
    CommonPlatformFunction::OpenChatServer();
    CommonPlatformFunction::ShowCancelContract();
    // Switches the notice from cancel-kr to cancel-int. Nothing else changes between the two
    // calls.
    web->isForeign = true;
    CommonPlatformFunction::ShowCancelContract();
    engine.Tick(0);  // the answers are not read
    // Compares the whole log, so an extra, missing or reordered platform call fails too.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         R"(ShowCustomContent(view, "forum-7"))", R"(ShowCustomContent(view, "chat-8"))",
                         R"(ShowCustomContent(view, "cancel-kr"))", R"(ShowCustomContent(view, "cancel-int"))"}));
}

TEST_F(PlatformBridgesTest, EveryKeyboardOperationRaisesTheSoftKeyboard) {
    auto* plugin = engine::FindObjectOfType<AndroidPlugin>();
    ASSERT_NE(plugin, nullptr);
    plugin->ShowKeyboard();
    plugin->ShowToast("ignored", true);
    plugin->ToastButton();
    // Only the names of the calls are compared; the toast's text and flag are not looked at.
    EXPECT_EQ(sdk->CallNames(), (std::vector<std::string>{"ShowSoftKeyboard", "ShowSoftKeyboard", "ShowSoftKeyboard"}));
}

TEST(GameSettingsServices, AddressesFollowTheDevelopmentServerUntilSet) {
    // A local object, so the process-wide settings need no restoring here.
    GameSettings settings;
    EXPECT_EQ(settings.AddressLookupUrl(), "http://127.0.0.1:7005/dev/ip");
    EXPECT_EQ(settings.VersionTableUrl(), "http://127.0.0.1:7005/dev/version.csv");
    settings.developmentServerUrl = "http://127.0.9.9";
    EXPECT_EQ(settings.VersionTableUrl(), "http://127.0.9.9:7005/dev/version.csv");
    // An address set explicitly is used as it stands, query included, and no longer follows the
    // development server.
    EXPECT_TRUE(settings.Apply("service.version_table", "https://sheets.example.test/pub?output=csv"));
    EXPECT_TRUE(settings.Apply("service.address_lookup", "https://ip.example.test/"));
    EXPECT_EQ(settings.VersionTableUrl(), "https://sheets.example.test/pub?output=csv");
    EXPECT_EQ(settings.AddressLookupUrl(), "https://ip.example.test/");
    // Refused in turn: nothing at all, no scheme, a scheme other than http or https, and a scheme
    // with no host. The check after the loop shows that a refusal keeps the earlier address.
    for (const char* bad : {"", "ip.example.test", "ftp://ip.example.test", "https://"})
        EXPECT_FALSE(settings.Apply("service.address_lookup", bad)) << bad;
    EXPECT_EQ(settings.AddressLookupUrl(), "https://ip.example.test/");
}

}  // namespace
