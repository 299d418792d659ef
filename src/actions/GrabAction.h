#pragma once
#include <string>
#include <vector>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// grab: seizes the nearest opponent in the rectangle; each delay group runs later with the grabber.
class GrabAction : public IAction {
public:
    GrabAction(Engine::Rect rect, float zRange, std::string boneKey)
        : _Rect(rect), _ZRange(zRange), _BoneKey(std::move(boneKey)) {}
    void AddAction(ActionList actions, float delay);
    void Exec(IActionSender* sender) override;

    const std::vector<float>& DelayTimes() const { return _DelayTimes; }
    const std::vector<ActionList>& Actions() const { return _Actions; }

private:
    Engine::Rect _Rect;
    float _ZRange;
    std::string _BoneKey;
    std::vector<ActionList> _Actions;
    std::vector<float> _DelayTimes;
};

}  // namespace Core::Actions
