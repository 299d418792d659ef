#include "tutorials/TutorialServices.h"

#include "script/ScriptBehaviours.h"
#include "script/ScriptServices.h"
#include "tutorials/AnimLib.h"
#include "tutorials/EndingBehaviour.h"
#include "tutorials/ShowStageNum.h"

namespace Tutorials {

void TutorialServices::Install() {
    if (!Core::ScriptBehaviours::Has("ShowStageNum")) Core::ScriptBehaviours::Register<ShowStageNum>("ShowStageNum");
    Core::ScriptServices::_StartEnding = [](Core::ScriptServices::Done closed) {
        EndingBehaviour::Create(std::move(closed));
    };
    Core::ScriptServices::_ShowNextStage = [](const std::string& dir) { Animations::AnimLib::ShowNextStage(dir); };
}

}  // namespace Tutorials
