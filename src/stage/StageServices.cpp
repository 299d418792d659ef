/*
 * Runs the effect class registration, then the enemy AI registration, in one call.
 */
#include "stage/StageServices.h"

#include "stage/Effect.h"
#include "stage/fighters/AIFactory.h"

namespace Core::Stage {

void InstallStageServices() {
    X2D::Eff::Effect::RegisterClasses();
    Chraracter::AI::AIFactory::RegisterAll();
}

}  // namespace Core::Stage
