/*
 * Turns a fighter's skill keys into loaded skill records, held in slots by number. Init copies the
 * key set first and then fills the slots through KeyOf, so later edits to the caller's record
 * change nothing here until Init runs again. GetType translates the slot words into the same
 * numbers.
 */
#include "stage/fighters/Skills.h"

#include <string>

#include "framework/GameException.h"
#include "gamedata/DataManager.h"

namespace Chraracter::Skill {

std::optional<std::string>& Skills::KeyOf(SkillStatus& s, int type) {
    switch (type) {
        case TYPE_DEFAULT: return s.Default;
        case TYPE_SP1: return s.Special1;
        case TYPE_SP2: return s.Special2;
        case TYPE_SP3: return s.Special3;
        case TYPE_SP4: return s.Special4;
        case TYPE_SP5: return s.Special5;
        case TYPE_DMG: return s.Damage;
        case TYPE_LAND: return s.Land;
        case TYPE_DED: return s.Ded;
        default: throw Core::GameException("Skills slot " + std::to_string(type) + " unknown");
    }
}

const std::optional<std::string>& Skills::KeyOf(const SkillStatus& s, int type) {
    // The cast is sound because the other overload only picks a member and writes nothing.
    return KeyOf(const_cast<SkillStatus&>(s), type);
}

void Skills::Init(const SkillStatus& status, bool is_player) {
    _Status = status;
    for (int i = 0; i < COUNT; ++i) {
        // For the player, slots 1 to 3 pass false to the lookup below; slots 0 and 4 to 8, and
        // other fighters, pass true.
        const bool private_copy = is_player && i >= TYPE_SP1 && i <= TYPE_SP3;
        Slot[static_cast<size_t>(i)] = Core::DataManager::GetSkillElement(KeyOf(_Status, i), !private_copy);
    }
    _IsLandAction = _Status.Land.has_value();
}

void Skills::Dispose() { Slot = {}; }

int Skills::GetType(std::string_view key) {
    if (key == "default") return TYPE_DEFAULT;
    if (key == "sp1") return TYPE_SP1;
    if (key == "sp2") return TYPE_SP2;
    if (key == "sp3") return TYPE_SP3;
    if (key == "sp4") return TYPE_SP4;
    if (key == "sp5") return TYPE_SP5;
    if (key == "dmg") return TYPE_DMG;
    if (key == "ded") return TYPE_DED;
    throw Core::GameException("Skills.GetType(" + std::string(key) + ") unknown key");
}

}  // namespace Chraracter::Skill
