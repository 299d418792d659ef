/*
 * Sets the player's progress to new-game values, both on construction and on a later Reset.
 */
#include "gamedata/records/PlayerData.h"

#include <limits>

namespace Chraracter {

namespace {
constexpr int kMax = std::numeric_limits<int>::max();
}

PlayerData::PlayerData()
    : Gold(0, 0, kMax),
      Level(1, 1, kMax),
      LevelUpCount(0, 0, kMax),
      ThrowItemCount(0, 0, kMax),
      RevivalBall(1, 1, kMax),
      SkillLv1(1, 1, kMax),
      SkillLv2(1, 1, kMax),
      SkillLv3(1, 1, kMax) {
    // Reset assigns the same counters again, so its values win: a changed starting value belongs
    // there as well as in the list above.
    Reset();
}

void PlayerData::Reset() {
    Gold = Hidden(0, 0, kMax);
    Level = Hidden(1, 1, kMax);
    LevelUpCount = Hidden(0, 0, kMax);
    RevivalBall = Hidden(1, 1, kMax);
    SkillLv1 = Hidden(1, 1, kMax);
    SkillLv2 = Hidden(1, 1, kMax);
    SkillLv3 = Hidden(1, 1, kMax);
    ThrowItemCount = Hidden(0, 0, kMax);
    PerfectClearStageCount = 0;
    // Ownership is forgotten entirely; no starting equipment is granted here.
    EquipItems.clear();
}

}  // namespace Chraracter
