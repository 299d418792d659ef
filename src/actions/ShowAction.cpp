/*
 * Shows the sender's fighter or the one it holds, and can then set an enabled flag. The target
 * word is checked once, at construction, so that Exec only has to compare a number.
 */
#include "actions/ShowAction.h"

#include "actions/ActionHelper.h"
#include "framework/GameException.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

ShowAction::ShowAction(const std::string& target, bool setEnable, bool is_enable)
    : _SetEnable(setEnable), _IsEnable(is_enable) {
    if (target == "self") _Type = TYPE_SELF;
    else if (target == "grab") _Type = TYPE_GRAB;
    else throw GameException("ShowAction target=" + target + " unknown.");
}

void ShowAction::Exec(IActionSender* sender) {
    auto actor = ActionHelper::NeedActor(sender, "show");
    if (!actor) return;
    auto target = actor;
    if (_Type == TYPE_GRAB) {
        // The held fighter is looked up at each run, and holding nobody throws.
        target = actor->GetGrabTarget();
        if (!target) throw GameException("show target=grab: " + actor->Name + " holds no fighter");
    }
    target->Show();
    // This changes the actor's flag, whichever fighter was shown.
    if (_SetEnable) actor->IsEnabled = _IsEnable;
}

}  // namespace Core::Actions
