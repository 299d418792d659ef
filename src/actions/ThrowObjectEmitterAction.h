#pragma once
#include <string>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// throw_emit: launches a random number of projectiles from the actor with random vectors and offsets.
class ThrowObjectEmitterAction : public IAction {
public:
    // The record is read (and cached) here.
    ThrowObjectEmitterAction(std::string key, int count_min, int count_max, Engine::Vector2 throw_vec_min,
                             Engine::Vector2 throw_vec_max, Engine::Vector3 pos_min, Engine::Vector3 pos_max);
    void Exec(IActionSender* sender) override;
    // The most projectiles one run may launch.
    static constexpr int MAX_COUNT = 100;

    const std::string& Key() const { return _Key; }

private:
    std::string _Key;
    Engine::Vector2 _ThrowVecMin;
    Engine::Vector2 _ThrowVecMax;
    Engine::Vector3 _PosMin;
    Engine::Vector3 _PosMax;
    int _CountMin;
    int _CountMax;
};

}  // namespace Core::Actions
