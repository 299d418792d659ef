#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// sound: plays a sound effect; an earlier copy of the same sound stops.
class SoundAction : public IAction {
public:
    SoundAction(std::string key, int loop_count, float pitch)
        : _Key(std::move(key)), _LoopCount(loop_count), _Pitch(pitch) {}
    void Exec(IActionSender* sender) override;

    const std::string& Key() const { return _Key; }

private:
    std::string _Key;
    int _LoopCount;
    float _Pitch;
};

}  // namespace Core::Actions
