/*
 * Keeps the registered scene builders and the loaded scenes, and carries out loads and unloads in
 * batches. LoadScene and UnloadSceneAsync queue a PendingOp and return a SceneOperation that
 * shares its completion source; RunPending later works through the queue with LoadNow and
 * UnloadData and completes each entry. A Scene is a small value whose id is looked up on use, so
 * it turns invalid instead of dangling once its SceneData is gone. The state sits in one static
 * Scenes object without a lock, so calls must not overlap between threads.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <deque>

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {
namespace {

// A registration's position in the registry is its build index. Entries are not removed singly, so
// an index holds until Clear(true).
struct Registration {
    std::string name;
    SceneManager::Builder builder;
};

struct PendingOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<CompletionSource<void>> done;
};

struct Scenes {
    std::vector<Registration> registry;
    std::vector<std::unique_ptr<SceneData>> loaded;  // load order
    std::unique_ptr<SceneData> kept;
    // Ids start at 1, since 0 means no scene, and are not reused, so an old Scene value cannot
    // match a newer scene.
    std::uint64_t nextId = 1;
    std::uint64_t activeId = 0;
    SceneData* building = nullptr;
    std::deque<PendingOp> pending;
};

Scenes& S() {
    static Scenes scenes;
    return scenes;
}

// Also finds the kept scene, which FindLoadedByName does not; an unload by name therefore cannot
// reach it.
SceneData* FindLoadedById(std::uint64_t id) {
    if (id == 0) return nullptr;
    auto& s = S();
    for (auto& d : s.loaded)
        if (d->id() == id) return d.get();
    if (s.kept && s.kept->id() == id) return s.kept.get();
    return nullptr;
}

SceneData* FindLoadedByName(const std::string& name) {
    for (auto& d : S().loaded)
        if (d->name() == name) return d.get();
    return nullptr;
}

void SetActive(SceneData* data) {
    auto& s = S();
    // Taken before activeId changes. If that scene has already left the list, as during an unload,
    // handlers get an empty previous scene.
    Scene previous(FindLoadedById(s.activeId));
    s.activeId = data ? data->id() : 0;
    if (data && previous.IsValid() && previous == Scene(data)) return;
    SceneManager::activeSceneChanged.Invoke(previous, Scene(data));
}

// The scene must be in s.loaded, because the search result is used unchecked; the kept scene must
// not be passed.
void UnloadData(SceneData* data) {
    auto& s = S();
    Scene value(data);
    bool wasActive = s.activeId == data->id();
    // The loop runs over a copy, so changes to data->roots during destruction cannot disturb it.
    auto roots = data->roots;
    for (auto& r : roots) ObjectWorld::DestroyNow(r);
    data->roots.clear();
    data->loaded = false;
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& d) { return d.get() == data; });
    // Holds the SceneData until the function ends while the list already lacks it: handlers called
    // below see the scene as not loaded.
    std::unique_ptr<SceneData> owned = std::move(*it);
    s.loaded.erase(it);
    // The earliest loaded scene that remains takes over as active.
    if (wasActive) SetActive(s.loaded.empty() ? nullptr : s.loaded.front().get());
    SceneManager::sceneUnloaded.Invoke(value);
}

void LoadNow(const PendingOp& op) {
    auto& s = S();
    const int index = SceneManager::BuildIndexOf(op.name);
    // Checked before anything is unloaded, so an unknown name leaves the current scenes in place.
    if (index < 0) {
        Log::Error("scene '" + op.name + "' is not registered");
        return;
    }
    if (op.mode == LoadSceneMode::Single) {
        // every scene but the kept objects goes
        while (!s.loaded.empty()) UnloadData(s.loaded.back().get());
    }
    s.loaded.push_back(std::make_unique<SceneData>(op.name, index, s.nextId++));
    // The list holds unique_ptrs, so this pointer survives the vector growing if more scenes are
    // added during the build.
    SceneData* data = s.loaded.back().get();
    data->loaded = true;
    // Saved and restored in case builds nest. While building is set, Current() returns this scene,
    // not the active one.
    SceneData* outer = s.building;
    s.building = data;
    // a copy: the builder (or an unload handler) may register scenes
    const auto builder = s.registry[static_cast<std::size_t>(index)].builder;
    ObjectWorld::BeginBuild();
    try {
        builder(*data);
    } catch (const std::exception& e) {
        // The failed scene stays loaded with whatever was built before the exception, and its
        // operation still completes.
        Log::Error("building scene '" + op.name + "' failed: " + e.what());
    }
    s.building = outer;
    const SceneData* active = FindLoadedById(s.activeId);
    // An additive load becomes active only when there is no ordinary active scene. This comes
    // before EndBuild, so anything called from there already sees the new active scene.
    if (op.mode == LoadSceneMode::Single || !active || active == s.kept.get()) SetActive(data);
    ObjectWorld::EndBuild(*data);
    if (data->loaded) SceneManager::sceneLoaded.Invoke(Scene(data), op.mode);
}

SceneOperation Queue(PendingOp op) {
    op.done = std::make_shared<CompletionSource<void>>();
    SceneOperation result(op.done);
    S().pending.push_back(std::move(op));
    return result;
}

}  // namespace

// ---- Scene / SceneData ---------------------------------------------------------

Scene::Scene(SceneData* data) {
    if (!data) return;
    // Id, name and index are copied, so they stay readable after the scene is unloaded.
    id_ = data->id();
    name_ = data->name();
    buildIndex_ = data->buildIndex();
}

// Already true while the builder runs, since the scene joins the list before it is built.
bool Scene::isLoaded() const { return FindLoadedById(id_) != nullptr; }

SceneData* Scene::Data() const { return FindLoadedById(id_); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (auto* d = Data())
        for (auto& r : d->roots) out.push_back(r.get());
    return out;
}

SceneData::SceneData(std::string name, int buildIndex, std::uint64_t id)
    : name_(std::move(name)), buildIndex_(buildIndex), id_(id) {}

SceneData::~SceneData() = default;

// "A/B/C" picks a root named "A" and asks it for "B/C". Roots may share a name: if one lacks the
// child, the next is tried.
GameObject* SceneData::Find(std::string_view path) const {
    auto slash = path.find('/');
    auto first = path.substr(0, slash);
    for (auto& r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---- SceneOperation ----------------------------------------------------------------

Task<void> SceneOperation::Wait() const {
    // An operation without a completion source counts as finished. The lambda captures nothing, so
    // its coroutine does not depend on the closure, which is gone after this line.
    if (!done_) return []() -> Task<void> { co_return; }();
    return done_->GetTask();
}

// Runs fn at once, inside this call, when the operation is already complete; otherwise after it
// completes.
void SceneOperation::OnCompleted(std::function<void()> fn) const {
    if (!done_ || done_->IsCompleted()) {
        fn();
        return;
    }
    // Passed as parameters, which the coroutine frame copies; captures would die with the
    // temporary lambda.
    Spawn([](std::shared_ptr<CompletionSource<void>> done, std::function<void()> f) -> Task<void> {
        co_await done->GetTask();
        f();
    }(done_, std::move(fn)), "scene operation callback");
}

// ---- SceneManager ---------------------------------------------------------------------

void SceneManager::Register(const std::string& name, Builder builder) {
    // Registering a known name again replaces its builder but keeps its build index.
    auto& r = S().registry;
    if (const int index = BuildIndexOf(name); index >= 0)
        r[static_cast<std::size_t>(index)].builder = std::move(builder);
    else
        r.push_back({name, std::move(builder)});
}

int SceneManager::BuildIndexOf(const std::string& name) {
    auto& r = S().registry;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) {
    auto& r = S().registry;
    if (index < 0 || index >= static_cast<int>(r.size())) return {};
    return r[index].name;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().registry.size()); }

// Nothing loads during this call: IsLoaded does not report the new scene until RunPending has
// reached it.
SceneOperation SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    return Queue({PendingOp::Load, name, mode, nullptr});
}

SceneOperation SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("no scene has build index " + std::to_string(buildIndex));
        auto done = std::make_shared<CompletionSource<void>>();
        // Completed at once, so code waiting on a bad index goes on instead of hanging.
        done->TrySetResult();
        return SceneOperation(done);
    }
    return LoadScene(name, mode);
}

SceneOperation SceneManager::UnloadSceneAsync(const std::string& name) {
    return Queue({PendingOp::Unload, name, LoadSceneMode::Additive, nullptr});
}

bool SceneManager::UnloadSceneIfLoaded(const std::string& name) {
    // Tests the state now, while the unload happens later. A scene whose load is still queued
    // counts as not loaded.
    if (!IsLoaded(name)) return false;
    UnloadSceneAsync(name);
    return true;
}

Scene SceneManager::GetActiveScene() { return Scene(FindLoadedById(S().activeId)); }

bool SceneManager::SetActiveScene(const Scene& scene) {
    auto* data = scene.Data();
    if (!data || data == S().kept.get()) return false;
    if (S().activeId != data->id()) SetActive(data);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) { return Scene(FindLoadedByName(name)); }

bool SceneManager::IsLoaded(const std::string& name) { return FindLoadedByName(name) != nullptr; }

std::vector<Scene> SceneManager::LoadedScenes() {
    std::vector<Scene> out;
    for (auto& d : S().loaded) out.emplace_back(d.get());
    return out;
}

SceneData& SceneManager::Kept() {
    auto& s = S();
    if (!s.kept) {
        // Index -1 marks a scene without a registration. It lives outside s.loaded, so Single
        // loads pass it by.
        s.kept = std::make_unique<SceneData>("DontDestroyOnLoad", -1, s.nextId++);
        s.kept->loaded = true;
    }
    return *s.kept;
}

SceneData* SceneManager::Current() {
    auto& s = S();
    // The scene being built wins over the active one, so a builder's objects land in its own scene
    // even during an additive load.
    if (s.building) return s.building;
    if (auto* active = FindLoadedById(s.activeId)) return active;
    // objects made before any scene was loaded go to a scene of their own
    s.loaded.push_back(std::make_unique<SceneData>("Untitled", -1, s.nextId++));
    s.loaded.back()->loaded = true;
    SetActive(s.loaded.back().get());
    return s.loaded.back().get();
}

void SceneManager::RunPending() {
    auto& s = S();
    // operations queued while these run wait for the next frame
    auto batch = std::move(s.pending);
    // A moved-from deque is valid but not guaranteed to be empty, so it is cleared explicitly.
    s.pending.clear();
    for (auto& op : batch) {
        if (op.kind == PendingOp::Load) {
            LoadNow(op);
        } else if (auto* data = FindLoadedByName(op.name)) {
            UnloadData(data);
        } else {
            Log::Warning("unload of scene '" + op.name + "', which is not loaded");
        }
        // Completes failed operations too, so completion does not prove that the scene loaded;
        // IsLoaded tells.
        op.done->TrySetResult();
    }
}

void SceneManager::Clear(bool forgetRegistrations) {
    auto& s = S();
    s.pending.clear();
    while (!s.loaded.empty()) UnloadData(s.loaded.back().get());
    // The kept scene goes last, after the loaded ones, and without a sceneUnloaded event.
    if (s.kept) {
        auto roots = s.kept->roots;
        for (auto& r : roots) ObjectWorld::DestroyNow(r);
        s.kept.reset();
    }
    // nextId is left alone, so Scene values from before the clear do not match scenes loaded
    // afterwards.
    s.activeId = 0;
    s.building = nullptr;
    if (forgetRegistrations) s.registry.clear();
}

}  // namespace engine
