/*
 * Turns the hand-over on with new values, or off, dropping the table but keeping the points.
 */
#include "gamedata/records/Stage2StageData.h"

namespace Core::Stage {

void Stage2StageData::Disabled() {
    IsEnabled = false;
    Vars.reset();
}

void Stage2StageData::Enabled(int hp, float mp, std::shared_ptr<VarTable> vars) {
    PlayerHP = hp;
    PlayerMP = mp;
    Vars = std::move(vars);
    IsEnabled = true;
}

}  // namespace Core::Stage
