/*
 * Turns the base numbers of an enemy's status into those it fights with, in place. Set draws a
 * level around the stage progress index, grows the stats by that level, then multiplies them by
 * the difficulty rates. Growth must come first, because the rates apply to the grown values; a
 * second call would compound both.
 */
#include "gamedata/GameLevelStatus.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "gamedata/records/ChrStatus.h"

namespace Core {

namespace {

using DataParse::SaturateToInt;
using DataParse::TruncToInt;

// value + trunc(value / divisor * level), kept inside the int range.
int Grow(int value, float divisor, int level) {
    // Value 100, divisor 40, level 10: 100 / 40 * 10 = 25, giving 125. The sum is made in long
    // long and only then clamped.
    return SaturateToInt(static_cast<long long>(value) +
                         TruncToInt(static_cast<float>(value) / divisor * static_cast<float>(level)));
}

int Scale(float rate, int value) { return TruncToInt(rate * static_cast<float>(value)); }

}  // namespace

void GameLevelStatus::Set(Chraracter::ChrStatus& status) const {
    // The draw is an offset, so a progress index near the int limit cannot overflow.
    long long s = DataManager::StageIndex ? DataManager::StageIndex->Get() : 1;
    long long drawn = s + Engine::Random::Range(-10, 10);
    // Index 5 with an offset of -8 draws -3, which becomes level 1.
    int level = drawn < 2 ? 1 : SaturateToInt(drawn);
    status.EnemyDummyLevel = level;

    status.BaseHP = Grow(status.BaseHP, 40.0f, level);
    status.HPMax = Grow(status.HPMax, 40.0f, level);
    status.BaseAtk = Grow(status.BaseAtk, 50.0f, level);
    status.Atk = Grow(status.Atk, 50.0f, level);
    // Defence gains a flat amount instead of a share: level 37 adds 3, and from level 1000 on it
    // stays at 100.
    int d = TruncToInt(std::min(static_cast<float>(level) / 10.0f, 100.0f));
    status.BaseDef = SaturateToInt(static_cast<long long>(status.BaseDef) + d);
    status.Def = SaturateToInt(static_cast<long long>(status.Def) + d);
    status.Exp = Grow(status.Exp, 20.0f, level);

    status.BaseHP = Scale(HP_Rate, status.BaseHP);
    status.BaseMP = Scale(MP_Rate, status.BaseMP);
    status.BaseAtk = Scale(Atk_Rate, status.BaseAtk);
    status.BaseDef = Scale(Def_Rate, status.BaseDef);
    status.HPMax = Scale(HP_Rate, status.HPMax);
    // Filled from the maximum just scaled, so the HP the status came with is discarded.
    status.HP = status.HPMax;
    status.MPMax = Scale(MP_Rate, status.MPMax);
    status.MP = static_cast<float>(status.MPMax);
    status.Atk = Scale(Atk_Rate, status.Atk);
    status.Def = Scale(Def_Rate, status.Def);
    status.Speed = status.Speed * Speed_Rate;
}

}  // namespace Core
