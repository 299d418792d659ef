/*
 * Parses the direction word once, then sets the actor's facing on each run. A missing sender,
 * actor or target leaves the facing as it is.
 */
#include "actions/DirAction.h"

#include "actions/model/IActionSender.h"
#include "framework/GameException.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

DirAction::DirAction(const std::string& val) {
    if (val == "L") _Dir = _DIR_L;
    else if (val == "R") _Dir = _DIR_R;
    else if (val == "target") _Dir = _DIR_TARGET;
    else throw GameException("DirAction " + val + " unknown!");
}

void DirAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    if (!actor) return;
    // The left and right constants, -1 and 1, double as facing values; 2 is only a marker and must
    // not reach SetDirNow.
    if (_Dir != _DIR_TARGET) {
        actor->SetDirNow(static_cast<float>(_Dir));
        return;
    }
    auto target = actor->GetTarget();
    if (!target) return;
    // An actor at x 3 with its target at 5 faces 1; equal positions give -1.
    actor->SetDirNow(actor->localPosition.x < target->localPosition.x ? 1.0f : -1.0f);
}

}  // namespace Core::Actions
