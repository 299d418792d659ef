#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/records/SkillStatus.h"

namespace Chraracter {
class Chr;
class ChrStatus;
}  // namespace Chraracter

namespace Chraracter::Item {

// One equipment record, shared by every status that wears it.
class EquipItem {
public:
    static constexpr int TYPE_WEAPON = 0;
    static constexpr int TYPE_HELMET = 1;
    static constexpr int TYPE_ARMOR = 2;
    static constexpr int TYPE_ARM = 3;
    static constexpr int TYPE_FOOT = 4;
    static constexpr int TYPE_THROW = 5;

    int Type = 0;
    std::string Key;
    std::optional<std::string> Name;
    int Gold = 0;
    int NeedLevel = 0;
    int HP = 0;
    int MP = 0;
    int Atk = 0;
    int Def = 0;
    SkillStatus Skills;
    // Parallel lists, present only when the record has models.
    std::optional<std::vector<std::string>> ModelPath;
    std::optional<std::vector<std::string>> AttachBone;
    std::optional<std::vector<float>> ModelScale;

    static int GetType(std::string_view type);
    // Recomputes HPMax, MPMax, Atk and Def from the base values and the worn items.
    static void Attach(ChrStatus& status);
    // Rebuilds the fighter's equipment models on their bones.
    static void AttachModel(Chr& chr);
};

}  // namespace Chraracter::Item
