#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// gold: pays a random amount of stage gold.
class GetGoldAction : public IAction {
public:
    // The stage bonus of the moment the record is read is added here, once.
    GetGoldAction(int min, int max);
    void Exec(IActionSender* sender) override;

    int Min() const { return _Min; }
    int Max() const { return _Max; }

private:
    int _Min;
    int _Max;
};

}  // namespace Core::Actions
