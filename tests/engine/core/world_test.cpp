// The frame loop's lifecycle order, destroys and the two liveness tests.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using testing::EngineTest;

// Runs whole frames through the engine and checks which behaviour callbacks come, and in what
// order. Recorder appends a tagged entry for each callback to this shared list, and WorldTest
// empties it after the base fixture is set up, so entries from one test do not reach the next. A
// typical test builds objects, runs frames, then compares the list or tests its handles. Scene
// loads, deferred destroys and posted messages take effect only inside a frame, so where a
// RunFrame call stands is part of what is tested.
std::vector<std::string> g_calls;

// The tag is read when a callback runs, not when the component is made. On an active object Awake
// and OnEnable run inside AddComponent, so they log the default "r" even if the caller sets a tag
// right after; later callbacks log the new one.
class Recorder : public Behaviour {
  public:
    std::string tag = "r";
    int updates = 0;

    // The handlers are registered in the constructor, so a message can be received whether or not
    // Awake has run. They capture this and therefore see the current tag.
    Recorder() {
        OnMessage<int>("OnTable", [this](int v) { g_calls.push_back(tag + ".table" + std::to_string(v)); });
        RegisterMessage("Ping", [this](const std::any&) { g_calls.push_back(tag + ".ping"); });
    }

  protected:
    void Awake() override { g_calls.push_back(tag + ".awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void Start() override { g_calls.push_back(tag + ".start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".fixed"); }
    void Update() override {
        // The counter outlives g_calls.clear(), so a test can compare updates across several
        // frames without reading the list.
        ++updates;
        g_calls.push_back(tag + ".update");
    }
    void LateUpdate() override { g_calls.push_back(tag + ".late"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

class Silent : public Behaviour {};

class WorldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(WorldTest, SceneLoadRunsAwakeEnableThenLoadedThenStartBeforeUpdate) {
    SceneManager::Register(3, "Play", [] {
        // Awake waits until the whole builder has returned, so the tag set on the next line
        // already shows in "a.awake". Outside a scene load the same two lines would log "r.awake".
        auto a = GameObject::Create("A")->AddComponent<Recorder>();
        a->tag = "a";
        auto b = GameObject::Create("B")->AddComponent<Recorder>();
        b->tag = "b";
        g_calls.push_back("built");
    });
    SceneManager::sceneLoaded().Add(
        [](const SceneInfo& s) { g_calls.push_back("loaded" + std::to_string(s.buildIndex)); });
    SceneManager::LoadScene(3);
    EXPECT_TRUE(g_calls.empty()) << "a load takes effect at the end of the frame";
    Engine::RunFrame();
    // Every object of the scene exists before the first Awake.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"built", "a.awake", "a.enable", "b.awake", "b.enable", "loaded3"}));
    g_calls.clear();
    Engine::RunFrame();
    // Each phase goes through all behaviours before the next phase begins: both Starts come before
    // the first FixedUpdate, and both Updates before the first LateUpdate. Within a phase the
    // order is that of creation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.fixed", "b.fixed", "a.update",
                                                 "b.update", "a.late", "b.late"}));
}

TEST_F(WorldTest, AddComponentOnActiveObjectWakesAtOnceAndStartsNextFrame) {
    auto go = GameObject::Create("X");
    auto r = go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.awake", "r.enable"}));
    EXPECT_EQ(r->updates, 0);
    Engine::RunFrame();
    EXPECT_EQ(r->updates, 1);
    EXPECT_TRUE(r->started());
}

TEST_F(WorldTest, TableSentToEveryComponentsObjectReachesATwoComponentObjectTwice) {
    auto go = GameObject::Create("Director");
    go->AddComponent<Recorder>()->tag = "d";
    go->AddComponent<Silent>();
    // What the scene loader does: the message goes to the object of every component of the scene.
    for (const auto& c : go->components())
        c->gameObject().SendMessage("OnTable", 7);
    int tables = 0;
    for (const auto& call : g_calls)
        tables += call == "d.table7";
    EXPECT_EQ(tables, 3) << "transform, recorder and silent component each pass it on";
    g_calls.clear();
    go->SendMessage("NoSuchHandler");  // no receiver is fine
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(WorldTest, DisabledGetsNoUpdatesAndReenableCallsOnEnable) {
    auto r = GameObject::Create("X")->AddComponent<Recorder>();
    Engine::RunFrame();
    r->SetEnabled(false);
    int before = r->updates;
    Engine::RunFrames(3);
    EXPECT_EQ(r->updates, before);
    g_calls.clear();
    r->SetEnabled(true);
    // OnEnable is called inside SetEnabled, before another frame runs. Awake and Start are not
    // repeated, so this is the only entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.enable"}));
    Engine::RunFrame();
    EXPECT_EQ(r->updates, before + 1);
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameWhereTheMemoryGoes) {
    auto go = GameObject::Create("Doomed");
    auto r = go->AddComponent<Recorder>();
    Engine::RunFrame();
    // Destroy only schedules the removal. The object still gets its Update and LateUpdate in the
    // next frame, then OnDisable and OnDestroy at that frame's end.
    Destroy(go);
    EXPECT_TRUE(static_cast<bool>(go)) << "still alive until the frame ends";
    g_calls.clear();
    Engine::RunFrame();
    // Whether a fixed step falls in this frame is not what is being tested, so its entry is
    // dropped before the exact comparison.
    std::erase(g_calls, "r.fixed");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.update", "r.late", "r.disable", "r.destroy"}));
    // Both tests read absent: handles are weak and the memory went at the frame's destroy point.
    EXPECT_FALSE(static_cast<bool>(go));
    EXPECT_TRUE(r.IsNull());
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_FALSE(FindObjectOfType<Recorder>());
}

TEST_F(WorldTest, ADestroyedObjectStaysReadableUntilTheEndOfItsFrame) {
    // A plain component destroyed in the middle of a frame (here at once, by a behaviour's Update) is
    // still memory that a handle tested earlier in the frame may read; it goes when the frame ends.
    struct Label : Component {
        std::string text = "kept";
    };
    struct Killer : Behaviour {
        Ref<Label> victim;
        bool readAfterKill = false;
        void Update() override {
            if (!victim) return;
            // The copy is taken before the destroy and is a weak handle too, so it does not keep
            // the label alive; what keeps it readable is that memory is released only at the end
            // of the frame.
            Ref<Label> held = victim;
            DestroyImmediate(Ref<Object>(victim));
            // The two liveness tests part here: the bool test already reads false, while IsNull
            // stays false until the memory goes. Only because of that may held-> still be
            // followed.
            readAfterKill = !held && !held.IsNull() && held->text == "kept";
        }
    };
    auto holder = GameObject::Create("Holder");
    auto victim = holder->AddComponent<Label>();
    auto killer = holder->AddComponent<Killer>();
    killer->victim = victim;
    Engine::RunFrame();
    EXPECT_TRUE(killer->readAfterKill);
    EXPECT_TRUE(victim.IsNull());
    EXPECT_TRUE(static_cast<bool>(holder));
}

TEST_F(WorldTest, AStrongHandleKeepsServingAfterItsSceneIsUnloadedAndARefLetsGo) {
    struct Counter : Behaviour {
        int saves = 0;
        void Save() { ++saves; }
    };
    Ref<Counter> weak;
    Strong<Counter> kept;
    SceneManager::Register(1, "Menu", [&] {
        weak = GameObject::Create("Facade")->AddComponent<Counter>();
        // The strong handle is taken inside the builder, while the object belongs to scene 1, so
        // unloading that scene destroys the object but cannot release its memory.
        kept = weak;
    });
    SceneManager::Register(3, "Play", [] {});
    SceneManager::LoadScene(1);
    Engine::RunFrame();
    ASSERT_TRUE(static_cast<bool>(weak));
    // Scene 3 is empty; loading it serves only to unload scene 1.
    SceneManager::LoadScene(3);
    Engine::RunFrame();
    EXPECT_FALSE(static_cast<bool>(kept)) << "destroyed with its scene";
    EXPECT_FALSE(static_cast<bool>(weak));
    EXPECT_FALSE(weak.IsNull()) << "the strong handle keeps the memory, so the weak one still reaches it";
    kept->Save();  // a process-wide object kept this way goes on serving after its scene is gone
    EXPECT_EQ(kept->saves, 1);
    // Dropping the last strong handle releases the memory at once, with no frame needed, and the
    // weak handle turns null.
    kept.Reset();
    EXPECT_TRUE(weak.IsNull());
}

TEST_F(WorldTest, TimedDestroyUsesScaledTime) {
    auto go = GameObject::Create("Label");
    // The delay counts scaled seconds: 0.4 pass first, the next full second adds nothing at scale
    // 0, and the last 0.2 bring the total to 0.6, past the 0.5 limit.
    Destroy(go, 0.5f);
    Engine::RunSeconds(0.4);
    EXPECT_TRUE(static_cast<bool>(go));
    Time::SetTimeScale(0.0f);
    Engine::RunSeconds(1.0);
    EXPECT_TRUE(static_cast<bool>(go)) << "no scaled time passes at time scale 0";
    Time::SetTimeScale(1.0f);
    Engine::RunSeconds(0.2);
    EXPECT_FALSE(static_cast<bool>(go));
}

TEST_F(WorldTest, DeactivatingCallsOnDisableAndReactivatingWakesOnce) {
    auto parent = GameObject::Create("Parent");
    auto child = GameObject::Create("Child");
    // The child is never switched off itself. It is inactive only through its parent, so the test
    // also covers activation passing down the tree.
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    auto r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty()) << "an inactive object wakes when it becomes active";
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.awake", "r.enable"}));
    g_calls.clear();
    // The second round trip gives only disable and enable: Awake runs once in a component's life,
    // however often its object is switched.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.disable", "r.enable"}));
}

TEST_F(WorldTest, FindObjectOfTypeFindsAComponentBeforeItsAwakeRan) {
    bool foundEarly = false;
    struct Early : Behaviour {};
    struct Asker : Behaviour {
        // A pointer to the test's flag, filled in after AddComponent. That is early enough because
        // a scene load holds Awake back until the builder is done.
        bool* found = nullptr;
        void Awake() override { *found = static_cast<bool>(FindObjectOfType<Early>()); }
    };
    SceneManager::Register(3, "Play", [&] {
        // Asker is created first, so its Awake runs before that of Early. The search can succeed
        // only if components are findable from creation on, not from their Awake.
        GameObject::Create("Asker")->AddComponent<Asker>()->found = &foundEarly;
        GameObject::Create("Early")->AddComponent<Early>();
    });
    SceneManager::LoadScene(3);
    Engine::RunFrame();
    EXPECT_TRUE(foundEarly);
}

TEST_F(WorldTest, PrefabCopiesHaveTheirOwnIdsAndWakeAfterTheTreeExists) {
    auto prefab = Prefabs::Register("Tile", [] {
        auto root = GameObject::Create("Tile");
        // The tag is set after AddComponent, yet the copy logs "tile.awake", so waking must wait
        // until the builder has finished the tree. The list holds one awake only: the prefab
        // itself does not wake.
        root->AddComponent<Recorder>()->tag = "tile";
        auto child = GameObject::Create("Shadow");
        child->transform().SetParent(&root->transform(), false);
        return root;
    });
    auto parent = GameObject::Create("Board");
    parent->transform().SetPosition({10, 0, 0});
    auto copy = Instantiate(prefab, Vector3{100, 90, 0}, Quaternion::identity(), &parent->transform());
    ASSERT_TRUE(static_cast<bool>(copy));
    EXPECT_NE(copy->GetInstanceID(), prefab->GetInstanceID());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tile.awake", "tile.enable"}));
    EXPECT_EQ(copy->transform().position(), (Vector3{100, 90, 0}));
    // The position given to Instantiate is in world space. Under a parent at x = 10, world (100,
    // 90, 0) becomes local (90, 90, 0).
    EXPECT_EQ(copy->transform().localPosition(), (Vector3{90, 90, 0}));
    EXPECT_EQ(copy->transform().childCount(), 1);
}

TEST_F(WorldTest, InvokeCallsTheNamedHandlerAfterTheDelay) {
    auto r = GameObject::Create("X")->AddComponent<Recorder>();
    // "Ping" is found through the handler registered in Recorder's constructor. After 0.2 seconds
    // the 0.25 delay is still open; after 0.3 it has run out and the call is made once.
    r->Invoke("Ping", 0.25f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    g_calls.clear();
    Engine::RunSeconds(0.2);
    EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), "r.ping") == g_calls.end());
    Engine::RunSeconds(0.1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.ping"), 1);
    EXPECT_FALSE(r->IsInvoking("Ping"));
}

TEST_F(WorldTest, MessagesPostedFromAnotherThreadArriveOnTheNextFrame) {
    GameObject::Create("Advert Manager")->AddComponent<Recorder>()->tag = "ads";
    // The join makes sure the message is queued before the frame starts; without it the test would
    // race with the thread.
    std::thread([] { World::Current().PostMessage("Advert Manager", "OnTable", 1); }).join();
    g_calls.clear();
    Engine::RunFrame();
    ASSERT_FALSE(g_calls.empty());
    // The recorder has not started yet, so this frame also logs its Start and Update. Being at the
    // front shows that posted messages are delivered before those.
    EXPECT_EQ(g_calls.front(), "ads.table1");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(WorldTest, AddComponentOnADestroyedObjectGivesNone) {
    auto go = GameObject::Create("Gone");
    // No frame runs after this, so the memory is still there and go-> can be followed although the
    // object counts as destroyed.
    DestroyImmediate(go);
    EXPECT_TRUE(go->AddComponent<Recorder>().IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "destroyed object"));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Turns another behaviour on or off from its own Update, to see where in the pass the change lands.
class Toggler : public Behaviour {
  public:
    Ref<Behaviour> target;
    bool enable = true;

  protected:
    void Update() override {
        // The target may have been destroyed, so the handle is tested first. SetEnabled changes
        // which behaviours the running pass will reach but does not call the target's Update
        // itself, so the toggler's own entry is logged before the target's.
        if (target) target->SetEnabled(enable);
        g_calls.push_back("toggler.update");
    }
};

TEST_F(WorldTest, TheFrameCallsListOnlyStartedEnabledActiveBehavioursThatHaveThem) {
    const World& world = Engine::world();
    // The sizes are compared with this starting value, so behaviours already listed by the fixture
    // do not matter.
    const std::size_t base = world.updateListSize(1);
    auto a = GameObject::Create("A")->AddComponent<Recorder>();
    auto silent = GameObject::Create("S")->AddComponent<Silent>();
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C");
    child->transform().SetParent(&parent->transform(), false);
    auto b = child->AddComponent<Recorder>();
    EXPECT_EQ(world.updateListSize(1), base) << "not started yet";
    Engine::RunFrame();
    // The silent one was called once through the base and left every list.
    EXPECT_EQ(world.updateListSize(1), base + 2);
    EXPECT_EQ(world.updateListSize(2), base + 2);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t listed;  // beyond the fixture's own
        int bUpdates;        // b's updates in the next frame
    };
    // The cases build on each other: each starts from the state the one before left, mostly as
    // pairs of off and on again. Moving or removing one changes what the next expects.
    const Case cases[] = {
        {"disabled", [&] { b->SetEnabled(false); }, 1, 0},
        {"enabled again", [&] { b->SetEnabled(true); }, 2, 1},
        {"parent inactive", [&] { parent->SetActive(false); }, 1, 0},
        {"parent active", [&] { parent->SetActive(true); }, 2, 1},
        {"moved under an inactive object",
         [&] {
             auto off = GameObject::Create("Off");
             off->SetActive(false);
             child->transform().SetParent(&off->transform(), false);
         },
         1, 0},
        {"moved back", [&] { child->transform().SetParent(&parent->transform(), false); }, 2, 1},
        {"destroyed", [&] { DestroyImmediate(b->gameObjectRef()); }, 1, 0},
    };
    for (const Case& c : cases) {
        // The last case destroys b, so the handle is tested before every read. There the later
        // check compares a plain 0 with the expected 0.
        const int before = b ? b->updates : 0;
        c.change();
        // Checked before the frame runs: the list has to be right as soon as the change is made,
        // not only at the next pass.
        EXPECT_EQ(world.updateListSize(1), base + c.listed) << c.what;
        Engine::RunFrame();
        EXPECT_EQ(b ? b->updates - before : 0, c.bUpdates) << c.what;
    }
    // One update in the first frame and one for each of the seven cases, eight in all: the changes
    // to b never cost a call to a.
    EXPECT_EQ(a->updates, 1 + static_cast<int>(std::size(cases)));
    EXPECT_TRUE(silent);
}

TEST_F(WorldTest, ABehaviourEnabledDuringThePassIsCalledThenOnlyIfItComesLaterInCreationOrder) {
    auto early = GameObject::Create("E")->AddComponent<Recorder>();
    early->tag = "early";
    auto toggler = GameObject::Create("T")->AddComponent<Toggler>();
    auto late = GameObject::Create("L")->AddComponent<Recorder>();
    late->tag = "late";
    // All three start and update once here, so both counters stand at 1 before the recorders are
    // disabled.
    Engine::RunFrame();
    early->SetEnabled(false);
    late->SetEnabled(false);
    toggler->target = early;
    Engine::RunFrame();  // early comes back behind the cursor: not called in this pass
    EXPECT_EQ(early->updates, 1);
    toggler->target = late;
    g_calls.clear();
    Engine::RunFrame();  // late comes back ahead of it: called in the same pass, after the toggler
    // Only the Update entries matter for the order; the list also holds what the other phases and
    // late's OnEnable logged in this frame.
    std::erase_if(g_calls, [](const std::string& c) { return c.find(".update") == std::string::npos; });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.update", "toggler.update", "late.update"}));
    // Turned off ahead of the cursor: not called in that pass.
    toggler->enable = false;
    Engine::RunFrame();
    // Late updated in the first frame and in the one that enabled it. The toggler now disables it
    // earlier in the pass, so the count stays at 2.
    EXPECT_EQ(late->updates, 2);
}

TEST_F(WorldTest, ManyDestroysKeepTheCreationOrderOfWhatStays) {
    // These are weak handles, so the vector does not keep destroyed recorders in memory.
    std::vector<Ref<Recorder>> all;
    for (int i = 0; i < 300; ++i) {
        all.push_back(GameObject::Create("N" + std::to_string(i))->AddComponent<Recorder>());
        all.back()->tag = std::to_string(i);
    }
    Engine::RunFrame();
    const std::size_t before = Engine::world().objectCount();
    // Every third one stays: enough holes for the lists to be squeezed.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) Destroy(all[static_cast<std::size_t>(i)]->gameObjectRef());
    Engine::RunFrame();
    // Of 300 objects the 100 with a number divisible by 3 stay: 0, 3, up to 297.
    EXPECT_EQ(Engine::world().objectCount(), before - 200);
    g_calls.clear();
    Engine::RunFrame();
    std::vector<std::string> updates;
    for (const std::string& c : g_calls)
        if (c.ends_with(".update")) updates.push_back(c);
    ASSERT_EQ(updates.size(), 100u);
    // The k-th survivor carries the tag 3 * k, so k = 99 must be "297.update". A removal that
    // filled holes with the last entry would break this order.
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(updates[static_cast<std::size_t>(k)], std::to_string(3 * k) + ".update");
    // Lookup by name and by type must follow the removals as well: 297 is divisible by 3 and
    // stays, 298 is gone.
    EXPECT_EQ(GameObject::Find("N297"), all[297]->gameObjectRef());
    EXPECT_FALSE(GameObject::Find("N298"));
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 100u);
}

}  // namespace
}  // namespace quorvel
