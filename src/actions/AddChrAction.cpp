/*
 * Turns the group name into a number at construction, then on each run builds a fighter at the
 * sender's position and registers it with the scene.
 */
#include "actions/AddChrAction.h"

#include "actions/model/IActionSender.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/AIChr.h"

namespace Core::Actions {

// A missing group means enemy (0). An unknown name throws, so no action with an unset group can
// exist.
AddChrAction::AddChrAction(std::string chr_id, const std::optional<std::string>& group_id, float timer)
    : _ChrID(std::move(chr_id)), _Timer(timer) {
    if (!group_id || *group_id == "enemy") _Group = 0;
    else if (*group_id == "player") _Group = 1;
    else throw GameException("group_id [" + *group_id + "] unknown");
}

void AddChrAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto status = DataManager::GetChrStatus(_ChrID, false);
    const Engine::Vector3 pos = sender->GetPosition();
    // A negative timer is passed as 0.
    auto chr = Chraracter::AIChr::New(_ChrID, status, pos, _Group, _Timer > 0 ? _Timer : 0);
    if (chr) GameVar::AddChr(chr);
}

}  // namespace Core::Actions
