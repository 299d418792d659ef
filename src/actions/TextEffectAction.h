#pragma once
#include <string>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// txt_eff: a floating text rises at the sender's position.
class TextEffectAction : public IAction {
public:
    TextEffectAction(std::string text, float scale, Engine::Color color)
        : _Text(std::move(text)), _Scale(scale), _Color(color) {}
    void Exec(IActionSender* sender) override;

private:
    std::string _Text;
    float _Scale;
    Engine::Color _Color;
};

}  // namespace Core::Actions
