#pragma once
#include <optional>
#include <string>
#include <vector>

#include "actions/model/IAction.h"

namespace Core::Actions {

// script_call: starts a function of the current script unless one is already in progress.
class ScriptCallAction : public IAction {
public:
    ScriptCallAction(std::string method_name, std::optional<std::vector<std::string>> args)
        : _MethodName(std::move(method_name)), _Args(std::move(args)) {}
    void Exec(IActionSender* sender) override;

private:
    std::string _MethodName;
    std::optional<std::vector<std::string>> _Args;
};

}  // namespace Core::Actions
