#pragma once
#include <optional>
#include <string>

namespace Core::Map {

// One world map; handed out by value.
struct MapStatus {
    std::optional<std::string> ModelKey;
    std::optional<std::string> ScriptKey;
    std::optional<std::string> PosLinkKey;  // position graph
};

}  // namespace Core::Map
