#pragma once
#include <string>

namespace Core::Actions {

// One entry of a chest: a pickup key and how many of it.
struct ChestItemData {
    ChestItemData(std::string key, int count) : Key(std::move(key)), Count(count) {}
    std::string Key;
    int Count;
};

}  // namespace Core::Actions
