#include "actions/TimeScaleAction.h"

#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/TimeScaleTimerAction.h"

namespace Core::Actions {

void TimeScaleAction::Exec(IActionSender* /*sender*/) {
    if (!GameVar::Timer) throw GameException("timescale: no scene timer");
    // The engine refuses a negative scale and keeps the one it has.
    Engine::Time::SetTimeScale(_Scale);
    GameVar::Timer->Add(std::make_shared<TimerActions::TimeScaleTimerAction>(1.0f, _Time));
}

}  // namespace Core::Actions
