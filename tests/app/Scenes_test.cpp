// The game's scene list: every scene is registered at the build index its
// name has in the list, and the ones not built yet still load.
#include <gtest/gtest.h>

#include <string>

#include "0.Common/SceneNames.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"

namespace {

// Scene registrations are static state shared by the tests here, so each test clears them before
// registering and again at its end.
TEST(GameScenes, EachNameIsRegisteredAtItsBuildIndex) {
    engine::SceneManager::Clear(true);
    app::RegisterGameScenes();
    // The loop below only looks up names from the list, so a scene registered beyond the list
    // would show up only in this count.
    ASSERT_EQ(engine::SceneManager::sceneCountInBuildSettings(), static_cast<int>(scenes::kBuildOrder.size()));
    for (const char* name : scenes::kBuildOrder) {
        SCOPED_TRACE(name);
        EXPECT_EQ(engine::SceneManager::BuildIndexOf(name), scenes::BuildIndex(name));
        EXPECT_EQ(engine::SceneManager::NameOfBuildIndex(scenes::BuildIndex(name)), name);
    }
    // Both sides of the loop's checks follow the list's own order, so a reordered list would still
    // pass there; this pins Init to index 0.
    EXPECT_EQ(engine::SceneManager::NameOfBuildIndex(0), scenes::Init);
    EXPECT_EQ(scenes::BuildIndex("Lobby"), -1);
    engine::SceneManager::Clear(true);
}

TEST(GameScenes, AStandInShowsTheNameOfTheSceneNotBuiltYet) {
    engine::Engine engine{{.virtualClock = true}};
    engine::SceneManager::Clear(true);
    app::RegisterGameScenes();
    // The load is checked only after a Tick has run.
    engine::SceneManager::LoadScene(scenes::Multi_ExplainQuiz);
    engine.Tick(0);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_ExplainQuiz));
    EXPECT_NE(engine::SceneManager::GetSceneByName(scenes::Multi_ExplainQuiz).Data()->Find("Multi_ExplainQuiz/txt_SceneName"),
              nullptr);
    engine::SceneManager::Clear(true);
}

TEST(GameScenes, AStandInOverAnotherSceneClosesAndAloneStays) {
    engine::Engine engine{{.virtualClock = true}};
    engine::SceneManager::Clear(true);
    app::RegisterGameScenes();
    // Looks the button up afresh on each call and gives null when it is missing; the named scene
    // must already be loaded.
    auto closeOf = [](const char* name) {
        auto* button = engine::SceneManager::GetSceneByName(name).Data()->Find(std::string(name) + "/btn_Close");
        return button ? button->GetComponent<engine::ui::Button>() : nullptr;
    };

    engine::SceneManager::LoadScene(scenes::Multi_Ranking);
    engine.Tick(0);
    ASSERT_NE(closeOf(scenes::Multi_Ranking), nullptr);
    // Multi_Ranking is the only scene loaded here, so its close button must leave it in place.
    closeOf(scenes::Multi_Ranking)->Press();
    engine.Tick(0);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Ranking)) << "nothing to go back to";

    for (const char* side : {scenes::Multi_UserInfo, scenes::Multi_Mailbox}) {
        SCOPED_TRACE(side);
        // Additive keeps Multi_Ranking loaded underneath. Each pass ends with it alone again, so
        // the second side scene starts from the same state as the first.
        engine::SceneManager::LoadScene(side, engine::LoadSceneMode::Additive);
        engine.Tick(0);
        ASSERT_TRUE(engine::SceneManager::IsLoaded(side));
        closeOf(side)->Press();
        engine.Tick(0);
        EXPECT_FALSE(engine::SceneManager::IsLoaded(side));
        EXPECT_TRUE(engine::SceneManager::IsLoaded(scenes::Multi_Ranking));
    }
    engine::SceneManager::Clear(true);
}

}  // namespace
