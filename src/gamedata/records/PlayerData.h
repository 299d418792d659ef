#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/hide/HideValue.h"
#include "framework/hide/IntCalculator.h"

namespace Chraracter {

// The player's lasting progress.
class PlayerData {
public:
    using Hidden = Lib::Hide::HideValue<int, Lib::IntCalculator>;

    PlayerData();

    Hidden Gold;
    Hidden Level;
    Hidden LevelUpCount;
    Hidden ThrowItemCount;
    Hidden RevivalBall;
    Hidden SkillLv1;
    Hidden SkillLv2;
    Hidden SkillLv3;
    int PerfectClearStageCount = 0;
    // Owned equipment keys in the order they were bought; the flag is always true.
    std::vector<std::pair<std::string, bool>> EquipItems;

    // New-game values.
    void Reset();
};

}  // namespace Chraracter
