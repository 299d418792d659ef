#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;
class Component;

// Where engine modules hook into the frame.
enum class FramePhase {
    Input,      // 1: sample input (before time advances)
    Animate,    // 6: animation and particles
    Render,     // 7: cameras by depth
    BeginGUI,   // 7: before the OnGUI pass
    EndGUI,     // 7: after the OnGUI pass
    Present,    // 7: show the frame
    EndFrame,   // 8: after objects were freed and the scene switched
};

// The objects of the running game and the frame that drives them.
class World {
public:
    // One frame, in the engine's order:
    // input, time, fixed steps, Start, Update, routines, animation, render + OnGUI, frees and scene switch.
    static void Frame();
    // Frame with an explicit real time instead of the fixed step or the clock.
    static void Frame(float unscaledDelta);
    static void RunFrames(int n);

    // Destroys every object at once (OnDestroy runs) and drops every phase hook.
    static void Reset();

    static void AddPhase(FramePhase phase, std::function<void()> fn);

    // Every exception that escapes game code is caught at a boundary and logged here.
    static void ReportException(std::string_view where, std::exception_ptr e);
    // Called after each reported exception with the component whose Start, Update, FixedUpdate,
    // OnGUI or routine raised it (null elsewhere). One hook; survives Reset.
    using ExceptionHook = std::function<void(std::string_view where, Component* component, std::exception_ptr e)>;
    static void SetExceptionHook(ExceptionHook hook);
    template <class F>
    static void Guard(std::string_view where, F&& f) {
        try {
            f();
        } catch (...) {
            ReportException(where, std::current_exception());
        }
    }

    static const std::vector<SceneObject*>& Objects();  // creation order, destroyed ones included until freed
    static int ObjectCount();
    // Objects made since the program started (a benchmark tells the frames that built nothing).
    static uint64_t ObjectsCreated();
    static void ApplicationPause(bool paused);
    // Frees objects destroyed so far (frame end does this; tests may call it).
    static void FreeDestroyed();

    // Engine internals.
    static void _Register(std::unique_ptr<SceneObject> obj);
    static void _RegisterComponent(Component* c);
    static void _ListRoutines(Component* c);
    static void _MarkDirty();
    // False once the world's statics have ended (at exit).
    static bool _Exists();

private:
    static void _RunRoutines();
    static void _CallEach(std::vector<Component*>& list, const char* where, void (Component::*hook)(),
                          bool Component::*empty);
};

}  // namespace Engine
