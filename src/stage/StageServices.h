#pragma once

namespace Core::Stage {

// Fills the entries through which actions and scripts reach the stage's objects (effects,
// projectiles, barriers and fields, enemies, traps, pickups). Each installer keeps an entry that
// is already set, so tests may stand in their own.
void InstallStageServices();

}  // namespace Core::Stage
