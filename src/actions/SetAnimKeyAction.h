#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// set_anim_key: replaces the actor's walk or run clip.
class SetAnimKeyAction : public IAction {
public:
    SetAnimKeyAction(std::string key, std::string value) : _Key(std::move(key)), _Value(std::move(value)) {}
    void Exec(IActionSender* sender) override;

private:
    std::string _Key;
    std::string _Value;
};

}  // namespace Core::Actions
