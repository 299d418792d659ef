/*
 * Hides the sender's fighter or the one it holds, and can then set an enabled flag. The target
 * word becomes a type at construction, so an unknown word fails there and not during play.
 */
#include "actions/HideAction.h"

#include "actions/ActionHelper.h"
#include "framework/GameException.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

HideAction::HideAction(const std::string& target, bool setEnable, bool is_enable)
    : _SetEnable(setEnable), _IsEnable(is_enable) {
    if (target == "self") _Type = TYPE_SELF;
    else if (target == "grab") _Type = TYPE_GRAB;
    else throw GameException("HideAction target=" + target + " unknown.");
}

void HideAction::Exec(IActionSender* sender) {
    auto actor = ActionHelper::NeedActor(sender, "hide");
    if (!actor) return;
    auto target = actor;
    if (_Type == TYPE_GRAB) {
        // Holding nobody is an error here, not a silent skip.
        target = actor->GetGrabTarget();
        if (!target) throw GameException("hide target=grab: " + actor->Name + " holds no fighter");
    }
    target->Hide();
    // The flag goes to the actor even when the held fighter was hidden.
    if (_SetEnable) actor->IsEnabled = _IsEnable;
}

}  // namespace Core::Actions
