#pragma once
// The start-up scene as the tests need it: server access, the message box,
// and the player's data or the ad manager, all kept across the scenes a
// test loads afterwards.
#include <gtest/gtest.h>

#include <string>

#include "0.Common/AdManager.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/Multi_Lobby.h"
#include "TestServer.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "net/WebSocket.h"
#include "support/Settle.h"

// Registers a start-up scene of server access, the message box and the ad
// manager, which `ads` is pointed at when the scene is built.
inline void RegisterStartUpWithAds(AdManager*& ads) {
    engine::SceneManager::Register(scenes::Init, [&ads](engine::SceneData& scene) {
        engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
        PopupManager::Create(&scene);
        ads = AdManager::Create(nullptr, "go_ad", true);
    });
}

// The lobby and room tests' start-up: server access pointed at the loopback
// server, the message box and the player's data.
struct StartUpScene {
    // Registers and loads the scene; the caller has cleared the scene list.
    void LoadStartUp(engine::Engine& engine, const std::string& baseUrl) {
        engine::SceneManager::Register(scenes::Init, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            PopupManager::Create(&scene);
            engine::GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
        });
        engine::SceneManager::LoadScene(scenes::Init);
        engine.Tick(0);
        engine.Tick(0);
        web = WebDispatcher::Instance();
        ASSERT_NE(web, nullptr);
        web->SetURL(baseUrl, true);
        web->urlIndex = 0;
        popup = PopupManager::Instance();
        user = UserData::Instance();
        ASSERT_NE(user, nullptr);
    }

    // Loads the lobby and waits until its socket is open and its first
    // refresh, which ends by asking for the player's mail, has been answered.
    void StartLobbyScene(engine::Engine& engine, const devserver::TestServer& server, const std::string& playerId,
                         Multi_Lobby*& lobby) {
        engine::SceneManager::LoadScene(scenes::Multi_Lobby);
        engine.Tick(0);
        lobby = engine::FindObjectOfType<Multi_Lobby>();
        ASSERT_NE(lobby, nullptr);
        engine.Advance(0.1);
        ASSERT_TRUE(engine.RunUntil([&] { return web->lobbyWebSocket && web->lobbyWebSocket->IsOpen(); }, 5))
            << "no lobby socket";
        const std::string mail = "/users/" + playerId + "/messages";
        ASSERT_TRUE(engine.RunUntil(
            [&] {
                for (const auto& r : server.Requests())
                    if (r.method == "GET" && r.port == 7004 && r.path == mail) return true;
                return false;
            },
            5))
            << "no refresh";
        EXPECT_TRUE(SettleAnswers(engine)) << "answers still under way";
    }

    // Frames run until every answer and socket event on its way has arrived;
    // the lobby and room sockets kept open are not waited for.
    bool SettleAnswers(engine::Engine& engine) const {
        return testsupport::Settle(engine, [this] {
            int open = 0;
            if (web)
                for (const auto* socket : {web->lobbyWebSocket.get(), web->ingameWebSocket.get()})
                    if (socket && socket->IsOpen()) ++open;
            return open;
        });
    }

    WebDispatcher* web = nullptr;
    PopupManager* popup = nullptr;
    UserData* user = nullptr;
};
