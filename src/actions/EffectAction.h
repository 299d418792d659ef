#pragma once
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// eff: shows the parts of an effect record on the sender's display object.
class EffectAction : public IAction {
public:
    // The record is read (and cached) here, so the first run finds it loaded.
    explicit EffectAction(std::string key);
    void Exec(IActionSender* sender) override;

    const std::string& Key() const { return _Key; }

private:
    std::string _Key;
};

}  // namespace Core::Actions
