/*
 * Derived tests get a started-up client that talks to a loopback server. SetUp swaps process-wide
 * engine state (resource root, audio, preferences, log history, scenes) for test versions, fills
 * the text lists, loads the start-up scene and then writes the signed-in account over what
 * start-up left. TearDown clears the scenes and lists again and puts the resource root back before
 * the base goes. The remaining helpers read what the code under test left behind: the server's
 * request record, the silent audio's events and the popup's label.
 */
#pragma once
// Shared set-up of the room entry, creation and match tests: the kept
// objects of start-up, a signed-in account with a Hangul nickname, the text
// lists, silent audio and the loopback server, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "net/NetFixture.h"
#include "StartUpScene.h"

class RoomTest : public NetTest, protected StartUpScene {
protected:
    static constexpr std::int64_t kId = 1001;
    static inline const std::string kNick = "하늘&별";

    // The base runs first because LoadStartUp below takes its engine and server. The old resource
    // root is saved before it is replaced, as it outlives the single test.
    void SetUp() override {
        NetTest::SetUp();
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        audio = &engine::Audio::UseSilent();
        engine::PlayerPrefs::UseMemory();
        engine::Log::ClearHistory();
        engine::ui::EventSystem::Reset();
        FillTexts();

        engine::SceneManager::Clear(true);
        // A fatal assertion inside LoadStartUp would return from that helper alone. This wrapper
        // ends SetUp too, so the account lines below do not run on a half-loaded start-up.
        ASSERT_NO_FATAL_FAILURE(LoadStartUp(engine, server.BaseUrl()));
        user->info.Id = kId;
        user->info.NickName = kNick;
        user->info.Lpoints = 100;
        user->info.Title = 2;
        user->info.IsTutorial = 1;
    }

    void TearDown() override {
        engine::SceneManager::Clear(true);
        MurvaleCommon::Murvale::ResetTextLists();
        engine::ui::EventSystem::Reset();
        engine::PlayerPrefs::UseMemory();
        engine::Resources::SetRoot(savedRoot_);
        NetTest::TearDown();
    }

    // An entry spells its list and index, so an expected "E5" names the row the code read. The
    // reset comes first, or a second test's rows would follow the first one's.
    static void FillTexts() {
        using MurvaleCommon::Murvale;
        Murvale::ResetTextLists();
        for (int i = 0; i < 40; ++i) Murvale::MultiLobbySceneText.Add("Lobby" + std::to_string(i));
        for (int i = 0; i < 30; ++i) Murvale::RoomOptionText.Add("Option" + std::to_string(i));
        for (int i = 0; i < 120; ++i) Murvale::IngameSceneText.Add("Ingame" + std::to_string(i));
        for (int i = 0; i < 10; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        for (int i = 0; i < 8; ++i) Murvale::commonText.Add("C" + std::to_string(i));
        for (int i = 0; i < 6; ++i) Murvale::mode.Add("Mode" + std::to_string(i));
        for (int i = 0; i < 6; ++i) Murvale::ETCText.Add("Part" + std::to_string(i));
    }

    // A scene that holds only an object of its own name.
    static void RegisterEmpty(std::initializer_list<const char*> names) {
        // The builder keeps the pointer and not the characters: pass literals or strings that
        // outlive the registration.
        for (const char* name : names)
            engine::SceneManager::Register(name, [name](engine::SceneData& scene) {
                engine::GameObject::CreateIn(scene, name);
            });
    }

    // Times an effect was played.
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& e : audio->events())
            if (e.kind == engine::AudioEvent::Kind::Play && e.clip == clip) ++n;
        return n;
    }

    std::vector<devserver::Request> Posts(const std::string& path) const {
        std::vector<devserver::Request> out;
        for (const auto& r : server.Requests())
            if (r.method == "POST" && r.path == path) out.push_back(r);
        return out;
    }
    // A WebSocket handshake is a GET as well, so upgrades are left out here.
    int Gets(const std::string& path) const {
        int n = 0;
        for (const auto& r : server.Requests())
            if (r.method == "GET" && r.path == path && !r.upgrade) ++n;
        return n;
    }
    std::vector<devserver::Request> Upgrades() const {
        std::vector<devserver::Request> out;
        for (const auto& r : server.Requests())
            if (r.upgrade) out.push_back(r);
        return out;
    }

    // Lets answers already on their way arrive (virtual time stays).
    void PumpAnswers() { EXPECT_TRUE(SettleAnswers(engine)) << "answers still under way"; }
    bool Pump(const std::function<bool()>& done, double seconds = 5) { return engine.RunUntil(done, seconds); }

    // A hidden popup reads as empty text, even if its label still holds an earlier message.
    std::string PopupText() const { return popup->IsShown() ? popup->popupText->text : ""; }

    engine::SilentAudioBackend* audio = nullptr;

private:
    std::string savedRoot_;
};
