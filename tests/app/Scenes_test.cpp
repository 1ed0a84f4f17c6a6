// The game's scene list: every scene is registered at the build index its
// name has in the list, and the ones not built yet still load.
#include <gtest/gtest.h>

#include <string>

#include "0.Common/SceneNames.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace {

TEST(GameScenes, EachNameIsRegisteredAtItsBuildIndex) {
    engine::SceneManager::Clear(true);
    app::RegisterGameScenes();
    ASSERT_EQ(engine::SceneManager::sceneCountInBuildSettings(), static_cast<int>(scenes::kBuildOrder.size()));
    for (const char* name : scenes::kBuildOrder) {
        SCOPED_TRACE(name);
        EXPECT_EQ(engine::SceneManager::BuildIndexOf(name), scenes::BuildIndex(name));
        EXPECT_EQ(engine::SceneManager::NameOfBuildIndex(scenes::BuildIndex(name)), name);
    }
    EXPECT_EQ(engine::SceneManager::NameOfBuildIndex(0), scenes::Init);
    EXPECT_EQ(scenes::BuildIndex("Lobby"), -1);
    engine::SceneManager::Clear(true);
}

TEST(GameScenes, AStandInShowsTheNameOfTheSceneNotBuiltYet) {
    engine::Engine engine{{.virtualClock = true}};
    engine::SceneManager::Clear(true);
    app::RegisterGameScenes();
    engine::SceneManager::LoadScene(scenes::Multi_ExplainQuiz);
    engine.Tick(0);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_ExplainQuiz));
    EXPECT_NE(engine::SceneManager::GetSceneByName(scenes::Multi_ExplainQuiz).Data()->Find("Multi_ExplainQuiz/txt_SceneName"),
              nullptr);
    engine::SceneManager::Clear(true);
}

}  // namespace
