#pragma once
#include <memory>
#include <vector>

#include "framework/timeractions/TimerAction.h"

namespace Core {

// The scene's scheduler of timed actions (GameVar.Timer). It owns every pending action and
// disposes each one as it leaves.
class TimeManager : public std::enable_shared_from_this<TimeManager> {
public:
    using Action = std::shared_ptr<TimerActions::TimerAction>;

    TimeManager() = default;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Appends the action. A time-scale or camera-focus action first removes and disposes the first
    // pending action of exactly its class, so the last one added wins.
    void Add(Action action);

    // The first pending action that is a T (subclasses count), else null.
    template <class T>
    std::shared_ptr<T> Get() const {
        for (const auto& e : _Actions)
            if (!e.removed)
                if (auto t = std::dynamic_pointer_cast<T>(e.action)) return t;
        return nullptr;
    }

    // Removes and disposes the action (no Exec). Nothing when it is not pending.
    void Remove(const TimerActions::TimerAction* action);
    void Remove(const Action& action) { Remove(action.get()); }

    // The per-frame step.
    void Update();

    // Disposes every pending action without running it.
    void Clear();
    // Removes and disposes every pending action that is a T.
    template <class T>
    void Clear() {
        for (size_t i = 0; i < _Actions.size(); ++i)
            if (!_Actions[i].removed && dynamic_cast<T*>(_Actions[i].action.get())) _Drop(i);
        _Compact();
    }
    // Runs the final step of every pending action at once, whatever its delay or time, and of
    // every action those steps add, until none is pending (at most END_ROUNDS_MAX rounds).
    void End();
    static constexpr int END_ROUNDS_MAX = 100;
    // Disposes every pending action; the scene ends.
    void Dispose();

    // Pending actions, in the order they were added.
    int Count() const;

private:
    struct Entry {
        Action action;
        bool removed = false;
    };
    // Marks the entry gone and disposes its action. While a walk is running the entry stays in
    // place (so indices stay valid); it is erased once the walk is over.
    void _Drop(size_t index);
    void _Compact();
    bool _IsSingleKind(const TimerActions::TimerAction& a) const;

    std::vector<Entry> _Actions;
    int _Walking = 0;
};

}  // namespace Core
