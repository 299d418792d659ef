#pragma once
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "actions/model/IAction.h"

namespace Core::Actions {

// chest: releases its pickups one after another over (number of keys) / 10 seconds.
class ChestAction : public IAction {
public:
    // Reads the entries and decides the release order once.
    explicit ChestAction(pugi::xml_node chestNode);
    // The most pickups one chest holds; an entry that would pass it is refused.
    static constexpr int MAX_ITEMS = 100;
    void Exec(IActionSender* sender) override;

    const std::vector<std::string>& ItemKeys() const { return _ItemKeys; }

private:
    std::vector<std::string> _ItemKeys;
};

}  // namespace Core::Actions
