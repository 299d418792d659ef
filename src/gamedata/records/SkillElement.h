/*
 * Declares a skill step as plain public data plus two action lists, filled by the Add methods and
 * run by the Exec methods.
 */
#pragma once
#include <memory>

#include "actions/model/IAction.h"

namespace Core::Actions {
class IActionSender;
}

namespace Chraracter::Skill {

// One timed step of a skill, with its combo window and cancel masks.
class SkillElement {
public:
    // Four floats then two ints, stored unchecked: swapped arguments of the same type still
    // compile, so keep to this order.
    SkillElement(float action_time, float complete_time, float combo_starttime, float combo_endtime,
                 int cancel_combo, int cancel_bit);

    float ActionTime;
    float CompleteTime;
    float ComboStartTime;
    float ComboEndTime;
    int CancelCombo;
    int CancelBit;
    // Shared pointers, so a copied step refers to the same action objects.
    Core::Actions::ActionList StartActions;
    Core::Actions::ActionList TimeActions;

    void AddStartAction(std::shared_ptr<Core::Actions::IAction> action);
    void AddTimeAction(std::shared_ptr<Core::Actions::IAction> action);
    void ExecStart(Core::Actions::IActionSender* actor) const;
    void ExecTime(Core::Actions::IActionSender* actor) const;
};

}  // namespace Chraracter::Skill
