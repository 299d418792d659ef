/*
 * Fades the stage colour by interpolating between two stored colours each frame and writing the
 * exact end colour on completion.
 */
#include "framework/timeractions/StageColorTimerAction.h"

#include "framework/GameVar.h"
#include "framework/timeractions/anim/Transition.h"
#include "stage/StageController.h"

namespace Core::TimerActions {

// Without a stage the start equals the end colour, so a stage appearing later shows no blend.
StageColorTimerAction::StageColorTimerAction(Engine::Color color, float time)
    : TimerAction(time, 0), _StartColor(GameVar::Stage ? GameVar::Stage->Color : color), _EndColor(color) {}

void StageColorTimerAction::Update() {
    if (auto stage = GameVar::Stage)
        stage->SetColor(Engine::Color::Lerp(_StartColor, _EndColor, Anim::Transition::Progress(*this)));
}

void StageColorTimerAction::Exec() {
    if (auto stage = GameVar::Stage) stage->SetColor(_EndColor);
}

}  // namespace Core::TimerActions
