#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gamedata/records/SkillElement.h"

namespace Chraracter::Skill {

// One skill: its cost, cool-down, clips and combo steps.
class SkillData {
public:
    int MP = 0;
    float CoolTime = 0;
    std::string MotionDir;
    std::vector<std::string> MotionList;
    std::vector<std::shared_ptr<SkillElement>> Elements;
};

}  // namespace Chraracter::Skill
