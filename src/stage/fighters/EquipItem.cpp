/*
 * Turns an equipment type word into its index in a fixed list, so "armor" gives 2, and throws on
 * an unknown word.
 */
#include "stage/fighters/EquipItem.h"

#include "framework/GameException.h"

namespace Chraracter::Item {

int EquipItem::GetType(std::string_view type) {
    static constexpr std::string_view kWords[] = {"weapon", "helmet", "armor", "arm", "foot", "throw"};
    for (int i = 0; i < 6; ++i) {
        if (type == kWords[i]) return i;
    }
    throw Core::GameException("EquipItem.GetType " + std::string(type) + " unknown.");
}

}  // namespace Chraracter::Item
