#pragma once
// Scenes: built by functions of the game (no scene files), loaded singly or
// additively, unloaded by name. Kept objects live in their own scene that a
// single load leaves alone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"

namespace engine {

class GameObject;
class SceneData;

enum class LoadSceneMode { Single, Additive };

// A value that names a loaded (or once loaded) scene; safe to keep after the
// scene is gone.
class Scene {
public:
    Scene() = default;
    explicit Scene(SceneData* data);
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const;
    bool IsValid() const { return id_ != 0; }
    std::vector<GameObject*> GetRootGameObjects() const;
    SceneData* Data() const;
    bool operator==(const Scene& o) const { return id_ == o.id_; }

private:
    std::uint64_t id_ = 0;
    std::string name_;
    int buildIndex_ = -1;
};

class SceneData {
public:
    SceneData(std::string name, int buildIndex, std::uint64_t id);
    ~SceneData();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::uint64_t id() const { return id_; }
    bool loaded = false;
    std::vector<std::shared_ptr<GameObject>> roots;
    GameObject* Find(std::string_view path) const;

private:
    std::string name_;
    int buildIndex_;
    std::uint64_t id_;
};

// An awaitable scene load or unload.
class SceneOperation {
public:
    SceneOperation() = default;
    explicit SceneOperation(std::shared_ptr<CompletionSource<void>> done) : done_(std::move(done)) {}
    bool isDone() const { return done_ && done_->IsCompleted(); }
    Task<void> Wait() const;
    // Called once when the operation completes (at once if it has).
    void OnCompleted(std::function<void()> fn) const;

private:
    std::shared_ptr<CompletionSource<void>> done_;
    friend class SceneManager;
};

class SceneManager {
public:
    using Builder = std::function<void(SceneData&)>;

    // Scenes get build indices in the order they are registered (0 first).
    static void Register(const std::string& name, Builder builder);
    static int BuildIndexOf(const std::string& name);
    static std::string NameOfBuildIndex(int index);
    static int sceneCountInBuildSettings();

    // Loads happen at the next frame's scene phase; the operation completes
    // once the scene is built and its objects awake.
    static SceneOperation LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static SceneOperation LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static SceneOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        return LoadScene(name, mode);
    }
    static SceneOperation UnloadSceneAsync(const std::string& name);
    // Queues the unload only while the scene is loaded (a room closed twice, a
    // side scene already gone); true when it was queued.
    static bool UnloadSceneIfLoaded(const std::string& name);

    static Scene GetActiveScene();
    // When the active scene unloads, the earliest loaded scene still loaded
    // becomes active.
    static bool SetActiveScene(const Scene& scene);
    static Scene GetSceneByName(const std::string& name);
    static bool IsLoaded(const std::string& name);
    static std::vector<Scene> LoadedScenes();
    static int sceneCount() { return static_cast<int>(LoadedScenes().size()); }
    // The scene of kept objects.
    static SceneData& Kept();
    // The scene new root objects go to (the one being built, else the active one).
    static SceneData* Current();

    static inline Event<Scene, LoadSceneMode> sceneLoaded;
    static inline Event<Scene> sceneUnloaded;
    static inline Event<Scene, Scene> activeSceneChanged;

    // Frame phase: runs the queued loads and unloads.
    static void RunPending();
    // Unloads everything (engine shutdown, test reset); registrations stay
    // unless `forgetRegistrations`.
    static void Clear(bool forgetRegistrations);
};

}  // namespace engine
