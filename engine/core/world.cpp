// The world's frame loop, registries, lifecycle calls, coroutine scheduler, destroys and scene loads.
#include "engine/core/world.h"

#include <algorithm>

#include "engine/log/debug.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody.h"

namespace quorvel {

namespace {

// Not an owner: the engine holds the world and sets this pointer. Step is the heart of the code
// below, as it moves the clocks and then runs the phases of a frame in a fixed order. Behaviours
// pass from Awake and OnEnable through the start queue into three update lists sorted by creation
// order. Destroyed things are flagged at once but stay in memory until Compact, so raw pointers
// held by a running phase remain valid. Loops over growing vectors use an index or a copy, because
// game callbacks may add to them.
World* g_current = nullptr;

// GameObject's constructor is private to keep objects inside a world.
struct GameObjectMaker : GameObject {};

// Keeps one failing callback from ending the frame for the others. Only exceptions derived from
// std::exception are caught; anything else passes through.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// The two excluded kinds have their own points in the frame, ResumeEndOfFrameRoutines and
// ResumeFixedRoutines. The other kinds, waiting on another routine included, are checked once a
// frame after the invokes.
bool IsFrameWait(WaitSpec::Kind k) {
    return k != WaitSpec::Kind::EndOfFrame && k != WaitSpec::Kind::FixedUpdate;
}

constexpr int kMaxFixedStepsPerFrame = 17;  // about a third of a second of fixed steps
constexpr int kMaxCascade = 64;             // Starts that start, destroys that destroy

}  // namespace

// --- time -----------------------------------------------------------------------------------------

float Time::time() {
    const TimeState& t = World::Current().time();
    // Inside a fixed step this is the fixed clock, so FixedUpdate sees time move evenly however
    // long the frame was. timeAsDouble does not switch and gives the frame's time there too.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::deltaTime() {
    const TimeState& t = World::Current().time();
    return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime * t.timeScale : t.deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(World::Current().time().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(World::Current().time().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Current().time().realtimeSinceStartup);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(World::Current().time().fixedDeltaTime);
}
float Time::fixedTime() {
    return static_cast<float>(World::Current().time().fixedTime);
}
float Time::timeScale() {
    return static_cast<float>(World::Current().time().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Step works out deltaTime at its beginning, so a new scale takes effect with the next frame.
    // A negative scale becomes 0, so time cannot run backward.
    World::Current().time().timeScale = scale < 0 ? 0 : scale;
}
long long Time::frameCount() {
    return World::Current().time().frameCount;
}
double Time::timeAsDouble() {
    return World::Current().time().time;
}
double Time::unscaledTimeAsDouble() {
    return World::Current().time().unscaledTime;
}
double AudioSettings::dspTime() {
    return World::Current().time().dspTime;
}
double AudioSettings::outputLatency() {
    // Unlike the other reads, which abort without a world, this one answers 0.
    return World::HasCurrent() ? World::Current().time().outputLatency : 0.0;
}

// --- world ----------------------------------------------------------------------------------------

World::World() = default;

World::~World() {
    // Runs before g_current is cleared, so callbacks of objects destroyed here can still reach the
    // current world.
    Shutdown();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    if (!g_current) {
        // Game code reaching the engine before boot is a programming error; fail loudly.
        Debug::LogError("World::Current used before the engine was booted");
        std::abort();
    }
    return *g_current;
}

bool World::HasCurrent() {
    return g_current != nullptr;
}
void World::SetCurrent(World* world) {
    g_current = world;
}

std::shared_ptr<GameObject> World::NewGameObject(std::string name) {
    std::shared_ptr<GameObject> object = std::make_shared<GameObjectMaker>();
    object->SetName(std::move(name));
    // Objects and components draw from one counter, so the order reflects creation across both
    // kinds.
    object->order_ = nextOrder_++;
    object->sceneIndex_ = creationSceneIndex();
    // The slot is the object's index in objects_. Compact uses it to go straight to the entry and
    // Squeeze rewrites it when entries move, so the two must stay in step.
    object->slot_ = objects_.size();
    objects_.push_back(object);
    ++liveObjects_;
    auto transform = std::make_shared<Transform>();
    object->ownedTransform_ = transform;
    AttachComponent(*object, transform);
    return object;
}

// Links the component to its owner, records its slots and, if it is a behaviour, wakes it or
// leaves that to the open batch. Awake and OnEnable may therefore already have run when this
// returns. False means the owner was destroyed and nothing was attached.
bool World::AttachComponent(GameObject& owner, const std::shared_ptr<Component>& component) {
    if (owner.IsDestroyed()) {
        Debug::LogWarning("AddComponent on a destroyed object '" + owner.name() + "' is ignored");
        return false;
    }
    component->gameObject_ = &owner;
    component->order_ = nextOrder_++;
    if (component->name().empty()) component->SetName(owner.name());
    if (auto t = std::dynamic_pointer_cast<Transform>(component)) {
        owner.transform_ = t.get();
    } else {
        // Makes a cycle on purpose: the object owns the component and the component keeps the
        // object. DestroyNow breaks it by emptying components_. A transform is left out of it.
        component->keepAlive_ = std::static_pointer_cast<GameObject>(owner.shared_from_this());
    }
    owner.components_.push_back(component);
    component->slot_ = components_.size();
    components_.push_back(component);
    auto behaviour = std::dynamic_pointer_cast<Behaviour>(component);
    if (!behaviour) return true;
    behaviour->behaviourSlot_ = behaviours_.size();
    behaviours_.push_back(behaviour);
    // While a batch is open the waking waits for EndBatch, so an Awake can find the objects that
    // are created after its own.
    if (batchDepth_ > 0)
        batchAwake_.push_back(behaviour);
    else
        AwakeAndEnable(*behaviour);
    return true;
}

Ref<GameObject> World::FindGameObject(std::string_view name) const {
    // A linear search in creation order, so with equal names the oldest active object wins. Empty
    // entries are holes that Compact has left.
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed() && o->name() == name && o->activeInHierarchy()) return Ref<GameObject>(o);
    return {};
}

std::vector<Ref<GameObject>> World::RootObjects() const {
    std::vector<Ref<GameObject>> out;
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed() && !o->transform().parent()) out.push_back(Ref<GameObject>(o));
    return out;
}

std::size_t World::objectCount() const {
    // Lowered in Compact, so an object destroyed earlier in the frame still counts until then.
    return liveObjects_;
}

// --- update lists ---------------------------------------------------------------------------------

void World::List(Behaviour& b) {
    // Puts a behaviour in the update lists that it needs: 0 for FixedUpdate, 1 for Update, 2 for
    // LateUpdate. It must have been started and be enabled. Bits already in listed_ are skipped,
    // so repeated calls are harmless, and notOverridden_ leaves out methods known to be the empty
    // base version.
    if (!b.started_ || !b.enabledCalled_ || b.IsDestroyed()) return;
    for (int which = 0; which < 3; ++which) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1 << which);
        if ((b.listed_ & bit) || (b.notOverridden_ & bit)) continue;
        UpdateList& list = updateLists_[which];
        // The entries are sorted by order_, and a hole keeps its order, so the binary search works
        // with holes present.
        auto at =
            std::lower_bound(list.entries.begin(), list.entries.end(), b.order_,
                             [](const UpdateList::Entry& e, long long order) { return e.order < order; });
        const std::size_t index = static_cast<std::size_t>(at - list.entries.begin());
        if (at != list.entries.end() && at->order == b.order_) {
            at->behaviour = &b;  // its hole from earlier in this pass
            --list.holes;
        } else {
            // With the cursor at 5, an insert at index 3 moves the entry being called to 6.
            // Without the correction the loop would call that one a second time.
            list.entries.insert(at, {b.order_, &b});
            // Before the one being called: this pass has gone past it, as it had in creation order.
            if (list.iterating && index <= list.cursor) ++list.cursor;
        }
        b.listed_ |= bit;
    }
}

void World::Unlist(Behaviour& b, std::uint8_t which) {
    // Entries are blanked rather than erased, since RunUpdates may be walking the list by index.
    // CompactUpdateList removes them later. The mask selects the lists to leave, so one unused
    // method can be dropped while the others stay listed.
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1 << i);
        if (!(which & bit) || !(b.listed_ & bit)) continue;
        UpdateList& list = updateLists_[i];
        auto at =
            std::lower_bound(list.entries.begin(), list.entries.end(), b.order_,
                             [](const UpdateList::Entry& e, long long order) { return e.order < order; });
        if (at != list.entries.end() && at->behaviour == &b) {
            at->behaviour = nullptr;
            ++list.holes;
        }
        b.listed_ &= static_cast<std::uint8_t>(~bit);
    }
}

void World::CompactUpdateList(UpdateList& list) {
    // Erasing during a pass would move entries under the cursor, so RunUpdates clears iterating
    // before it calls this.
    if (list.holes == 0 || list.iterating) return;
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [](const UpdateList::Entry& e) { return !e.behaviour; }),
                       list.entries.end());
    list.holes = 0;
}

void World::MarkEnabled(Behaviour& b) {
    // enabledCalled_ records that OnEnable is in force and an OnDisable is still owed, which keeps
    // the two calls paired. It differs from enabled_, which is the setting and can be true on an
    // inactive object.
    b.enabledCalled_ = true;
    List(b);
}

void World::MarkDisabled(Behaviour& b) {
    b.enabledCalled_ = false;
    Unlist(b);
}

// --- lifecycle ------------------------------------------------------------------------------------

void World::AwakeAndEnable(Behaviour& b) {
    // The common way into life for a new, activated or re-enabled behaviour. Each step has its own
    // flag, so the method can be called again at any point and does only what is still missing. On
    // an inactive object nothing happens, not even Awake, until ActivateTree comes by.
    if (b.IsDestroyed() || !b.gameObject().activeInHierarchy()) return;
    if (!b.awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        b.awoken_ = true;
        Guarded([&] { b.Awake(); });
    }
    // Awake may have destroyed the behaviour or switched its object off, in which case OnEnable
    // and Start must not follow.
    if (b.IsDestroyed() || !b.gameObject().activeInHierarchy()) return;
    if (b.enabled_ && !b.enabledCalled_) {
        b.enabledCalled_ = true;
        Guarded([&] { b.OnEnable(); });
        // OnEnable may have disabled or destroyed it again.
        if (b.enabledCalled_) List(b);
    }
    if (b.enabled_ && !b.started_ && !b.startQueued_) {
        // Start is not called here but in RunPendingStarts, and the flag keeps a behaviour that is
        // toggled several times from being queued twice.
        b.startQueued_ = true;
        startQueue_.push_back(std::static_pointer_cast<Behaviour>(b.shared_from_this()));
    }
}

void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch() {
    // Batches nest and only the outermost end wakes anything. An end without a begin is ignored.
    if (batchDepth_ <= 0) return;
    if (--batchDepth_ > 0) return;
    std::vector<std::shared_ptr<Behaviour>>& batch = behaviourScratch_.Acquire();
    // Taken out before the loop. The depth is 0 by now, so behaviours added by an Awake are woken
    // on the spot and do not touch the vector being read.
    batch.swap(batchAwake_);
    for (const auto& b : batch)
        AwakeAndEnable(*b);
    behaviourScratch_.Release();
}

void World::ActivateTree(GameObject& object) {
    // Components first, then children that are themselves active.
    std::vector<std::shared_ptr<Component>>& snapshot = componentScratch_.Acquire();
    // A copy, because Awake and OnEnable may add or remove components; its shared pointers also
    // keep removed ones alive until the loop is done.
    snapshot.assign(object.components_.begin(), object.components_.end());
    for (const auto& c : snapshot)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (batchDepth_ > 0 && !b->awoken_) continue;  // the batch will wake it
            AwakeAndEnable(*b);
        }
    componentScratch_.Release();
    std::vector<Transform*>& children = transformScratch_.Acquire();
    // Copied as well, since a callback may move objects to another parent. A child that is
    // switched off itself is passed over with its whole subtree.
    children.assign(object.transform().children().begin(), object.transform().children().end());
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) ActivateTree(child->gameObject());
    transformScratch_.Release();
}

void World::DeactivateTree(GameObject& object) {
    std::vector<std::shared_ptr<Component>>& snapshot = componentScratch_.Acquire();
    snapshot.assign(object.components_.begin(), object.components_.end());
    for (const auto& c : snapshot) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        // Deactivating an object stops its routines; disabling a component does not.
        StopRoutinesOf(*b);
        // Only a behaviour that got OnEnable gets OnDisable, so a disabled component in the tree
        // hears nothing.
        if (b->enabledCalled_) {
            // Cleared before the callback, so an OnDisable that deactivates something again cannot
            // cause a second call.
            MarkDisabled(*b);
            Guarded([&] { b->OnDisable(); });
        }
    }
    componentScratch_.Release();
    std::vector<Transform*>& children = transformScratch_.Acquire();
    children.assign(object.transform().children().begin(), object.transform().children().end());
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) DeactivateTree(child->gameObject());
    transformScratch_.Release();
}

void World::OnActiveChanged(GameObject& object, bool nowActive) {
    if (nowActive)
        ActivateTree(object);
    else
        DeactivateTree(object);
}

void World::OnEnabledChanged(Behaviour& b) {
    // Before Awake there is nothing to do: when the object becomes active, AwakeAndEnable reads
    // the setting itself.
    if (!b.awoken_ || !b.gameObject().activeInHierarchy()) return;
    if (b.enabled_) {
        AwakeAndEnable(b);
    } else if (b.enabledCalled_) {
        MarkDisabled(b);
        Guarded([&] { b.OnDisable(); });
    }
}

// Only queues a weak reference; the work is done in RunDeferredDestroys near the end of Step, so
// the object still works for the rest of the frame. The delay counts scaled time and stands still
// at time scale 0. Queueing the same object twice is harmless, because DestroyImmediate skips one
// already destroyed.
void World::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    std::weak_ptr<Object> weak = object->weak_from_this();
    if (delay > 0.0f)
        timedDestroys_.push_back({weak, time_.time + delay});
    else
        destroyQueue_.push_back(weak);
}

// Callbacks run before this returns, but the memory stays until Compact. An object that is neither
// a game object nor a component is just flagged.
void World::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(*c);
    else
        object->destroyed_ = true;
    dirty_ = true;
}

void World::DestroyComponentNow(Component& component) {
    if (component.IsDestroyed()) return;
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogError("Destroying a transform is not allowed; destroy its game object instead");
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        // Routines and invokes go first, so neither can call into the component once its OnDestroy
        // has run.
        StopRoutinesOf(*b);
        CancelInvokes(*b, nullptr);
        if (b->enabledCalled_) {
            MarkDisabled(*b);
            Guarded([&] { b->OnDisable(); });
        }
        // A component that never had Awake gets no OnDestroy either.
        if (b->awoken_) Guarded([&] { b->OnDestroy(); });
        Unlist(*b);
    }
    component.destroyed_ = true;
    auto& list = component.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // The graveyard holds a reference until Compact, so a component that destroys itself in
        // its own Update is not freed while that call is still running.
        graveyard_.push_back(*it);
        list.erase(it);
    }
    dirty_ = true;
}

// Works in passes over the whole tree: OnDisable for what is active, then the destroyed flags and
// OnDestroy, then release of the components. No OnDestroy in the tree runs before the active parts
// have had their OnDisable.
void World::DestroyNow(GameObject& object) {
    if (object.IsDestroyed()) return;
    // Callbacks may drop other references to the object, and this one keeps it valid to the end.
    std::shared_ptr<GameObject> hold = std::static_pointer_cast<GameObject>(object.shared_from_this());
    if (object.activeInHierarchy()) DeactivateTree(object);
    // Children first would leave a parent with dangling child pointers; walk a copy top down.
    std::vector<GameObject*>& tree = objectScratch_.Acquire();
    std::vector<GameObject*>& stack = objectScratch_.Acquire();
    stack.push_back(&object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A parent is listed before its children. For P with children A and B, where A has a child
        // A1, the stack gives P, B, A, A1.
        tree.push_back(o);
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
    for (GameObject* o : tree) {
        // Set before the components' callbacks, so an OnDestroy sees its object as destroyed and
        // AttachComponent refuses to add to it.
        o->destroyed_ = true;
        destroyedObjects_.push_back(o);
        std::vector<std::shared_ptr<Component>>& snapshot = componentScratch_.Acquire();
        snapshot.assign(o->components_.begin(), o->components_.end());
        for (const auto& c : snapshot) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                StopRoutinesOf(*b);
                CancelInvokes(*b, nullptr);
                if (b->awoken_) Guarded([&] { b->OnDestroy(); });
                Unlist(*b);
            }
            c->destroyed_ = true;
        }
        componentScratch_.Release();
    }
    // Only the top object leaves its parent; the links inside the tree stay as they are.
    object.transform().DetachFromParent();
    for (GameObject* o : tree) {
        // Break the object/component cycle: the components keep their object (a component kept by a
        // Strong handle still reads its object), the object lets go of them.
        for (const auto& c : o->components_)
            graveyard_.push_back(c);
        o->components_.clear();
    }
    // Two buffers were acquired above, tree and stack, so two are released.
    objectScratch_.Release();
    objectScratch_.Release();
    dirty_ = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object)
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; applied to '" + root.name() + "'");
    // Only the root carries this flag, because ActivateScene looks at roots alone. The loop below
    // sets the scene index to -1 throughout the tree.
    root.persistent_ = true;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->sceneIndex_ = -1;
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
}

// --- coroutines -----------------------------------------------------------------------------------

CoroutineHandle World::StartRoutine(Behaviour& host, Coroutine routine, std::string_view name) {
    // The routine runs at once up to its first wait, before this returns, so the handle may belong
    // to one that has already finished. An empty handle comes back if the routine is invalid or
    // its host is inactive or destroyed.
    if (!routine.valid()) return {};
    if (host.IsDestroyed() || !host.gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine '" + host.name() + "' not started: its object is inactive or destroyed");
        return {};
    }
    auto state = std::allocate_shared<RoutineState>(FramePoolAllocator<RoutineState>());
    // From here the state owns the coroutine frame, and the code that ends the routine has to
    // destroy it.
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->host = std::static_pointer_cast<Behaviour>(host.shared_from_this());
    state->hostRaw = &host;
    state->name = name;
    // Registered before the first resume, so a routine that stops all routines of its host finds
    // itself too.
    routines_.push_back(state);
    ResumeRoutine(state);
    return CoroutineHandle(state);
}

// Runs a routine to its next real wait. True means that it is suspended and waiting; false that it
// ended, was stopped or could not be resumed.
bool World::ResumeRoutine(const std::shared_ptr<RoutineState>& state) {
    // Loops rather than recursing when a nested routine or a finished one lets us go on at once.
    for (int guard = 0; guard < 100000; ++guard) {
        if (state->status != RoutineState::Status::Suspended || !state->handle) return false;
        // Destroying a coroutine that is still executing is undefined behaviour. This status makes
        // StopRoutine merely mark it, and the frame is destroyed below once control is back here.
        state->status = RoutineState::Status::Running;
        state->handle.resume();
        auto& promise = state->handle.promise();
        if (state->status == RoutineState::Status::Stopped) {
            state->handle.destroy();
            state->handle = {};
            return false;
        }
        if (state->handle.done()) {
            // An uncaught exception ends this routine alone; it is logged and does not reach the
            // frame loop.
            if (promise.error) {
                try {
                    std::rethrow_exception(promise.error);
                } catch (const std::exception& e) {
                    Debug::LogException(e);
                } catch (...) {
                    Debug::LogError("A coroutine ended with an unknown exception");
                }
            }
            state->status = RoutineState::Status::Done;
            state->handle.destroy();
            state->handle = {};
            return false;
        }
        state->status = RoutineState::Status::Suspended;
        // WaitSatisfied compares this with the current frame, so a wait that is already over
        // cannot resume the routine again in the frame where it yielded.
        state->yieldFrame = time_.frameCount;
        WaitSpec& w = promise.wait;
        switch (w.kind) {
            case WaitSpec::Kind::Seconds:
                // Turns the length of the wait into a point in time: 0.5 yielded at time 10.0
                // becomes 10.5. This happens once per yield, as a second pass would add the time
                // again.
                w.until = time_.time + w.until;
                break;
            case WaitSpec::Kind::RealSeconds:
                w.until = time_.unscaledTime + w.until;
                break;
            case WaitSpec::Kind::FixedUpdate:
                // Remembers the current fixed time; ResumeFixedRoutines wants a later one, so the
                // routine waits for a step that has not happened yet.
                w.until = time_.fixedTime;
                break;
            case WaitSpec::Kind::EndOfFrame:
                endOfFrame_.push_back(state);
                break;
            default:
                break;
        }
        if (promise.pendingChild) {
            promise.pendingChild = false;
            auto child = std::allocate_shared<RoutineState>(FramePoolAllocator<RoutineState>());
            child->handle = std::exchange(promise.child, {});
            child->handle.promise().state = child.get();
            // The child shares the parent's host, so StopRoutinesOf ends both together.
            child->host = state->host;
            child->hostRaw = state->hostRaw;
            routines_.push_back(child);
            w.routine = child;
            // The child also runs to its first wait at once. If it finishes there, the check below
            // continues the parent in the same frame, so nesting a routine that does not wait
            // costs no frame.
            ResumeRoutine(child);
        }
        if (w.kind == WaitSpec::Kind::Routine && (!w.routine || !w.routine->alive())) continue;
        return true;
    }
    Debug::LogError("A coroutine kept resuming without waiting; it was stopped");
    state->status = RoutineState::Status::Stopped;
    return false;
}

bool World::WaitSatisfied(const RoutineState& s) const {
    const WaitSpec& w = s.handle.promise().wait;
    // Tested before the frame check, so a parent may go on in the very frame its nested routine
    // ended.
    if (w.kind == WaitSpec::Kind::Routine) return !w.routine || !w.routine->alive();
    // A routine that yielded in frame 7 is first looked at in frame 8, even with a wait of 0
    // seconds.
    if (s.yieldFrame >= time_.frameCount) return false;
    switch (w.kind) {
        case WaitSpec::Kind::NextFrame:
            return true;
        case WaitSpec::Kind::Seconds:
            return time_.time >= w.until;
        case WaitSpec::Kind::RealSeconds:
            return time_.unscaledTime >= w.until;
        case WaitSpec::Kind::Until:
            // An empty predicate counts as satisfied, here and for While, so the routine goes on
            // instead of hanging.
            return !w.predicate || w.predicate();
        case WaitSpec::Kind::While:
            return !w.predicate || !w.predicate();
        default:
            return false;
    }
}

void World::ResumeFrameRoutines() {
    // The count is fixed up front, so routines started during the pass are not examined until the
    // next frame. A nested routine stands after its parent in the list; if it ends in this pass,
    // the parent was already looked at and continues a frame later.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy of the pointer, since resuming may append to routines_ and move its storage.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->status != RoutineState::Status::Suspended || !s->handle) continue;
        if (!IsFrameWait(s->handle.promise().wait.kind)) continue;
        if (!WaitSatisfied(*s)) continue;
        ResumeRoutine(s);
    }
}

void World::ResumeFixedRoutines() {
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->status != RoutineState::Status::Suspended || !s->handle) continue;
        const WaitSpec& w = s->handle.promise().wait;
        // Strictly later: with steps of 0.02, a routine that yields at fixed time 0.10 resumes in
        // the step that reaches 0.12. Several steps in a frame can therefore resume it several
        // times.
        if (w.kind == WaitSpec::Kind::FixedUpdate && time_.fixedTime > w.until) ResumeRoutine(s);
    }
}

void World::ResumeEndOfFrameRoutines() {
    // Swapped out first, so a routine that waits for the end of the frame again lands in the other
    // vector and runs next frame instead of looping here.
    endOfFrameBatch_.swap(endOfFrame_);
    for (const auto& s : endOfFrameBatch_) {
        if (s->status != RoutineState::Status::Suspended || !s->handle) continue;
        if (s->handle.promise().wait.kind != WaitSpec::Kind::EndOfFrame) continue;
        ResumeRoutine(s);
    }
    endOfFrameBatch_.clear();
}

// A suspended routine's frame is destroyed right here, which runs the destructors of its local
// variables. The state stays in routines_ until Step removes it, since a loop over that vector may
// be running. Stopping an ended routine or an empty handle does nothing.
void World::StopRoutine(const CoroutineHandle& handle) {
    const auto& s = handle.state();
    if (!s || !s->alive()) return;
    if (s->status == RoutineState::Status::Running) {
        s->status = RoutineState::Status::Stopped;  // destroyed once it suspends
        return;
    }
    s->status = RoutineState::Status::Stopped;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
}

// Matches by the raw host pointer, which nested routines carry too.
void World::StopRoutinesOf(const Behaviour& host) {
    // By index: a stopped routine's frame may start others as it goes, which only append.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->hostRaw != &host || !routines_[i]->alive()) continue;
        std::shared_ptr<RoutineState> s = routines_[i];
        StopRoutine(CoroutineHandle(std::move(s)));
    }
}

void World::StopRoutinesNamed(const Behaviour& host, std::string_view name) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const RoutineState& r = *routines_[i];
        // Routines without a name are skipped outright, so an empty name does not match them.
        if (r.hostRaw != &host || !r.alive() || r.name.empty() || r.name != name) continue;
        std::shared_ptr<RoutineState> s = routines_[i];
        StopRoutine(CoroutineHandle(std::move(s)));
    }
}

// --- invokes --------------------------------------------------------------------------------------

void World::AddInvoke(Behaviour& host, std::string name, float delay, float rate) {
    // A negative delay counts as 0. The time is scaled, so invokes pause at time scale 0, and a
    // rate of 0 or less makes it a single call.
    invokes_.push_back({std::static_pointer_cast<Behaviour>(host.shared_from_this()), std::move(name),
                        time_.time + std::max(0.0f, delay), rate});
}

void World::CancelInvokes(const Behaviour& host, const std::string* name) {
    // Only marks the entries, because RunInvokes may be walking the vector by index; it erases
    // them when done. A null name cancels everything of this host.
    for (auto& t : invokes_) {
        auto h = t.host.lock();
        if (h.get() == &host && (!name || t.name == *name)) t.cancelled = true;
    }
}

bool World::IsInvoking(const Behaviour& host, const std::string& name) const {
    for (const auto& t : invokes_) {
        auto h = t.host.lock();
        if (!t.cancelled && h.get() == &host && t.name == name) return true;
    }
    return false;
}

void World::RunInvokes() {
    // Calls may add invokes, so the count is fixed and entries are reached by index; new ones wait
    // for the next frame.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time_.time < invokes_[i].due) continue;
        auto host = invokes_[i].host.lock();
        // Copied because the call below may make the vector grow and move.
        std::string name = invokes_[i].name;
        // Rescheduled before the call, so a method that cancels its own invoke has the last word.
        // There is one call per frame at most: due at 2.0 with rate 0.5, a frame at 3.2 calls once
        // and moves it to 2.5, and the following frames catch up.
        if (invokes_[i].rate > 0)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        if (!host || host->IsDestroyed()) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (!host->DeliverMessage(name, {}))
            Debug::LogWarning("Invoke: '" + host->name() + "' has no method named '" + name + "'");
    }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& t) { return t.cancelled; }),
        invokes_.end());
}

// --- messages from other threads ------------------------------------------------------------------

void World::PostMessage(std::string objectName, std::string method, std::any arg) {
    // The name is looked up on delivery and not here, so the target may be created after the post.
    // An inactive object is not found and its message is dropped with a warning.
    PostToMainThread(
        [this, objectName = std::move(objectName), method = std::move(method), arg = std::move(arg)] {
            Ref<GameObject> target = FindGameObject(objectName);
            if (!target) {
                Debug::LogWarning("Message '" + method + "' to missing object '" + objectName + "' dropped");
                return;
            }
            target->SendMessage(method, arg);
        });
}

void World::PostToMainThread(std::function<void()> action) {
    std::lock_guard lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(action));
}

void World::DeliverQueuedMessages() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Taken out under the lock and run without it, so an action may post again without a
        // deadlock. What it posts is delivered in the next frame.
        batch.swap(mainThreadQueue_);
    }
    for (auto& action : batch)
        Guarded(action);
}

// --- frame ----------------------------------------------------------------------------------------

void World::RunPendingStarts() {
    // Every round takes the whole queue, so behaviours created by a Start get their own Start in
    // the same frame. The rounds are limited, and whatever is left stays queued for the next
    // frame.
    for (int round = 0; round < kMaxCascade && !startQueue_.empty(); ++round) {
        std::vector<std::weak_ptr<Behaviour>>& batch = startBatch_;
        batch.swap(startQueue_);
        for (const auto& weak : batch) {
            auto b = weak.lock();
            if (!b) continue;
            // Cleared even when Start is not due now, so that AwakeAndEnable can queue the
            // behaviour again once it is enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            // Listed before the call. Starts run ahead of the updates in Step, so the first Update
            // follows in the same frame.
            List(*b);
            Guarded([&] { b->Start(); });
        }
        batch.clear();
    }
}

void World::RunUpdates(int which) {
    UpdateList& list = updateLists_[which];
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << which);
    list.iterating = true;
    // Cursor and size are read afresh each time round, since List may insert entries while a
    // callback runs. A re-enabled behaviour that sorts behind the cursor position is therefore
    // still called in this pass.
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Behaviour* b = list.entries[list.cursor].behaviour;
        // An entry can lose its right to be called during the pass, when an earlier callback
        // disables or destroys it. The pointer is still valid then, as memory is not freed until
        // Compact.
        if (!b || !b->started_ || !b->enabledCalled_ || b->IsDestroyed()) continue;
        try {
            if (which == 0)
                b->FixedUpdate();
            else if (which == 1)
                b->Update();
            else
                b->LateUpdate();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        // The base's empty call ran: nothing to call here again.
        if (b->notOverridden_ & bit) Unlist(*b, bit);
    }
    list.iterating = false;
    CompactUpdateList(list);
}

void World::RunFixedSteps() {
    // At time scale 0 there is no scaled time to spend, so physics and FixedUpdate stand still.
    if (time_.deltaTime <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // Frames of 1/60 s with steps of 0.02: the first frame saves up 0.0167 and runs none, the
    // second reaches 0.0333, runs one and keeps 0.0133. The tiny tolerance stops rounding from
    // delaying a step that is just due.
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // FixedUpdate goes first, so forces and velocities set there act in this step's
        // simulation; routines waiting for the step then see its result.
        RunUpdates(0);
        Rigidbody::SimulateStep();
        Physics2D::Simulate(static_cast<float>(time_.fixedDeltaTime));
        ResumeFixedRoutines();
        time_.inFixedStep = false;
        ++steps;
    }
    // After a long stall the backlog is dropped. A frame of 1 s runs 17 steps, 0.34 s of
    // simulation, and forgets the rest; otherwise the debt would slow the next frames too.
    if (steps == kMaxFixedStepsPerFrame) time_.fixedAccumulator = 0;
}

// Moves delayed destroys that have come due into the queue, then empties the queue in rounds, so
// an OnDestroy that destroys something else is served in the same frame.
void World::RunDeferredDestroys() {
    if (!timedDestroys_.empty()) {
        for (auto& t : timedDestroys_)
            if (time_.time >= t.due) destroyQueue_.push_back(t.object), t.object.reset();
        // Resetting the reference above makes the entry expired, so this removes the moved ones
        // together with those whose object has already gone.
        timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                            [](const auto& t) { return t.object.expired(); }),
                             timedDestroys_.end());
    }
    for (int round = 0; round < kMaxCascade && !destroyQueue_.empty(); ++round) {
        std::vector<std::weak_ptr<Object>>& batch = destroyBatch_;
        batch.swap(destroyQueue_);
        for (const auto& weak : batch)
            if (auto o = weak.lock()) DestroyImmediate(o.get());
        batch.clear();
    }
}

namespace {

// Drops the holes, keeping the order, and tells every entry its new place.
template <class T, class Slot>
void Squeeze(std::vector<std::shared_ptr<T>>& list, Slot&& slotOf) {
    // For [a, empty, b] the result is a at 0 and b at 1, with b's slot rewritten to 1. Stale slots
    // would make Compact miss the entry.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        if (keep != i) list[keep] = std::move(list[i]);
        slotOf(*list[keep]) = keep;
        ++keep;
    }
    list.resize(keep);
}

bool Worth(std::size_t holes, std::size_t size) {
    // Squeezing costs a walk over the list, so it waits for enough holes: 65 holes among 129
    // entries qualify, among 130 they do not.
    return holes > 64 && holes * 2 > size;
}

}  // namespace

// Frees what was destroyed since the last call. It must not run inside a pass over behaviours,
// whose raw pointers depend on the delay.
void World::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Only what was destroyed is touched: its entries become holes.
    for (const auto& c : graveyard_) {
        // The slot is trusted only if the entry there really is this component.
        if (c->slot_ < components_.size() && components_[c->slot_].lock() == c) {
            components_[c->slot_].reset();
            ++componentHoles_;
        }
        if (auto* b = dynamic_cast<Behaviour*>(c.get());
            b && b->behaviourSlot_ < behaviours_.size() && behaviours_[b->behaviourSlot_].get() == b) {
            Unlist(*b);
            behaviours_[b->behaviourSlot_].reset();
            ++behaviourHoles_;
        }
    }
    // The destroyed objects' memory goes here, and with it every weak handle to them.
    graveyard_.clear();
    for (GameObject* o : destroyedObjects_) {
        // objects_ still owns these objects, so the raw pointers survived the clearing of the
        // graveyard.
        if (o->slot_ >= objects_.size() || objects_[o->slot_].get() != o) continue;
        --liveObjects_;
        ++objectHoles_;
        objects_[o->slot_].reset();  // may free o
    }
    destroyedObjects_.clear();
    if (Worth(objectHoles_, objects_.size())) {
        Squeeze(objects_, [](GameObject& o) -> std::size_t& { return o.slot_; });
        objectHoles_ = 0;
    }
    if (Worth(behaviourHoles_, behaviours_.size())) {
        Squeeze(behaviours_, [](Behaviour& b) -> std::size_t& { return b.behaviourSlot_; });
        behaviourHoles_ = 0;
    }
    if (Worth(componentHoles_, components_.size())) {
        // A weak entry can only be read by locking it; an expired one counts as a hole.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            std::shared_ptr<Component> c = components_[i].lock();
            if (!c) continue;
            c->slot_ = keep;
            if (keep != i) components_[keep] = std::move(components_[i]);
            ++keep;
        }
        components_.resize(keep);
        componentHoles_ = 0;
    }
}

// One frame. The order of the phases is a promise to game code: Start before the first Update,
// physics before Update, routines between Update and LateUpdate, destroys and scene changes after
// all of these.
void World::Step(double dt) {
    if (dt < 0) dt = 0;
    // Raised first, so routines that yielded in the previous frame now count as old enough to
    // resume.
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    // With a mixer driving the audio clock, adding dt here as well would count the time twice.
    if (!time_.dspDrivenExternally) time_.dspTime += dt;

    DeliverQueuedMessages();
    RunPendingStarts();
    RunFixedSteps();
    RunUpdates(1);
    RunInvokes();
    ResumeFrameRoutines();
    RunUpdates(2);
    ResumeEndOfFrameRoutines();
    RunDeferredDestroys();
    // Comes after the destroys, so objects already queued are gone before a new scene is built.
    ActivatePendingScenes();

    // Ended routines are removed only here, where no loop over routines_ is under way.
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->alive(); }),
        routines_.end());
    Compact();
}

void World::SendApplicationFocus(bool focused) {
    // A copy that shares ownership, since callbacks may create or destroy behaviours. It may
    // contain holes, hence the null test.
    std::vector<std::shared_ptr<Behaviour>> snapshot = behaviours_;
    for (const auto& b : snapshot)
        if (b && b->isActiveAndEnabled()) Guarded([&] { b->OnApplicationFocus(focused); });
}

void World::SendApplicationPause(bool paused) {
    std::vector<std::shared_ptr<Behaviour>> snapshot = behaviours_;
    for (const auto& b : snapshot)
        if (b && b->isActiveAndEnabled()) Guarded([&] { b->OnApplicationPause(paused); });
}

// --- scenes ---------------------------------------------------------------------------------------

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    // Registering an index again replaces the scene's name and builder instead of adding a second
    // entry.
    for (auto& s : scenes_) {
        if (s.buildIndex == buildIndex) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool World::HasScene(int buildIndex) const {
    return std::any_of(scenes_.begin(), scenes_.end(),
                       [&](const auto& s) { return s.buildIndex == buildIndex; });
}

// Queues the change for the end of a Step, so the calling code finishes in the old scene. The
// synchronous flag means it waits neither for another frame nor for allowSceneActivation. An
// unknown index gives null.
std::shared_ptr<AsyncOperation> World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Debug::LogError("Scene " + std::to_string(buildIndex) + " is not in the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingLoads_.push_back({buildIndex, op, time_.frameCount, true});
    return op;
}

bool World::CancelSceneLoad(const std::shared_ptr<AsyncOperation>& operation) {
    // A null operation matches nothing. A load whose activation has begun has already left the
    // list and cannot be cancelled.
    auto it = std::find_if(pendingLoads_.begin(), pendingLoads_.end(),
                           [&](const PendingLoad& l) { return operation && l.operation == operation; });
    if (it == pendingLoads_.end()) return false;
    pendingLoads_.erase(it);
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Debug::LogError("Scene " + std::to_string(buildIndex) + " is not in the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The request frame is kept so that activation happens in a later frame at the earliest, which
    // gives the caller time to clear allowSceneActivation.
    pendingLoads_.push_back({buildIndex, op, time_.frameCount, false});
    return op;
}

void World::ActivatePendingScenes() {
    // In request order; a held asynchronous load holds back the ones behind it.
    while (!pendingLoads_.empty()) {
        PendingLoad load = pendingLoads_.front();
        if (!load.synchronous &&
            (!load.operation->allowSceneActivation || load.requestFrame >= time_.frameCount))
            return;
        // Removed before activation, since the builder and callbacks may request or cancel loads
        // and so change the list. The local copy keeps the operation alive.
        pendingLoads_.erase(pendingLoads_.begin());
        ActivateScene(load.buildIndex);
        if (load.operation) {
            // Set before the event, so listeners already see the operation as done.
            load.operation->done_ = true;
            load.operation->completed.Raise();
        }
    }
}

void World::ActivateScene(int buildIndex) {
    auto entry = std::find_if(scenes_.begin(), scenes_.end(),
                              [&](const auto& s) { return s.buildIndex == buildIndex; });
    if (entry == scenes_.end()) return;
    // Unload: every root that is not kept across loads goes, with OnDisable and OnDestroy.
    std::vector<std::shared_ptr<GameObject>> roots;
    // Roots are gathered first, because DestroyNow runs game callbacks that may add objects while
    // objects_ is being read.
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed() && !o->transform().parent() && !o->persistent_) roots.push_back(o);
    for (const auto& r : roots)
        DestroyNow(*r);
    // Frees the old scene's objects before the new one is built, so both are not held in memory
    // together.
    Compact();

    activeScene_ = SceneInfo{buildIndex, entry->name};
    buildingScene_ = buildIndex;
    // The builder's behaviours are woken together in EndBatch, once the scene is complete. If the
    // builder throws, Guarded logs it and the batch still ends, waking what was made so far.
    BeginBatch();
    // A copy, because the builder may register scenes, which can move the entries of scenes_.
    SceneBuilder builder = entry->builder;
    Guarded([&] { builder(); });
    EndBatch();
    buildingScene_ = -1;
    sceneLoaded.Raise(activeScene_);
}

void World::Shutdown() {
    // Guards against a callback that calls Shutdown again. A later call is fine and finds the
    // lists empty, as when the destructor follows an explicit shutdown.
    if (shuttingDown_) return;
    shuttingDown_ = true;
    {
        // Sent before anything is destroyed, so every receiver can still reach the others.
        // Disabled behaviours get it too, provided Awake has run.
        std::vector<std::shared_ptr<Behaviour>> snapshot = behaviours_;
        for (const auto& b : snapshot)
            if (b && !b->IsDestroyed() && b->awoken_) Guarded([&] { b->OnApplicationQuit(); });
    }
    std::vector<std::shared_ptr<GameObject>> roots;
    // Unlike a scene change, this includes the persistent roots.
    for (const auto& o : objects_)
        if (o && !o->IsDestroyed() && !o->transform().parent()) roots.push_back(o);
    for (const auto& r : roots)
        DestroyNow(*r);
    // Destroys coroutine frames that the destroys above did not end, and does it before the vector
    // is cleared, because nothing else frees them.
    for (const auto& s : routines_)
        if (s->handle) {
            s->status = RoutineState::Status::Stopped;
            s->handle.destroy();
            s->handle = {};
        }
    routines_.clear();
    endOfFrame_.clear();
    invokes_.clear();
    startQueue_.clear();
    batchAwake_.clear();
    destroyQueue_.clear();
    timedDestroys_.clear();
    pendingLoads_.clear();
    // Forces Compact to do its work, so graveyard and destroyed objects are released while the
    // slots still match the lists cleared below.
    dirty_ = true;
    Compact();
    objects_.clear();
    behaviours_.clear();
    components_.clear();
    objectHoles_ = componentHoles_ = behaviourHoles_ = 0;
    liveObjects_ = 0;
    for (UpdateList& list : updateLists_) {
        list.entries.clear();
        list.holes = 0;
    }
    shuttingDown_ = false;
}

// --- statics --------------------------------------------------------------------------------------

void Destroy(const Ref<Object>& object, float delay) {
    // Tested before World::Current, which aborts without a world, so destroying null is harmless
    // at any time.
    if (object.IsNull()) return;
    World::Current().Destroy(object.get(), delay);
}

void DestroyImmediate(const Ref<Object>& object) {
    if (object.IsNull()) return;
    World::Current().DestroyImmediate(object.get());
}

void DontDestroyOnLoad(GameObject& object) {
    World::Current().DontDestroyOnLoad(object);
}

}  // namespace quorvel
