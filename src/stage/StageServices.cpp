#include "stage/StageServices.h"

#include "stage/BarrierObject.h"
#include "stage/Effect.h"
#include "stage/GameItem.h"
#include "stage/StageController.h"
#include "stage/ThrowObject.h"
#include "stage/TrapObject.h"
#include "stage/fighters/AIChr.h"

namespace Core::Stage {

void InstallStageServices() {
    X2D::Eff::Effect::RegisterClasses();
    ThrowObject::InstallServices();
    BarrierObject::InstallServices();
    Chraracter::AIChr::RegisterServices();
    TrapObject::RegisterServices();
    GameItem::RegisterServices();
    StageController::InstallServices();
}

}  // namespace Core::Stage
