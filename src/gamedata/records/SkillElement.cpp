/*
 * Stores one skill step's timing and masks, and runs its two action lists on request. The
 * constructor leaves both lists empty; the Add methods fill them before the step is used.
 */
#include "gamedata/records/SkillElement.h"

namespace Chraracter::Skill {

SkillElement::SkillElement(float action_time, float complete_time, float combo_starttime, float combo_endtime,
                           int cancel_combo, int cancel_bit)
    : ActionTime(action_time),
      CompleteTime(complete_time),
      ComboStartTime(combo_starttime),
      ComboEndTime(combo_endtime),
      CancelCombo(cancel_combo),
      CancelBit(cancel_bit) {}

// Taken by value and moved, so a caller passing a temporary hands over its reference without
// another count change.
void SkillElement::AddStartAction(std::shared_ptr<Core::Actions::IAction> action) {
    StartActions.push_back(std::move(action));
}

void SkillElement::AddTimeAction(std::shared_ptr<Core::Actions::IAction> action) {
    TimeActions.push_back(std::move(action));
}

// Compares no times: the caller must decide when the step starts and when ActionTime is reached.
void SkillElement::ExecStart(Core::Actions::IActionSender* actor) const { Core::Actions::ExecAll(StartActions, actor); }
void SkillElement::ExecTime(Core::Actions::IActionSender* actor) const { Core::Actions::ExecAll(TimeActions, actor); }

}  // namespace Chraracter::Skill
