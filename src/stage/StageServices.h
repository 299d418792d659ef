#pragma once

namespace Core::Stage {

// Registers the stage's component classes that models name (effects, followers) and the enemies'
// AI builders with the data manager.
void InstallStageServices();

}  // namespace Core::Stage
