#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// show: shows the actor, or the fighter it holds; optionally sets the actor's enabled flag.
class ShowAction : public IAction {
public:
    static constexpr int TYPE_SELF = 0;
    static constexpr int TYPE_GRAB = 1;

    ShowAction(const std::string& target, bool setEnable, bool is_enable);
    void Exec(IActionSender* sender) override;

private:
    int _Type;
    bool _SetEnable;
    bool _IsEnable;
};

}  // namespace Core::Actions
