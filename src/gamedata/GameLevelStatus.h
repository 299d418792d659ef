#pragma once
#include <optional>
#include <string>

namespace Chraracter {
class ChrStatus;
}

namespace Core {

// A difficulty: the factors applied to every enemy that enters a stage.
struct GameLevelStatus {
    std::optional<std::string> Level;  // "easy", "normal" or "hard"
    float HP_Rate = 0;
    float MP_Rate = 0;
    float Atk_Rate = 0;
    float Def_Rate = 0;
    float Speed_Rate = 0;

    // Levels the enemy by the progress index, then scales it by the difficulty.
    void Set(Chraracter::ChrStatus& status) const;
};

}  // namespace Core
