#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {

class Routine;
class SceneObject;
class Transform;
struct RoutineState;

// Behaviour attached to a scene object; the engine calls its hooks (see World::Frame).
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    SceneObject* ObjectPtr() const { return object_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    // Enabled, its object active and not destroyed.
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }

    // Runs the routine's first step now; later steps resume in the frame's step phase.
    // Routines keep running while this component is disabled and end with it.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutines() const;
    // While held, this component's routines stand still and their waits do not run down.
    void HoldRoutines(bool held) { routinesHeld_ = held; }
    bool RoutinesHeld() const { return routinesHeld_; }

    // Removes this component at frame end (OnDestroy runs then).
    static void Destroy(Component* c);

    virtual void Awake() {}
    virtual void Start() {}
    // The frame passes over components whose Update or OnGUI turned out to be these.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() { noGUI_ = true; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}
    virtual bool HasFixedUpdate() const { return false; }

    // Pools (engine): a component that can be kept past its object's end and brought back as
    // its build left it. _OnPark leaves the engine's lists as the destructor would; _OnReuse puts
    // it back as the build made it and joins those lists again as a new component would.
    virtual bool _Reusable() const { return false; }
    virtual void _OnPark() {}
    virtual void _OnReuse() {}

private:
    friend class SceneObject;
    friend class World;
    friend class ObjectPool;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool removed_ = false;
    bool routinesHeld_ = false;
    bool destroyedHookRan_ = false;
    bool noUpdate_ = false;
    bool noGUI_ = false;
    bool routineListed_ = false;  // on the frame's list of components with routines
    uint64_t order_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace Engine
