/*
 * Drives the fighter along its facing at a multiple of its status speed, pulsing a red flash and
 * the update actions. The pulse clock sits on the fighter, since one element may steer several
 * enemies at once.
 */
#include "stage/fighters/AI_Rush.h"

#include "engine/core/Time.h"
#include "stage/fighters/AIChr.h"
#include "gamedata/records/ChrStatus.h"

namespace Chraracter::AI {

void AI_Rush::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai || !ai->Status) return;
    ai->Move(ai->_Dir, ai->Status->Speed * _Speed);
    ai->RushUpdateTimer += Engine::Time::DeltaTime();
    if (ai->RushUpdateTimer > 0.1f) {
        ai->FlashEffect(0.05f, false, Engine::Color{1, 0, 0, 1}, 0.5f);
        ai->RushUpdateTimer = 0;
        Core::Actions::ExecAll(_UpdateActions, ai);
    }
}

void AI_Rush::Complete(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    ai->RushUpdateTimer = 0;
    Core::Actions::ExecAll(_CompleteActions, ai);
}

}  // namespace Chraracter::AI
