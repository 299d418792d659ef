/*
 * Keeps the clock and combo position of a fighter's current step. Start chooses an element and
 * arms its times; the fighter's frame update then advances Timer, sets IsAction when it calls
 * Exec, and clears IsActive at completion. The combo window is read from that same clock.
 */
#include "stage/fighters/Action.h"

#include <algorithm>

#include "stage/fighters/Chr.h"
#include "gamedata/records/SkillElement.h"

namespace Chraracter {

void Action::Reset() {
    IsActive = false;
    IsAction = false;
    Timer = 0;
}

void Action::_Reset(float action_time, float complete_time) {
    ActionTime = action_time;
    ActionCompleteTime = complete_time;
    IsActive = true;
    IsAction = false;
    Timer = 0;
}

void Action::Wait(int type, float complete_time) {
    Type = type;
    _CurrentSkillElement = nullptr;
    _Reset(0, complete_time);
}

void Action::Exec(Chr* actor) {
    if (_CurrentSkillElement) _CurrentSkillElement->ExecTime(actor);
}

bool Action::_InWindow() const {
    // A completed step keeps its element, mark and frozen timer, so a window reaching past the
    // completion stays open while idle.
    return IsAction && _CurrentSkillElement && _CurrentSkillElement->ComboStartTime <= Timer &&
           Timer <= _CurrentSkillElement->ComboEndTime;
}

bool Action::Start(Chr* actor, const Elements& elements) {
    if (elements.empty()) return false;
    const int count = static_cast<int>(elements.size());
    const bool in_window = _InWindow();
    if (in_window && _Index < count - 1) {
        ++_Index;
        actor->ComboCount = 0;
        _StartStep(actor, elements[static_cast<size_t>(_Index)]);
        return true;
    }
    if (!IsActive) {
        _Index = 0;
        actor->ComboCount = 0;
        _StartStep(actor, elements[0]);
        return true;
    }
    if (!in_window) return false;
    const int mask = elements[0]->CancelCombo;
    const int bits = _CurrentSkillElement->CancelBit;
    // Every cancel bit of the running step must be in the new skill's mask: mask 6 accepts bits 2
    // but refuses bits 3.
    if (mask == 0 || bits == 0 || (mask & bits) != bits) return false;
    if (mask < 0) {
        _Index = 0;
        actor->ComboCount = 0;
        _StartStep(actor, elements[0]);
        return true;
    }
    // ComboCount survives from one cancel to the next and picks the entry step. With three
    // elements, the first cancel enters at index 1, later ones at index 2.
    actor->_ComboCancelPresentation();
    ++actor->ComboCount;
    _Index = std::min(actor->ComboCount, count - 1);
    _StartStep(actor, elements[static_cast<size_t>(_Index)]);
    return true;
}

bool Action::IsCancelCombo(const Elements& elements) const {
    if (elements.empty() || !IsActive || !_InWindow()) return false;
    const int mask = elements[0]->CancelCombo;
    const int bits = _CurrentSkillElement->CancelBit;
    return mask >= 0 && bits >= 0 && (mask & bits) == bits;
}

void Action::_StartStep(Chr* actor, const std::shared_ptr<Skill::SkillElement>& element) {
    Type = TYPE_OTHER;
    _CurrentSkillElement = element;
    // The clock is armed before ExecStart, so whatever the start actions do to the action is not
    // overwritten here.
    _Reset(element->ActionTime, element->CompleteTime);
    element->ExecStart(actor);
}

}  // namespace Chraracter
