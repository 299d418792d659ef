#pragma once
#include <map>
#include <string>
#include <vector>

#include "actions/model/IAction.h"

namespace Chraracter {

// Animation events tied to action lists: the event's integer picks the list.
class MotionStatus {
public:
    std::map<std::string, std::vector<Core::Actions::ActionList>> Events;
};

}  // namespace Chraracter
