#pragma once
#include <optional>
#include <string>

#include "actions/model/IAction.h"

namespace Core::Actions {

// add_chr: spawns a computer-controlled fighter at the sender's position.
class AddChrAction : public IAction {
public:
    AddChrAction(std::string chr_id, const std::optional<std::string>& group_id, float timer);
    void Exec(IActionSender* sender) override;

    const std::string& ChrID() const { return _ChrID; }

private:
    std::string _ChrID;
    int _Group;
    float _Timer;
};

}  // namespace Core::Actions
