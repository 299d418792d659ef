/*
 * Registers the behaviour classes under the names scripts use and hooks two presentation functions
 * into the script host. The names go through Add, which skips one that is already taken, while the
 * two hooks are plain assignments that a repeated call sets again. Scripts can use these names and
 * hooks once Install has run.
 */
#include "tutorials/TutorialServices.h"

#include "script/host/ScriptBehaviours.h"
#include "script/host/ScriptServices.h"
#include "tutorials/AnimLib.h"
#include "tutorials/CollectScrollBehaviour.h"
#include "tutorials/EndingBehaviour.h"
#include "tutorials/FirstTutorialBehaviour.h"
#include "tutorials/GetSkillEventBehaviour.h"
#include "tutorials/GetSyurikenBehaviour.h"
#include "tutorials/HowtoLevelUpBehaviour.h"
#include "tutorials/HowtoMapControlBehaviour.h"
#include "tutorials/ShowStageNum.h"

namespace Tutorials {

namespace {

template <class T>
void Add(const char* name) {
    // The first registration of a name wins: a second Install, or a class registered earlier under
    // the same name, leaves the existing entry in place.
    if (!Core::ScriptBehaviours::Has(name)) Core::ScriptBehaviours::Register<T>(name);
}

}  // namespace

void TutorialServices::Install() {
    Add<ShowStageNum>("ShowStageNum");
    Add<FirstTutorialBehaviour>("FirstTutorialBehaviour");
    Add<HowtoMapControlBehaviour>("HowtoMapControlBehaviour");
    Add<HowtoLevelUpBehaviour>("HowtoLevelUpBehaviour");
    Add<CollectScrollBehaviour>("CollectScrollBehaviour");
    Add<GetFirstSkillEventBehaviour>("GetFirstSkillEventBehaviour");
    Add<GetSecondSkillEventBehaviour>("GetSecondSkillEventBehaviour");
    Add<GetThirdSkillEventBehaviour>("GetThirdSkillEventBehaviour");
    Add<GetSyurikenBehaviour>("GetSyurikenBehaviour");
    Add<GetGravitySyurikenBehaviour>("GetGravitySyurikenBehaviour");
    Core::ScriptServices::_StartEnding = [](Core::ScriptServices::Done closed) {
        EndingBehaviour::Create(std::move(closed));
    };
    Core::ScriptServices::_ShowNextStage = [](const std::string& dir) { Animations::AnimLib::ShowNextStage(dir); };
}

}  // namespace Tutorials
