#pragma once
#include "stage/fighters/Chr.h"

namespace Chraracter {

// The one player-controlled fighter ("player", group 1). Declared here for the scene state;
// the fighter code fills it in (HUD, skill levels, revival, game over).
class Player : public Chr {
public:
    using Chr::Chr;
};

}  // namespace Chraracter
