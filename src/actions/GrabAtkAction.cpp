/*
 * Damages the fighter held by the sender's actor by a fixed part plus a share of the actor's
 * attack.
 */
#include "actions/GrabAtkAction.h"

#include "actions/model/IActionSender.h"
#include "gamedata/DataParse.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

namespace Core::Actions {

void GrabAtkAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    if (!actor) return;
    auto held = actor->GetGrabTarget();
    if (!held || !held->IsAlive) return;
    const int atk = actor->Status ? actor->Status->Atk : 0;
    const bool was = held->IsEnabled;
    // A grab disables the held fighter, so it is enabled just for this call.
    held->IsEnabled = true;
    // With _Point 5, _Pow 1.5 and Atk 11 the damage is 5 + 16 = 21, as 16.5 is truncated.
    held->Damage(actor, DataParse::SaturateToInt(static_cast<long long>(_Point) +
                                                 DataParse::TruncToInt(_Pow * static_cast<float>(atk))),
                 {0, 0}, 0, 0);
    held->IsEnabled = was;
}

}  // namespace Core::Actions
