#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// anim: the sender plays a clip.
class AnimationAction : public IAction {
public:
    AnimationAction(std::string key, float scale, bool is_now) : _Key(std::move(key)), _Scale(scale), _IsNow(is_now) {}
    void Exec(IActionSender* sender) override;

private:
    std::string _Key;
    float _Scale;
    bool _IsNow;
};

}  // namespace Core::Actions
