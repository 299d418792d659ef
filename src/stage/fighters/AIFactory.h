#pragma once

namespace Chraracter::AI {

// The enemy behaviours: registers a builder for each AI element ("atk", "follow", "esc", "wait",
// "runaway", "rush") with the data manager's AI reader.
class AIFactory {
public:
    AIFactory() = delete;
    static void RegisterAll();
};

}  // namespace Chraracter::AI
