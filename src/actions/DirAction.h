#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// dir: turns the actor left, right or toward its target at once.
class DirAction : public IAction {
public:
    static constexpr int _DIR_L = -1;
    static constexpr int _DIR_R = 1;
    static constexpr int _DIR_TARGET = 2;

    explicit DirAction(const std::string& val);
    void Exec(IActionSender* sender) override;

private:
    int _Dir;
};

}  // namespace Core::Actions
