#pragma once
#include <string_view>

namespace Chraracter::Skill {

// A fighter's nine skill slots.
class Skills {
public:
    static constexpr int TYPE_DEFAULT = 0;
    static constexpr int TYPE_SP1 = 1;
    static constexpr int TYPE_SP2 = 2;
    static constexpr int TYPE_SP3 = 3;
    static constexpr int TYPE_SP4 = 4;
    static constexpr int TYPE_SP5 = 5;
    static constexpr int TYPE_DMG = 6;
    static constexpr int TYPE_LAND = 7;
    static constexpr int TYPE_DED = 8;

    // Slot of a slot word; the landing slot has no word.
    static int GetType(std::string_view key);
};

}  // namespace Chraracter::Skill
