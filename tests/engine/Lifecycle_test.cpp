/*
 * Checks the order in which the engine calls components, and how objects are switched, destroyed,
 * nested and timed. Probe components append their tag and the callback's name to a shared list,
 * and tests take that list after each step and compare it. Awake and OnEnable come directly from
 * creation or activation, while Start and Update wait for a tick. Destruction waits for the end of
 * the tick.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Points at the running test's list and is null between tests. Probes still alive when the engine
// is torn down call Log after TearDown, and the null check there keeps them from recording.
std::vector<std::string>* g_calls = nullptr;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Log(const char* what) {
        if (g_calls) g_calls->push_back(tag + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // Returns the calls so far and leaves the list empty, so each expectation covers only what
    // happened since the previous one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    // Declared before the engine and so destroyed after it.
    std::vector<std::string> calls;
    Engine engine{{.virtualClock = true}};
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveObjectRunsTheWholeLifecycleInOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable"}));
    engine.Tick(0.016);
    engine.Tick(0.016);
    // Start runs once, in the first tick and before that tick's Update. The second tick brings
    // only another Update.
    EXPECT_EQ(Take(), (Calls{"a:Start", "a:Update", "a:Update"}));
    go->SetActive(false);
    engine.Tick(0.016);
    go->SetActive(true);
    // The tick in between adds no Update, because the object is inactive. Coming back calls
    // OnEnable again but neither Awake nor Start.
    EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnEnable"}));
    GameObject::Destroy(go);
    EXPECT_EQ(Take(), Calls{}) << "destruction waits for the end of the frame";
    engine.Tick(0.016);
    EXPECT_EQ(Take(), (Calls{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, SwitchingAnInactiveObjectOnRunsWhatItMissed) {
    auto* parent = GameObject::Create("parent");
    // The parent is off before the child exists, so the child is active by its own flag but not in
    // the hierarchy. Its component's Awake is held back until the parent is switched on.
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    auto* probe = child->AddComponent<Probe>("c");
    probe->SetEnabled(false);
    engine.Tick(0.016);
    EXPECT_EQ(Take(), Calls{}) << "nothing runs on an object that was never active";
    parent->SetActive(true);
    EXPECT_EQ(Take(), Calls{"c:Awake"}) << "a disabled component awakes but is not enabled";
    probe->SetEnabled(true);
    engine.Tick(0.016);
    EXPECT_EQ(Take(), (Calls{"c:OnEnable", "c:Start", "c:Update"}));
    // A child's own flag is not changed by its parent, only the combined state is.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), Calls{"c:OnDisable"});
}

TEST_F(LifecycleTest, DestroyedObjectLeavesOnlyEmptyHandles) {
    auto* go = GameObject::Create("root");
    auto* child = GameObject::Create("child", go);
    auto* probe = child->AddComponent<Probe>("c");
    // Refs notice when their object goes away. The raw pointers beside them do not and must not be
    // followed after the tick.
    Ref<GameObject> childRef = child->SelfRef();
    Ref<Probe> probeRef = probe->SelfRef<Probe>();
    GameObject::Destroy(go);
    EXPECT_TRUE(childRef) << "still there until the frame ends";
    EXPECT_EQ(probeRef->GetComponent<Probe>(), probe) << "and usable";
    engine.Tick(0.016);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(Take(), (Calls{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:OnDisable", "c:OnDestroy"}))
        << "a doomed object still gets the frame it was doomed in";
}

TEST_F(LifecycleTest, ObjectsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Update runs every frame, so the flag limits this to one spawned object.
            if (done) return;
            done = true;
            GameObject::Create("spawned")->AddComponent<Probe>("s");
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Tick(0.016);
    // The new object awakes inside the running frame, but its Start and first Update wait for the
    // next one.
    EXPECT_EQ(Take(), (Calls{"s:Awake", "s:OnEnable"}));
    engine.Tick(0.016);
    EXPECT_EQ(Take(), (Calls{"s:Start", "s:Update"}));
}

TEST_F(LifecycleTest, TreeKeepsSiblingOrderAndPaths) {
    auto* root = GameObject::Create("Canvas");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* c = GameObject::Create("c", b);
    // Find takes a path below the object it is called on, while Path begins with the root's own
    // name.
    EXPECT_EQ(root->Find("b/c"), c);
    EXPECT_EQ(c->Path(), "Canvas/b/c");
    EXPECT_EQ(root->Find("b/missing"), nullptr);
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    // Moving b to the front pushes a from index 0 to 1.
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    c->SetParent(a);
    EXPECT_EQ(c->Path(), "Canvas/a/c");
    c->SetParent(c);  // refused: its own ancestor
    EXPECT_EQ(c->parent(), a);
}

struct Counter : Component {
    int ticks = 0;
};

TEST_F(LifecycleTest, TimedCallsRunInDueOrderAndStopWithTheirOwner) {
    std::vector<std::string> order;
    auto* go = GameObject::Create("timer");
    auto* c = go->AddComponent<Counter>();
    c->Invoke("late", 0.5, [&] { order.push_back("late"); });
    c->Invoke("early", 0.2, [&] { order.push_back("early"); });
    c->InvokeRepeating("tick", 0.1, 0.25, [&] { order.push_back("tick"); });
    engine.Advance(0.6);
    // The repeating call is due at 0.1, then every 0.25, so at 0.35 and 0.6. The others fall
    // between at 0.2 and 0.5, and the call due exactly at the end of the 0.6 seconds still runs.
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "early", "tick", "late", "tick"}));
    EXPECT_TRUE(c->IsInvoking("tick"));
    c->CancelInvoke("tick");
    EXPECT_FALSE(c->IsInvoking("tick"));
    c->InvokeRepeating("tick", 0.1, 0.1, [&] { order.push_back("tick"); });
    // The timer is set to fire every 0.1 seconds, so the next second would be full of calls if
    // destroying the owner did not end them.
    GameObject::Destroy(go);
    order.clear();
    engine.Advance(1.0);
    EXPECT_TRUE(order.empty());
}

}  // namespace
