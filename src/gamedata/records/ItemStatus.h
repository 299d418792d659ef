#pragma once
#include <string>

namespace Core {

// One consumable a shop page offers ("revival", "throw_item").
struct ItemStatus {
    std::string Key;
    std::string Name;  // shown when selected
    int Count = 0;     // units per purchase
    int Gold = 0;      // price after the price rate
};

}  // namespace Core
