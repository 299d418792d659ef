/*
 * Ends a grab: takes the held fighter from the actor, enables both again, places the freed one
 * beside the actor, and then damages or pushes it.
 */
#include "actions/GrabOffAction.h"

#include "actions/model/IActionSender.h"
#include "gamedata/DataParse.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

namespace Core::Actions {

void GrabOffAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    if (!actor || !actor->GetGrabTarget()) return;
    auto released = actor->ReleaseGrabTarget();
    if (!released) return;
    actor->IsEnabled = true;
    released->IsEnabled = true;
    // Mirrored on a copy, so the stored vector stays unchanged for the next run.
    Engine::Vector2 b = _BlowVec;
    if (actor->GetDir().x < 0) b.x = -b.x;
    const float r = actor->ColRadius;
    // The blow vector also sets the place: with ColRadius 0.2 and b (1, 0.5) the fighter lands 0.2
    // along x and 0.1 up from the actor.
    released->localPosition.x = actor->localPosition.x + b.x * r;
    released->localPosition.y = actor->localPosition.y + b.y * r;
    released->localPosition.z = actor->localPosition.z;
    if (released->IsAlive) {
        const int atk = actor->Status ? actor->Status->Atk : 0;
        released->Damage(actor,
                         DataParse::SaturateToInt(static_cast<long long>(_Point) +
                                                  DataParse::TruncToInt(_Pow * static_cast<float>(atk))),
                         b, _BlowPow, _WaitTime);
    } else {
        // A dead fighter is only pushed, for a fixed 0.5 and not for _WaitTime.
        released->Physics({b.x, b.y, 0}, _BlowPow, 0.5f);
    }
}

}  // namespace Core::Actions
