#pragma once
#include "stage/fighters/Chr.h"

namespace Chraracter {

// The one player-controlled fighter ("player", group 1). Declared here for the scene state and
// the action commands; the fighter code fills it in (HUD, skill levels, revival, game over).
class Player : public Chr {
public:
    using Chr::Chr;

    // Redraws the HUD status (and the weakness screen at low HP).
    virtual void RefreshStatusDisplay() {}

    bool _IsPlayer() const override { return true; }
};

}  // namespace Chraracter
