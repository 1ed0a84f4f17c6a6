#pragma once
// Shared set-up of the lobby tests: fresh stored options, log and input,
// a fixed date, the lobby scene registered, the kept objects of start-up
// over the loopback server with the signed-in account, and the answers the
// lobby's start asks for; on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "3.Multi/0Multi_Lobby/MyInfoCard.h"
#include "Props/Multi_Option.h"
#include "StartUpScene.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "json/Json.h"
#include "net/NetFixture.h"
#include "net/WebSocket.h"

class LobbyFixture : public NetTest, protected StartUpScene {
protected:
    static constexpr std::int64_t kPlayerId = 1001;
    static inline const std::string kPlayerIdText = std::to_string(kPlayerId);

    // Before the text lists and the other scenes a test registers.
    void SetUp() override {
        NetTest::SetUp();
        server.ClearRequests();
        engine::PlayerPrefs::UseMemory();
        Multi_Option::Reload();
        engine::Log::ClearHistory();
        engine::ui::EventSystem::Reset();
        engine::Clock::SetFixed(*engine::DateTime::ParseIso8601("2026-12-26T09:00:00Z"));
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Multi_Lobby, Multi_Lobby::BuildScene);
    }

    void TearDown() override {
        engine::SceneManager::Clear(true);
        MurvaleCommon::Murvale::ResetTextLists();
        engine::Clock::UseSystem();
        engine::ui::EventSystem::Reset();
        engine::PlayerPrefs::UseMemory();
        Multi_Option::Reload();
        NetTest::TearDown();
    }

    // Loads start-up with `account` as sign-in left it, and answers the
    // lobby's start: no one connected, no rooms, the account, three
    // megaphones, one subject, no friends and no mail.
    void SignIn(const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(LoadStartUp(engine, server.BaseUrl()));
        ASSERT_TRUE(json::ReadSimple(account, user->info));
        Serve(8080, "/hub/free/user", R"({"currentUsers":[]})");
        Serve(8080, "/hub/free/room", R"({"rooms":[]})");
        ServeAccount(account);
        ServeMegaphones(3);
        Serve(7005, "/roomsubjects", R"([{"SubjectId":1,"SubjectNm":"Food"}])");
        Serve(7004, "/user/friend/" + kPlayerIdText, "[]");
        Serve(7004, "/users/" + kPlayerIdText + "/messages",
              R"({"messages":[],"serverTime":"2026-12-26T09:00:00+00:00"})");
    }

    void Serve(int port, const std::string& path, std::string body, int status = 200) {
        server.Answer("GET", port, path, devserver::Response{status, std::move(body)});
    }
    void ServeAccount(std::string body) { Serve(7004, "/user/" + kPlayerIdText, std::move(body)); }
    void ServeMegaphones(int qty) {
        Serve(7006, "/user/item/" + kPlayerIdText,
              R"([{"Id":1,"ItemId":22,"ItemNm":"Megaphone","Qty":)" + std::to_string(qty) + "}]");
    }

    // Lets answers already on their way arrive (virtual time stays).
    void PumpAnswers() { EXPECT_TRUE(SettleAnswers(engine)) << "answers still under way"; }
    bool Pump(const std::function<bool()>& done, double seconds = 5) { return engine.RunUntil(done, seconds); }

    // Loads the lobby and waits until its socket is open and the refresh has filled the card.
    void StartLobby() {
        ASSERT_NO_FATAL_FAILURE(StartLobbyScene(engine, server, kPlayerIdText, lobby));
        card = lobby->myInfoCard.Get();
        ASSERT_NE(card, nullptr);
    }

    std::string PopupText() const { return popup->IsShown() ? popup->popupText->text : ""; }

    Multi_Lobby* lobby = nullptr;
    MyInfoCard* card = nullptr;
};
