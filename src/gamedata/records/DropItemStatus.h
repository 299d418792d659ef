#pragma once
#include <string>

namespace Chraracter::Item {

struct DropItemStatus {
    std::string Key;  // pickup record of "data/item/"
    int Rate = 0;     // chance in percent

    bool operator==(const DropItemStatus&) const = default;
};

}  // namespace Chraracter::Item
