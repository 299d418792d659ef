#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// status: heals the player's hit points and magic points by random amounts.
class StatusAction : public IAction {
public:
    StatusAction(int hp_min, int hp_max, int mp_min, int mp_max)
        : _HP_Min(hp_min), _HP_Max(hp_max), _MP_Min(mp_min), _MP_Max(mp_max) {}
    void Exec(IActionSender* sender) override;

private:
    int _HP_Min;
    int _HP_Max;
    int _MP_Min;
    int _MP_Max;
};

}  // namespace Core::Actions
