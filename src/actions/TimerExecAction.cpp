#include "actions/TimerExecAction.h"

#include "actions/model/SenderRef.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"

namespace Core::Actions {

void TimerExecAction::AddAction(float delay, ActionList actions) {
    _Delays.push_back(delay);
    _Actions.push_back(std::move(actions));
}

void TimerExecAction::Exec(IActionSender* sender) {
    if (!GameVar::Timer) throw GameException("timer_exec: no scene timer");
    // The run keeps its sender weakly: one that has left the scene by then is no sender at all.
    const SenderRef ref(sender);
    for (size_t i = 0; i < _Delays.size(); ++i) {
        for (const auto& action : _Actions[i]) {
            GameVar::Timer->Add(std::make_shared<TimerActions::DelegateTimerAction>(
                [ref, action](const FuncArgs&) { action->Exec(ref.Get()); }, _Delays[i]));
        }
    }
}

}  // namespace Core::Actions
