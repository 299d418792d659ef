#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The scene loader. Only the hand-over of the next scene and its step list lives here so far;
// the loader itself comes with the scenes.
class ChangeSceneBehaviourScript {
public:
    using StepList = std::vector<std::string>;

    // Keeps queue (may be null) as the next loader's step list and switches to the scene level.
    static void LoadLevel(const std::string& level, std::shared_ptr<StepList> queue);

    // What the last LoadLevel asked for, until the loader takes it.
    static std::optional<std::string> _NextLevel;
    static std::shared_ptr<StepList> _Queue;
};
