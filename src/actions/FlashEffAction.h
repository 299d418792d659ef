/*
 * Holds the settings of one flash, fixed at construction, so one action can run repeatedly.
 */
#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// flash_eff: the actor flashes in a colour.
class FlashEffAction : public IAction {
public:
    // The parameters start with the colour, but the members with the time.
    FlashEffAction(Engine::Color color, float time, bool is_shake, float alpha)
        : _Time(time), _IsShake(is_shake), _Color(color), _Alpha(alpha) {}
    void Exec(IActionSender* sender) override;

private:
    float _Time;
    bool _IsShake;
    Engine::Color _Color;
    float _Alpha;
};

}  // namespace Core::Actions
