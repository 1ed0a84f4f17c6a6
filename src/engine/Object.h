#pragma once
// Game objects and components.
//
// Objects form a named tree per scene. Components carry the behaviour and get
// the lifecycle calls: Awake once when the object is first active, OnEnable /
// OnDisable whenever they become (in)active, Start before their first Update,
// Update every frame, OnDestroy when destroyed. Destruction is deferred to the
// end of the frame; Ref<T> tells whether the thing is still there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"

namespace engine {

class GameObject;
class Component;
class SceneData;

// A weak handle: empty once the object or component has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::weak_ptr<void> alive, T* ptr) : alive_(std::move(alive)), ptr_(ptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : alive_(other.AliveToken()), ptr_(other.Raw()) {}

    T* Get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::weak_ptr<void>& AliveToken() const { return alive_; }
    T* Raw() const { return ptr_; }

private:
    std::weak_ptr<void> alive_;
    T* ptr_ = nullptr;
};

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override;

    // lifecycle
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override it is not called again, so the
    // frame skips the many that never update. An override must not call this
    // one (through a base class that has none of its own): it would stop too.
    virtual void Update() { noUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *gameObject_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    Ref<T> SelfRef() {
        return Ref<T>(alive_, static_cast<T*>(this));
    }

    // Timed calls: stop with the component.
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double delaySeconds, double intervalSeconds,
                         std::function<void()> fn);
    void CancelInvoke(const std::string& name = {});
    bool IsInvoking(const std::string& name = {}) const;

    // A task that stops when the component is destroyed.
    TaskRef RunTask(Task<void> task, const char* origin = "task");
    // A frame routine: stops when the object is deactivated or destroyed.
    TaskRef StartRoutine(Task<void> task, const char* origin = "routine");
    void StopAllRoutines();

    // Convenience lookups on the owning object.
    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class ObjectWorld;
    friend std::shared_ptr<detail::OwnerHooks> detail::HooksOf(Component& owner);
    void CallOnDisable();
    void CallOnDestroy();
    GameObject* gameObject_ = nullptr;
    std::shared_ptr<detail::OwnerHooks> hooks_;  // owner-bound subscriptions, made on first use
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;      // Destroy was called
    bool noUpdate_ = false;       // its Update does nothing
    std::uint64_t order_ = 0;     // creation order, for Update
    Lifetime routines_;
};

class GameObject {
public:
    // A new object under `parent`, or a root of the active scene (or of the
    // scene being built) when parent is null.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* CreateIn(SceneData& scene, std::string name);
    // Deferred to the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Keeps the object and its children across single scene loads; an object
    // with a parent leaves it and becomes a root of the kept objects.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t index) const;
    void SetParent(GameObject* newParent, int siblingIndex = -1);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by "a/b/c" relative path; null when missing.
    GameObject* Find(std::string_view path) const;
    // Path from the scene root, names joined with "/".
    std::string Path() const;
    SceneData* scene() const { return scene_; }

    Ref<GameObject> SelfRef() { return Ref<GameObject>(alive_, this); }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& o) {
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (auto* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Moves whenever this object's components (added, destroyed, switched on
    // or off) or its children (added, removed, reordered, switched on or off,
    // their components) change; caches built from them compare it. Never 0.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Moves whenever the structure of this object or of anything under it changes.
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    // Moves the structure version of this object and of its parent, and the
    // subtree versions up to the root.
    void StructureChanged();

    // Visits this object and its descendants depth-first in sibling order;
    // the visitor returns false to stop.
    void VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

private:
    friend class Component;
    friend class ObjectWorld;
    friend class SceneData;
    explicit GameObject(std::string name);
    void Attach(std::shared_ptr<Component> component);
    void SetSceneRecursive(SceneData* scene);

    std::string name_;
    GameObject* parent_ = nullptr;
    SceneData* scene_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    bool activeSelf_ = true;
    bool destroyed_ = false;
    std::uint64_t structureVersion_;
    std::uint64_t subtreeVersion_;
};

// True once Destroy was called on the component or on an object above it
// (destruction waits for the end of the frame): code bound to it should
// treat it as gone.
bool IsMarkedForDestruction(const Component& component);

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// The object world's bookkeeping, driven by the frame loop and the scenes.
class ObjectWorld {
public:
    // Lifecycle calls that a scene build postponed (so controllers can refer
    // to objects built after them) run when the build ends.
    static void BeginBuild();
    static void EndBuild(SceneData& scene);
    static bool Building();

    static void RunStartsAndUpdates();
    static void RunDeferredDestruction();
    // Destroys a whole subtree now (scene unload, shutdown).
    static void DestroyNow(std::shared_ptr<GameObject> object);
    // Calls the lifecycle for objects that became active in hierarchy.
    static void Activate(GameObject& root);
    static void Deactivate(GameObject& root);
    static void Clear();

    // Every live, enabled component of type T on an active object, across
    // loaded scenes and kept objects, in creation order.
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachActive([&](Component& c) {
            if (!found) found = dynamic_cast<T*>(&c);
            return !found;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        ForEachActive([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
            return true;
        });
        return out;
    }
    static void ForEachActive(const std::function<bool(Component&)>& visit);
};

template <class T>
T* FindObjectOfType() {
    return ObjectWorld::FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return ObjectWorld::FindObjectsOfType<T>();
}

// The instance held in `slot`, else the first one found in the loaded scenes,
// remembered in `slot`; null when there is none.
template <class T>
T* KeptOrFound(Ref<T>& slot) {
    if (auto* kept = slot.Get()) return kept;
    if (auto* found = FindObjectOfType<T>()) {
        slot = found->template SelfRef<T>();
        return found;
    }
    return nullptr;
}

}  // namespace engine
