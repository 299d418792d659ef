#include "framework/TimeManager.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/timeractions/CameraFocusTimerAction.h"
#include "framework/timeractions/TimeScaleTimerAction.h"

namespace Core {

using TimerActions::TimerAction;

bool TimeManager::_IsSingleKind(const TimerAction& a) const {
    return dynamic_cast<const TimerActions::TimeScaleTimerAction*>(&a) ||
           dynamic_cast<const TimerActions::CameraFocusTimerAction*>(&a);
}

void TimeManager::Add(Action action) {
    if (!action) return;
    if (_IsSingleKind(*action)) {
        const auto& kind = typeid(*action);
        for (size_t i = 0; i < _Actions.size(); ++i) {
            auto& e = _Actions[i];
            if (!e.removed && typeid(*e.action) == kind) {
                _Drop(i);
                break;
            }
        }
    }
    _Actions.push_back({std::move(action), false});
    _Compact();
}

void TimeManager::Remove(const TimerAction* action) {
    for (size_t i = 0; i < _Actions.size(); ++i)
        if (!_Actions[i].removed && _Actions[i].action.get() == action) {
            _Drop(i);
            break;
        }
    _Compact();
}

void TimeManager::Update() {
    // A step may end the scene, and with it this timer: stay alive until the walk is over.
    auto self = weak_from_this().lock();
    const float dt = Engine::Time::DeltaTime();
    // Frame time divided by the time scale, which is the unscaled frame time (never NaN or
    // infinite, even at a time scale of 0).
    const float real = Engine::Time::UnscaledDeltaTime();
    ++_Walking;
    // By index, re-reading the length: actions appended by a step get their first step now.
    // Nothing is erased during the walk, so no index shifts under it.
    for (size_t i = 0; i < _Actions.size(); ++i) {
        if (_Actions[i].removed) continue;
        Action a = _Actions[i].action;
        if (a->Delay > 0) {
            a->Delay -= dt;
            continue;
        }
        a->Timer += real;
        if (a->Timer > a->TimeMax) {
            Engine::World::Guard("TimerAction.Exec", [&] { a->Exec(); });
            // Exec may have taken it out itself (Remove, Clear): then it was disposed there.
            if (!_Actions[i].removed) _Drop(i);
        } else {
            Engine::World::Guard("TimerAction.Update", [&] { a->Update(); });
        }
    }
    --_Walking;
    _Compact();
}

void TimeManager::Clear() {
    for (size_t i = 0; i < _Actions.size(); ++i)
        if (!_Actions[i].removed) _Drop(i);
    _Compact();
}

void TimeManager::End() {
    auto self = weak_from_this().lock();
    ++_Walking;
    // A final step may add actions: they end too, round after round, so that the list ends
    // empty. Final steps that keep adding for ever are cut off; what is left goes unrun.
    size_t from = 0;
    for (int round = 0; from < _Actions.size(); ++round) {
        if (round == END_ROUNDS_MAX) {
            Engine::Log::Warning("TimeManager.End: final steps still adding actions after " +
                                 std::to_string(END_ROUNDS_MAX) + " rounds; the rest is dropped unrun");
            for (size_t i = from; i < _Actions.size(); ++i)
                if (!_Actions[i].removed) _Drop(i);
            break;
        }
        const size_t count = _Actions.size();
        for (size_t i = from; i < count; ++i) {
            if (_Actions[i].removed) continue;
            Action a = _Actions[i].action;
            _Actions[i].removed = true;
            Engine::World::Guard("TimerAction.Exec", [&] { a->Exec(); });
            a->Dispose();
        }
        from = count;
    }
    --_Walking;
    _Compact();
}

void TimeManager::Dispose() { Clear(); }

int TimeManager::Count() const {
    return static_cast<int>(std::count_if(_Actions.begin(), _Actions.end(), [](const Entry& e) { return !e.removed; }));
}

void TimeManager::_Drop(size_t index) {
    Action a = _Actions[index].action;
    _Actions[index].removed = true;
    a->Dispose();
}

void TimeManager::_Compact() {
    if (_Walking > 0) return;
    std::erase_if(_Actions, [](const Entry& e) { return e.removed; });
}

}  // namespace Core
