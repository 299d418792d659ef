#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/records/SkillData.h"
#include "gamedata/records/SkillStatus.h"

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
    static constexpr int COUNT = 9;

    std::array<std::shared_ptr<SkillData>, COUNT> Slot{};

    const SkillStatus& Status() const { return _Status; }
    bool IsLandAction() const { return _IsLandAction; }

    // Fills the slots from the keys; the player's specials 1 to 3 are private copies.
    void Init(const SkillStatus& status, bool is_player);
    void Dispose();

    // The key of a slot number.
    static const std::optional<std::string>& KeyOf(const SkillStatus& status, int type);
    static std::optional<std::string>& KeyOf(SkillStatus& status, int type);

    // Slot of a slot word; the landing slot has no word.
    static int GetType(std::string_view key);

private:
    SkillStatus _Status;
    bool _IsLandAction = false;
};

}  // namespace Chraracter::Skill
