#include "scenes/ChangeSceneBehaviourScript.h"

std::optional<std::string> ChangeSceneBehaviourScript::_NextLevel;
std::shared_ptr<ChangeSceneBehaviourScript::StepList> ChangeSceneBehaviourScript::_Queue;

void ChangeSceneBehaviourScript::LoadLevel(const std::string& level, std::shared_ptr<StepList> queue) {
    _Queue = std::move(queue);
    _NextLevel = level;
}
