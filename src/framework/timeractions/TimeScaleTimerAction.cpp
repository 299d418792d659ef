/*
 * Applies the stored time scale to the engine on execution.
 */
#include "framework/timeractions/TimeScaleTimerAction.h"

#include "engine/core/Time.h"

namespace Core::TimerActions {

void TimeScaleTimerAction::Exec() { Engine::Time::SetTimeScale(_Scale); }

}  // namespace Core::TimerActions
