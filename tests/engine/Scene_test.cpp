/*
 * Follows scenes through registration, loading, activation and unloading. Each registered name has
 * a builder that fills a SceneData, and load and unload requests wait until the next engine tick
 * carries them out, which is why the tests call Tick(0) before looking at the result. The scene
 * registry and the load events are global, so the fixture resets the first and unsubscribes from
 * the second. References from SelfRef show whether an object survived, since they turn false once
 * it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Notes during Awake whether the builder had already filled in the button pointer, which tells
// whether Awake ran during or after the build.
struct Controller : Component {
    GameObject* button = nullptr;
    bool sawButtonInAwake = false;
    void Awake() override { sawButtonInAwake = button != nullptr && button->name() == "button"; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing the registrations as well lets Init start again at build index 0, whatever ran
        // before.
        SceneManager::Clear(true);
        for (const char* name : {"Init", "Lobby", "Room", "Shop"}) {
            SceneManager::Register(name, [name](SceneData& scene) {
                auto* root = GameObject::CreateIn(scene, std::string(name) + "Root");
                auto* controller = root->AddComponent<Controller>();
                // The pointer is set only after AddComponent returns, so an Awake called from
                // inside AddComponent would still see null.
                controller->button = GameObject::Create("button", root);
            });
        }
        events = std::make_shared<std::vector<std::string>>();
        // The handlers capture their own shared pointer rather than the fixture, so the list stays
        // alive as long as they do.
        auto ev = events;
        loadedSub = SceneManager::sceneLoaded.Subscribe([ev](Scene s, LoadSceneMode m) {
            ev->push_back("loaded " + s.name() + (m == LoadSceneMode::Additive ? " additive" : " single"));
        });
        unloadedSub = SceneManager::sceneUnloaded.Subscribe([ev](Scene s) { ev->push_back("unloaded " + s.name()); });
    }
    void TearDown() override {
        // The events outlive the fixture. Without this, loads in later tests would still call
        // these handlers.
        SceneManager::sceneLoaded.Unsubscribe(loadedSub);
        SceneManager::sceneUnloaded.Unsubscribe(unloadedSub);
    }
    Engine engine{{.virtualClock = true}};
    std::shared_ptr<std::vector<std::string>> events;
    SubscriptionId loadedSub = 0, unloadedSub = 0;
};

TEST_F(SceneTest, BuildIndicesFollowRegistration) {
    EXPECT_EQ(SceneManager::BuildIndexOf("Init"), 0);
    EXPECT_EQ(SceneManager::NameOfBuildIndex(2), "Room");
    EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
}

TEST_F(SceneTest, ControllersAwakeAfterTheWholeSceneIsBuilt) {
    SceneManager::LoadScene("Init");
    engine.Tick(0);
    auto* controller = FindObjectOfType<Controller>();
    // Must be an ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->sawButtonInAwake);
    EXPECT_EQ(controller->gameObject().scene()->name(), "Init");
}

TEST_F(SceneTest, SingleLoadKeepsOnlyKeptObjects) {
    SceneManager::LoadScene(0);
    engine.Tick(0);
    auto* kept = GameObject::Create("Dispatcher");
    GameObject::DontDestroyOnLoad(kept);
    auto keptRef = kept->SelfRef();
    auto initRoot = SceneManager::GetSceneByName("Init").GetRootGameObjects().at(0)->SelfRef();
    auto op = SceneManager::LoadScene("Lobby");
    // The request is only queued here. Both the unload of Init and the load of Lobby happen in the
    // tick that follows.
    EXPECT_FALSE(op.isDone());
    engine.Tick(0);
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(initRoot);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
    // The kept object lives in a scene of its own, which is not included in this count.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The order matters: the old scene has gone before the new one is announced.
    EXPECT_EQ(*events, (std::vector<std::string>{"loaded Init single", "unloaded Init", "loaded Lobby single"}));
}

TEST_F(SceneTest, AKeptChildLeavesItsParentWhichGoesWithTheScene) {
    SceneManager::LoadScene("Init");
    engine.Tick(0);
    auto* root = SceneManager::GetSceneByName("Init").GetRootGameObjects().at(0);
    // The manager starts as a child of the scene's root. Keeping it has to detach it first, or it
    // would be destroyed along with that parent.
    auto* manager = GameObject::Create("Manager", root);
    GameObject::Create("Part", manager);
    GameObject::DontDestroyOnLoad(manager);
    EXPECT_EQ(manager->parent(), nullptr);
    EXPECT_EQ(manager->scene(), &SceneManager::Kept());
    auto rootRef = root->SelfRef();
    auto managerRef = manager->SelfRef();
    SceneManager::LoadScene("Lobby");
    engine.Tick(0);
    EXPECT_FALSE(rootRef);
    ASSERT_TRUE(managerRef);
    // Its own children move with it, so the part can still be found below the manager.
    EXPECT_NE(managerRef->Find("Part"), nullptr);
}

TEST_F(SceneTest, AdditiveScenesAndTheActiveSceneRule) {
    SceneManager::LoadScene("Lobby");
    // Both requests wait for the same tick and are carried out in the order they were made, so
    // Lobby is there before Room is added.
    SceneManager::LoadScene("Room", LoadSceneMode::Additive);
    engine.Tick(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby") << "an additive load does not take over";
    SceneManager::LoadScene("Shop", LoadSceneMode::Additive);
    engine.Tick(0);
    ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Shop")));
    // One controller each from Lobby, Room and Shop, so additive loads removed nothing.
    EXPECT_EQ(FindObjectsOfType<Controller>().size(), 3u);

    // the active scene unloads: the earliest loaded one still there takes over
    auto unload = SceneManager::UnloadSceneAsync("Shop");
    engine.Tick(0);
    EXPECT_TRUE(unload.isDone());
    EXPECT_FALSE(SceneManager::IsLoaded("Shop"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");

    SceneManager::UnloadSceneAsync("Nowhere");  // harmless
    // Lobby is active again at this point, and once it goes Room is the only scene left to take
    // over.
    SceneManager::UnloadSceneAsync("Lobby");
    engine.Tick(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Room");
    EXPECT_EQ(events->back(), "unloaded Lobby");
}

TEST_F(SceneTest, UnloadIfLoadedQueuesOnlyALoadedScene) {
    SceneManager::LoadScene("Lobby");
    SceneManager::LoadScene("Room", LoadSceneMode::Additive);
    engine.Tick(0);
    Log::TakeLines();
    EXPECT_FALSE(SceneManager::UnloadSceneIfLoaded("Nowhere"));
    EXPECT_TRUE(SceneManager::UnloadSceneIfLoaded("Room"));
    engine.Tick(0);
    EXPECT_FALSE(SceneManager::IsLoaded("Room"));
    // Room has already gone, so the second request is turned down like an unknown name and queues
    // nothing that could log a complaint later.
    EXPECT_FALSE(SceneManager::UnloadSceneIfLoaded("Room"));
    engine.Tick(0);
    for (const auto& line : Log::TakeLines()) EXPECT_EQ(line.find("not loaded"), std::string::npos) << line;
}

TEST_F(SceneTest, LoadCanBeAwaited) {
    std::vector<std::string> order;
    // The list is passed as a parameter and not captured. The lambda is a temporary that dies at
    // the end of this statement, while the coroutine is still suspended and keeps only its
    // parameters.
    Spawn([](std::vector<std::string>& order) -> Task<void> {
        order.push_back("before");
        co_await SceneManager::LoadScene("Room", LoadSceneMode::Additive).Wait();
        order.push_back(SceneManager::IsLoaded("Room") ? "room loaded" : "room missing");
    }(order));
    // Spawn runs the task at once up to its first wait, so "before" is there without a tick.
    EXPECT_EQ(order, std::vector<std::string>{"before"});
    engine.Tick(0);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "room loaded"}));
}

TEST_F(SceneTest, ABuilderMayRegisterScenesWhileItRuns) {
    // replacing its own registration and adding more must not pull the
    // running builder out from under itself
    const std::string rootName(40, 'r');
    SceneManager::Register("Growing", [rootName](SceneData& scene) {
        // Replaces the entry of the builder now running. The sixteen names after it make the
        // registry grow as well, which may move its entries.
        SceneManager::Register("Growing", [](SceneData&) {});
        for (int i = 0; i < 16; ++i) SceneManager::Register("Extra" + std::to_string(i), [](SceneData&) {});
        GameObject::CreateIn(scene, rootName);
    });
    SceneManager::LoadScene("Growing");
    engine.Tick(0);
    ASSERT_TRUE(SceneManager::IsLoaded("Growing"));
    EXPECT_NE(SceneManager::GetSceneByName("Growing").Data()->Find(rootName), nullptr);
    // The fixture's scenes take 0 to 3 and Growing keeps 4 when registered again. Extra0 is then 5
    // and Extra15 is 20.
    EXPECT_EQ(SceneManager::BuildIndexOf("Extra15"), 20);
}

}  // namespace
