#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// barrier: a shield at the sender that pushes opponents out and removes their projectiles.
class BarrierAction : public IAction {
public:
    BarrierAction(float radius, float time, bool is_attach, std::string del_eff, std::string del_sound)
        : _Radius(radius), _Time(time), _IsAttach(is_attach), _DeleteEffect(std::move(del_eff)),
          _DeleteSound(std::move(del_sound)) {}
    void Exec(IActionSender* sender) override;

    const std::string& DeleteEffect() const { return _DeleteEffect; }
    const std::string& DeleteSound() const { return _DeleteSound; }

private:
    float _Radius;
    float _Time;
    bool _IsAttach;
    std::string _DeleteEffect;
    std::string _DeleteSound;
};

}  // namespace Core::Actions
