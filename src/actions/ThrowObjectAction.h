#pragma once
#include <optional>
#include <string>

#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// throw: launches a projectile record, or for aimed records a volley at the sender's target.
class ThrowObjectAction : public IAction {
public:
    // The record is read (and cached) here.
    ThrowObjectAction(std::string key, std::optional<Engine::Vector2> throw_vec);
    void Exec(IActionSender* sender) override;

    const std::string& Key() const { return _Key; }

private:
    std::string _Key;
    std::optional<Engine::Vector2> _ThrowVec;
};

}  // namespace Core::Actions
