#pragma once
#include <memory>
#include <vector>

namespace Core::Actions {

class IActionSender;

// One command of an action list, built once from its element and shared by every owner.
class IAction {
public:
    virtual ~IAction() = default;
    virtual void Exec(IActionSender* sender) = 0;
};

using ActionList = std::vector<std::shared_ptr<IAction>>;

// Runs a list front to back on behalf of sender.
inline void ExecAll(const ActionList& list, IActionSender* sender) {
    for (const auto& action : list) action->Exec(sender);
}

}  // namespace Core::Actions
