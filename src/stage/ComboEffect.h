#pragma once
#include <algorithm>

// The player's hit-combo counter on the HUD (GameVar.ComboEff).
// Declared here with what the scene state and the hit test use; the stage code fills in the HUD
// display and the combo timer.
class ComboEffect {
public:
    virtual ~ComboEffect() = default;

    int ComboCount = 0;
    int MaxComboCount = 0;  // the best combo of the running stage

    // One more hit of the running combo.
    virtual void AddCombo() {
        ++ComboCount;
        MaxComboCount = std::max(MaxComboCount, ComboCount);
    }
};
