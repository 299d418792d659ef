#pragma once
#include <memory>
#include <optional>
#include <string>

#include "framework/StaticHash.h"

namespace Core::Stage {

// What one stage hands to the next: the player's points and the stage script's variables.
class Stage2StageData {
public:
    using VarTable = Lib::Collections::StaticHash<std::string, std::optional<std::string>>;

    bool IsEnabled = false;
    int PlayerHP = 0;
    float PlayerMP = 0;
    std::shared_ptr<VarTable> Vars;

    void Disabled();
    void Enabled(int hp, float mp, std::shared_ptr<VarTable> vars);
};

}  // namespace Core::Stage
