#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// throw_item: adds throwing stars, at most 99.
class GetThrowItemAction : public IAction {
public:
    explicit GetThrowItemAction(int count) : _Count(count) {}
    void Exec(IActionSender* sender) override;

private:
    int _Count;
};

}  // namespace Core::Actions
