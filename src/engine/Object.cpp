#include "engine/Object.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct World {
    int building = 0;
    std::uint64_t nextOrder = 1;
    std::vector<std::weak_ptr<Component>> components;  // creation order
    // creation order too: not started yet, and not known to do nothing in Update
    std::vector<std::weak_ptr<Component>> toStart;
    std::vector<std::weak_ptr<Component>> toUpdate;
    std::vector<Ref<GameObject>> doomedObjects;
    std::vector<Ref<Component>> doomedComponents;
    std::size_t compactAt = 256;
};

World& W() {
    static World world;
    return world;
}

std::uint64_t NextStructureVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

template <class F>
void SafeCall(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of a component on '" + c.gameObject().Path() + "' failed: " + e.what());
    }
}

std::vector<std::shared_ptr<GameObject>>& SiblingsOf(GameObject& o) {
    if (o.parent()) return const_cast<std::vector<std::shared_ptr<GameObject>>&>(o.parent()->children());
    return o.scene()->roots;
}

// The subtree as it is now, held weakly: lifecycle calls may change it.
std::vector<Ref<GameObject>> SubtreeRefs(GameObject& root, bool includeInactive) {
    std::vector<Ref<GameObject>> objects;
    root.VisitSubtree(includeInactive, [&](const GameObject& o) {
        objects.push_back(const_cast<GameObject&>(o).SelfRef());
        return true;
    });
    return objects;
}

// Runs the lifecycle for an object whose activity in hierarchy may have
// changed from `was`; a scene build runs it when the build ends.
void ApplyActivity(GameObject& o, bool was) {
    const bool now = o.activeInHierarchy();
    if (ObjectWorld::Building() || now == was) return;
    if (now)
        ObjectWorld::Activate(o);
    else
        ObjectWorld::Deactivate(o);
}

}  // namespace

// ---- Component -----------------------------------------------------------

Component::~Component() {
    // a component freed without the lifecycle (a dropped object tree) still
    // ends its subscriptions
    if (hooks_) hooks_->Fire(true);
}

void Component::CallOnDisable() {
    if (!enabledCalled_) return;  // only after an OnEnable, once
    enabledCalled_ = false;
    SafeCall("OnDisable", *this, [&] { OnDisable(); });
    if (hooks_) hooks_->Fire(false);
}

void Component::CallOnDestroy() {
    if (awoken_) SafeCall("OnDestroy", *this, [&] { OnDestroy(); });
    // a component never switched on still ends what it owns
    if (hooks_) hooks_->Fire(true);
}

namespace detail {
std::shared_ptr<OwnerHooks> HooksOf(Component& owner) {
    if (!owner.hooks_) owner.hooks_ = std::make_shared<OwnerHooks>();
    return owner.hooks_;
}
}  // namespace detail

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && gameObject_ && gameObject_->activeInHierarchy() && awoken_;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) gameObject_->StructureChanged();
    if (!gameObject_ || destroyed_ || ObjectWorld::Building() || !awoken_) return;
    if (!gameObject_->activeInHierarchy()) return;
    if (value && !enabledCalled_) {
        enabledCalled_ = true;
        SafeCall("OnEnable", *this, [&] { OnEnable(); });
    } else if (!value) {
        CallOnDisable();
    }
}

void Component::Invoke(const std::string& name, double delaySeconds, std::function<void()> fn) {
    Scheduler::Get().AddTimedCall(LifetimeToken(), Time::time + delaySeconds, 0, std::move(fn), name);
}

void Component::InvokeRepeating(const std::string& name, double delaySeconds, double intervalSeconds,
                                std::function<void()> fn) {
    Scheduler::Get().AddTimedCall(LifetimeToken(), Time::time + delaySeconds, intervalSeconds, std::move(fn),
                                  name);
}

void Component::CancelInvoke(const std::string& name) { Scheduler::Get().CancelTimedCalls(LifetimeToken(), name); }

bool Component::IsInvoking(const std::string& name) const {
    return Scheduler::Get().HasTimedCall(LifetimeToken(), name);
}

TaskRef Component::RunTask(Task<void> task, const char* origin) { return Spawn(*this, std::move(task), origin); }

TaskRef Component::StartRoutine(Task<void> task, const char* origin) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning(std::string("routine '") + origin + "' not started: its object is inactive");
        return {};
    }
    return Spawn(routines_, std::move(task), origin);
}

void Component::StopAllRoutines() { routines_.EndLifetime(); }

bool IsMarkedForDestruction(const Component& component) {
    if (component.IsDestroyed()) return true;
    for (const GameObject* o = &component.gameObject(); o; o = o->parent())
        if (o->IsDestroyed()) return true;
    return false;
}

// ---- GameObject --------------------------------------------------------------

GameObject::GameObject(std::string name)
    : name_(std::move(name)), structureVersion_(NextStructureVersion()), subtreeVersion_(structureVersion_) {}

void GameObject::StructureChanged() {
    const std::uint64_t v = NextStructureVersion();
    structureVersion_ = subtreeVersion_ = v;
    if (parent_) parent_->structureVersion_ = v;
    for (auto* a = parent_; a; a = a->parent_) a->subtreeVersion_ = v;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (!parent) return CreateIn(*SceneManager::Current(), std::move(name));
    std::shared_ptr<GameObject> o(new GameObject(std::move(name)));
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(o);
    parent->StructureChanged();
    return o.get();
}

GameObject* GameObject::CreateIn(SceneData& scene, std::string name) {
    std::shared_ptr<GameObject> o(new GameObject(std::move(name)));
    o->scene_ = &scene;
    scene.roots.push_back(o);
    return o.get();
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    object->StructureChanged();
    W().doomedObjects.push_back(object->SelfRef());
}

void GameObject::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    if (component->gameObject_) component->gameObject_->StructureChanged();
    W().doomedComponents.push_back(component->SelfRef<Component>());
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // only this object (and what is under it) is kept, not the tree it was built in
    if (object->parent_) object->SetParent(nullptr);
    auto& kept = SceneManager::Kept();
    if (object->scene_ == &kept) return;
    auto& roots = object->scene_->roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == object; });
    if (it == roots.end()) return;
    auto keep = *it;
    roots.erase(it);
    kept.roots.push_back(keep);
    keep->SetSceneRecursive(&kept);
}

bool GameObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    StructureChanged();
    ApplyActivity(*this, was);
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

void GameObject::SetParent(GameObject* newParent, int siblingIndex) {
    if (newParent == parent_ && siblingIndex < 0) return;
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent would make '" + name_ + "' its own ancestor");
            return;
        }
    bool was = activeInHierarchy();
    auto& siblings = SiblingsOf(*this);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == this; });
    if (it == siblings.end()) return;
    auto self = *it;
    siblings.erase(it);
    StructureChanged();  // the old parent
    SceneData* scene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    auto& target = newParent ? newParent->children_ : scene->roots;
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(target.size()))
        target.push_back(self);
    else
        target.insert(target.begin() + siblingIndex, self);
    StructureChanged();  // the new parent
    if (scene != scene_) SetSceneRecursive(scene);
    ApplyActivity(*this, was);
}

int GameObject::GetSiblingIndex() const {
    auto& siblings = SiblingsOf(const_cast<GameObject&>(*this));
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = SiblingsOf(*this);
    int current = GetSiblingIndex();
    if (current < 0) return;
    auto self = siblings[current];
    siblings.erase(siblings.begin() + current);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, self);
    StructureChanged();
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingsOf(*this).size())); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (auto* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

void GameObject::VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    // iterative, so deep trees and visitors that stop early stay cheap
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (!visit(*o)) return;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    auto& w = W();
    component->gameObject_ = this;
    component->order_ = w.nextOrder++;
    components_.push_back(component);
    w.components.push_back(component);
    w.toStart.push_back(component);
    w.toUpdate.push_back(component);
    StructureChanged();
    if (ObjectWorld::Building() || !activeInHierarchy()) return;
    Component& c = *component;
    c.awoken_ = true;
    SafeCall("Awake", c, [&] { c.Awake(); });
    if (c.enabled_ && !c.destroyed_ && !c.enabledCalled_ && activeInHierarchy()) {
        c.enabledCalled_ = true;
        SafeCall("OnEnable", c, [&] { c.OnEnable(); });
    }
}

void GameObject::SetSceneRecursive(SceneData* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

// ---- ObjectWorld --------------------------------------------------------------

void ObjectWorld::BeginBuild() { ++W().building; }

void ObjectWorld::EndBuild(SceneData& scene) {
    --W().building;
    if (W().building > 0) return;
    auto roots = scene.roots;
    for (auto& r : roots)
        if (r->activeInHierarchy() && !r->destroyed_) Activate(*r);
}

bool ObjectWorld::Building() { return W().building > 0; }

void ObjectWorld::Activate(GameObject& root) {
    // Snapshot: Awake and OnEnable may add, move or switch off objects.
    for (auto& ref : SubtreeRefs(root, false)) {
        auto* o = ref.Get();
        if (!o || !o->activeInHierarchy()) continue;
        auto components = o->components_;
        for (auto& cp : components) {
            Component& c = *cp;
            if (c.destroyed_ || !o->activeInHierarchy()) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                SafeCall("Awake", c, [&] { c.Awake(); });
            }
            if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && o->activeInHierarchy()) {
                c.enabledCalled_ = true;
                SafeCall("OnEnable", c, [&] { c.OnEnable(); });
            }
        }
    }
}

void ObjectWorld::Deactivate(GameObject& root) {
    for (auto& ref : SubtreeRefs(root, true)) {
        auto* o = ref.Get();
        if (!o || o->activeInHierarchy()) continue;
        auto components = o->components_;
        for (auto& cp : components) {
            Component& c = *cp;
            c.routines_.EndLifetime();
            c.CallOnDisable();
        }
    }
}

void ObjectWorld::RunStartsAndUpdates() {
    auto& w = W();
    // components added meanwhile wait for the next frame; the lists only grow
    // while the calls run, so indexes stay valid
    const std::size_t starting = w.toStart.size(), updating = w.toUpdate.size();
    bool started = false;
    for (std::size_t i = 0; i < starting; ++i) {
        auto c = w.toStart[i].lock();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = started = true;
        SafeCall("Start", *c, [&] { c->Start(); });
    }
    std::size_t idle = 0;
    for (std::size_t i = 0; i < updating; ++i) {
        auto c = w.toUpdate[i].lock();
        if (!c || c->noUpdate_) {
            ++idle;
            continue;
        }
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        SafeCall("Update", *c, [&] { c->Update(); });
        if (c->noUpdate_) ++idle;
    }
    if (started)
        std::erase_if(w.toStart, [](auto& weak) {
            auto c = weak.lock();
            return !c || c->started_;
        });
    if (idle > 0)
        std::erase_if(w.toUpdate, [](auto& weak) {
            auto c = weak.lock();
            return !c || c->noUpdate_;
        });
    if (w.components.size() > w.compactAt) {
        std::erase_if(w.components, [](auto& weak) { return weak.expired(); });
        w.compactAt = std::max<std::size_t>(256, w.components.size() * 2);
    }
}

void ObjectWorld::DestroyNow(std::shared_ptr<GameObject> object) {
    if (!object) return;
    object->destroyed_ = true;
    // an inactive subtree stopped its routines when it went inactive
    if (object->activeInHierarchy()) {
        object->activeSelf_ = false;  // so Deactivate sees the subtree as inactive
        Deactivate(*object);
    }
    // `object` owns the whole subtree, so raw pointers stay valid here
    std::vector<GameObject*> all;
    object->VisitSubtree(true, [&](const GameObject& o) {
        all.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    for (auto& o : all) {
        auto components = o->components_;
        for (auto& cp : components) {
            Component& c = *cp;
            c.destroyed_ = true;
            c.CallOnDestroy();
            c.routines_.EndLifetime();
            c.EndLifetime();
        }
    }
    // detach: the last owner lets go and every Ref to the subtree expires
    if (object->parent_ || object->scene_) {
        auto& siblings = SiblingsOf(*object);
        std::erase_if(siblings, [&](auto& s) { return s.get() == object.get(); });
        object->StructureChanged();
    }
}

void ObjectWorld::RunDeferredDestruction() {
    auto& w = W();
    // destroying may destroy more (OnDestroy calls Destroy); loop until calm
    for (int round = 0; round < 100 && (!w.doomedObjects.empty() || !w.doomedComponents.empty()); ++round) {
        auto components = std::move(w.doomedComponents);
        w.doomedComponents.clear();
        for (auto& ref : components) {
            auto* c = ref.Get();
            if (!c) continue;
            c->CallOnDisable();
            c->CallOnDestroy();
            c->routines_.EndLifetime();
            c->EndLifetime();
            GameObject* owner = c->gameObject_;
            std::erase_if(owner->components_, [&](auto& p) { return p.get() == c; });  // c may be gone now
            owner->StructureChanged();
        }
        auto objects = std::move(w.doomedObjects);
        w.doomedObjects.clear();
        for (auto& ref : objects) {
            auto* o = ref.Get();
            if (!o) continue;
            auto& siblings = SiblingsOf(*o);
            auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == o; });
            if (it != siblings.end()) DestroyNow(*it);
        }
    }
}

void ObjectWorld::Clear() {
    auto& w = W();
    w.doomedObjects.clear();
    w.doomedComponents.clear();
    w.components.clear();
    w.toStart.clear();
    w.toUpdate.clear();
    w.building = 0;
}

void ObjectWorld::ForEachActive(const std::function<bool(Component&)>& visit) {
    auto snapshot = W().components;
    for (auto& weak : snapshot) {
        auto c = weak.lock();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!c->gameObject().scene() || !c->gameObject().scene()->loaded) continue;
        if (!visit(*c)) return;
    }
}

}  // namespace engine
