#pragma once
// The start-up scene as the lobby and room tests need it: server access
// pointed at the loopback server, the message box and the player's data,
// all kept across the scenes a test loads afterwards.
#include <gtest/gtest.h>

#include <string>

#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "net/WebSocket.h"
#include "support/Settle.h"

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
