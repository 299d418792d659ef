#include "stage/fighters/Skills.h"

#include <string>

#include "framework/GameException.h"

namespace Chraracter::Skill {

int Skills::GetType(std::string_view key) {
    if (key == "default") return TYPE_DEFAULT;
    if (key == "sp1") return TYPE_SP1;
    if (key == "sp2") return TYPE_SP2;
    if (key == "sp3") return TYPE_SP3;
    if (key == "sp4") return TYPE_SP4;
    if (key == "sp5") return TYPE_SP5;
    if (key == "dmg") return TYPE_DMG;
    if (key == "ded") return TYPE_DED;
    throw Core::GameException("Skills.GetType(" + std::string(key) + ") unknown key");
}

}  // namespace Chraracter::Skill
