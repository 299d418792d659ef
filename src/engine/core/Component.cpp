/*
 * Runs a component's routines and marks it for removal. StartRoutine, StopAllRoutines and
 * RunningRoutines share the routines_ list, and Destroy sets removed_, after which no new routine
 * starts.
 */
#include "engine/core/Component.h"

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !removed_ && object_ && object_->ActiveInHierarchy(); }

void Component::StartRoutine(Routine routine) {
    if (!routine.Valid() || removed_) return;
    auto state = routine.State();
    // Listed before its first step, so a StopAllRoutines call made within that step reaches it
    // too; the local copy keeps the state alive meanwhile.
    routines_.push_back(state);
    if (!routineListed_) World::_ListRoutines(this);
    World::Guard("routine", [&] { ResumeRoutine(*state); });
}

void Component::StopAllRoutines() {
    for (auto& r : routines_) r->stopped = true;
    // a routine that is running stops itself here: it is freed once it has suspended
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return !r->running; });
}

int Component::RunningRoutines() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r->done && !r->stopped) ++n;
    return n;
}

void Component::Destroy(Component* c) {
    if (!c || c->removed_) return;
    // Set first, so a repeated Destroy returns early.
    c->removed_ = true;
    c->Kill();
    World::_MarkDirty();
}

}  // namespace Engine
