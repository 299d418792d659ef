#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
struct WorldState {
    std::vector<std::unique_ptr<SceneObject>> owned;
    std::vector<SceneObject*> objects;
    std::vector<Component*> components;  // creation order
    // Sublists of components, each in creation order, so that a frame touches only those it
    // may call: not started yet; with a FixedUpdate; not known to have the empty Update or
    // OnGUI; having started a routine.
    std::vector<Component*> unstarted, fixed, updating, guiing, routined;
    size_t routineAt = 0;  // _RunRoutines' place in `routined`, while it runs
    bool routinesRunning = false;
    std::vector<std::pair<FramePhase, std::function<void()>>> phases;
    bool dirty = false;
    bool resetting = false;  // Reset frees everything: nothing goes back to a pool
    uint64_t nextOrder = 0;
    uint64_t created = 0;
    float fixedAccumulator = 0;
    bool clockStarted = false;
    std::chrono::steady_clock::time_point lastFrame;
    Component* running = nullptr;  // whose call is under way, for the exception hook
    World::ExceptionHook exceptionHook;
    // FreeDestroyed's lists, kept for their room (a nested call makes its own)
    std::vector<Component*> dying;
    std::vector<std::unique_ptr<SceneObject>> freed;
    ~WorldState();
};
bool g_worldGone = false;
WorldState::~WorldState() { g_worldGone = true; }
WorldState& W() {
    static WorldState w;
    return w;
}

// Guard, with the component named to the exception hook.
template <class F>
void GuardIn(Component* c, std::string_view where, F&& f) {
    Component* outer = W().running;
    W().running = c;
    World::Guard(where, f);
    W().running = outer;
}

void RunPhase(FramePhase phase) {
    auto& phases = W().phases;
    for (size_t i = 0; i < phases.size(); ++i)
        if (phases[i].first == phase) {
            auto fn = phases[i].second;
            World::Guard("frame", fn);
        }
}

bool RoutineReady(const RoutineState& s) {
    return Time::FrameCount() >= s.resumeFrame && Time::TimeSinceStart() >= s.resumeAt;
}

// Steps a routine (or the innermost routine it awaits) if its wait is over.
void StepRoutine(RoutineState& s) {
    if (s.done || s.stopped) return;
    if (s.waitingOn) {
        auto child = s.waitingOn;
        StepRoutine(*child);
        if (!child->done && !child->stopped) return;
        s.waitingOn = nullptr;
        ResumeRoutine(s);
        return;
    }
    if (RoutineReady(s)) ResumeRoutine(s);
}

// A held frame: the wait (and the waits it stands on) ends one frame and one step later.
void DelayRoutine(RoutineState& s, double seconds) {
    s.resumeAt += seconds;
    ++s.resumeFrame;
    if (s.waitingOn) DelayRoutine(*s.waitingOn, seconds);
}

}  // namespace

void World::_RunRoutines() {
    // A routine may start one on another component: _ListRoutines keeps the place.
    auto& w = W();
    auto& comps = w.routined;
    w.routinesRunning = true;
    for (w.routineAt = 0; w.routineAt < comps.size(); ++w.routineAt) {
        Component* c = comps[w.routineAt];
        if (c->removed_) continue;
        auto& list = c->routines_;
        if (c->routinesHeld_) {
            for (auto& state : list) DelayRoutine(*state, Time::DeltaTime());
            continue;
        }
        for (size_t j = 0; j < list.size(); ++j) {
            auto state = list[j];  // kept alive while it runs
            GuardIn(c, "routine", [&] { StepRoutine(*state); });
            if (c->removed_) break;
        }
        std::erase_if(c->routines_, [](const std::shared_ptr<RoutineState>& r) {
            return (r->done || r->stopped) && !r->running;
        });
    }
    w.routinesRunning = false;
}

// Component internals are reached through friendship.
void World::Frame() {
    float dt;
    auto now = std::chrono::steady_clock::now();
    if (Time::FixedStep() > 0) {
        dt = Time::FixedStep();
    } else {
        dt = W().clockStarted ? std::chrono::duration<float>(now - W().lastFrame).count() : 1.0f / 60.0f;
    }
    W().clockStarted = true;
    W().lastFrame = now;
    Frame(dt);
}

void World::Frame(float unscaledDelta) {
    auto& w = W();
    // 1. input, time
    RunPhase(FramePhase::Input);
    Time::_BeginFrame(unscaledDelta);

    // 2. fixed steps
    w.fixedAccumulator += Time::DeltaTime();
    while (w.fixedAccumulator >= Time::FixedDeltaTime()) {
        w.fixedAccumulator -= Time::FixedDeltaTime();
        for (size_t i = 0; i < w.fixed.size(); ++i) {
            Component* c = w.fixed[i];
            if (c->started_ && c->IsActiveAndEnabled()) GuardIn(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
    }

    // 3. Start of components added since the last frame
    bool startedSome = false;
    for (size_t i = 0; i < w.unstarted.size(); ++i) {
        Component* c = w.unstarted[i];
        if (!c->started_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            startedSome = true;
            GuardIn(c, "Start", [&] { c->Start(); });
        }
    }
    if (startedSome) std::erase_if(w.unstarted, [](Component* c) { return c->started_; });

    // 4. Update, in creation order
    _CallEach(w.updating, "Update", &Component::Update, &Component::noUpdate_);

    // 5. routines
    _RunRoutines();

    // 6. animation, particles
    RunPhase(FramePhase::Animate);

    // 7. cameras, then labels
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::BeginGUI);
    _CallEach(w.guiing, "OnGUI", &Component::OnGUI, &Component::noGUI_);
    RunPhase(FramePhase::EndGUI);
    RunPhase(FramePhase::Present);

    // 8. frees and the scene switch
    FreeDestroyed();
    SceneManager::_ApplyPending();
    RunPhase(FramePhase::EndFrame);
}

// A hook of every started, active component of the list, which then drops those whose hook
// turned out to be the empty one.
void World::_CallEach(std::vector<Component*>& list, const char* where, void (Component::*hook)(),
                      bool Component::*empty) {
    bool anyEmpty = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started_ && c->IsActiveAndEnabled()) {
            GuardIn(c, where, [&] { (c->*hook)(); });
            anyEmpty |= c->*empty;
        }
    }
    if (anyEmpty) std::erase_if(list, [empty](Component* c) { return c->*empty; });
}

void World::RunFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void World::FreeDestroyed() {
    auto& w = W();
    std::vector<Component*> dying = std::move(w.dying);
    std::vector<std::unique_ptr<SceneObject>> freed = std::move(w.freed);
    // Several rounds: an OnDestroy hook may destroy more.
    for (int round = 0; w.dirty && round < 64; ++round) {
        w.dirty = false;
        dying.clear();
        for (auto* c : w.components)
            if (c->removed_ && !c->destroyedHookRan_) dying.push_back(c);
        for (auto* c : dying) {
            c->destroyedHookRan_ = true;
            Guard("OnDestroy", [&] { c->OnDestroy(); });
        }
        if (w.dirty) continue;  // hooks destroyed more: run their hooks before freeing
        std::erase_if(w.components, [](Component* c) { return c->removed_; });
        for (auto* list : {&w.unstarted, &w.fixed, &w.updating, &w.guiing, &w.routined})
            std::erase_if(*list, [](Component* c) { return c->removed_; });
        // components removed on their own (the object lives on)
        for (auto* o : w.objects)
            if (!o->destroyed_)
                std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
        std::erase_if(w.objects, [](SceneObject* o) { return o->destroyed_; });
        // Units a pool built go back to it, the last made first: a unit built below another
        // leaves it before the one above is looked at.
        if (!w.resetting)
            for (size_t i = w.owned.size(); i-- > 0;) {
                SceneObject* o = w.owned[i].get();
                if (o->destroyed_ && o->pool_ && !o->parked_) o->pool_->_Offer(*o);
            }
        // children before parents is not needed: destructors unlink both ways
        for (auto& o : w.owned)
            if (o->destroyed_) {
                if (o->parked_) (void)o.release();  // the pool holds it now
                else freed.push_back(std::move(o));
            }
        std::erase_if(w.owned, [](const std::unique_ptr<SceneObject>& o) { return !o; });
        freed.clear();
    }
    dying.clear();
    w.dying = std::move(dying);
    w.freed = std::move(freed);
}

void World::Reset() {
    auto& w = W();
    for (auto* o : w.objects) SceneObject::Destroy(o);
    w.resetting = true;
    FreeDestroyed();
    w.resetting = false;
    ObjectPool::_DropAll();
    w.owned.clear();
    w.objects.clear();
    w.components.clear();
    for (auto* list : {&w.unstarted, &w.fixed, &w.updating, &w.guiing, &w.routined}) list->clear();
    w.phases.clear();
    w.dirty = false;
    w.fixedAccumulator = 0;
    w.clockStarted = false;
    SceneManager::Reset();
}

void World::AddPhase(FramePhase phase, std::function<void()> fn) { W().phases.emplace_back(phase, std::move(fn)); }

void World::ReportException(std::string_view where, std::exception_ptr e) {
    std::string msg;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        msg = ex.what();
    } catch (...) {
        msg = "unknown exception";
    }
    Log::Error(msg);
    if (auto hook = W().exceptionHook) hook(where, W().running, e);
}

void World::SetExceptionHook(ExceptionHook hook) { W().exceptionHook = std::move(hook); }

const std::vector<SceneObject*>& World::Objects() { return W().objects; }
int World::ObjectCount() { return static_cast<int>(W().objects.size()); }
uint64_t World::ObjectsCreated() { return W().created; }

void World::ApplicationPause(bool paused) {
    auto& comps = W().components;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c->removed_) Guard("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void World::_Register(std::unique_ptr<SceneObject> obj) {
    ++W().created;
    W().objects.push_back(obj.get());
    W().owned.push_back(std::move(obj));
}

void World::_RegisterComponent(Component* c) {
    auto& w = W();
    c->order_ = w.nextOrder++;
    w.components.push_back(c);
    w.unstarted.push_back(c);
    if (c->HasFixedUpdate()) w.fixed.push_back(c);
    w.updating.push_back(c);
    w.guiing.push_back(c);
}

void World::_ListRoutines(Component* c) {
    auto& w = W();
    auto& list = w.routined;
    const auto at = std::upper_bound(list.begin(), list.end(), c->order_,
                                     [](uint64_t order, const Component* o) { return order < o->order_; });
    const size_t pos = static_cast<size_t>(at - list.begin());
    list.insert(at, c);
    c->routineListed_ = true;
    // put in before the running pass's place: that pass goes on from the same component
    if (w.routinesRunning && pos <= w.routineAt) ++w.routineAt;
}

void World::_MarkDirty() { W().dirty = true; }
bool World::_Exists() { return !g_worldGone; }

}  // namespace Engine
