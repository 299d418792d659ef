#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// enemy_count: adjusts the count of living enemies.
class EnemyCountAction : public IAction {
public:
    explicit EnemyCountAction(int count) : _Count(count) {}
    void Exec(IActionSender* sender) override;

private:
    int _Count;
};

}  // namespace Core::Actions
