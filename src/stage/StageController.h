#pragma once
#include "engine/core/Math.h"

namespace Core::Stage {

// The stage of a stage scene (GameVar.Stage).
// Declared here with what the scene state and its timed actions use; the stage code fills it in
// (model, waves, event areas, script host).
class StageController {
public:
    StageController() = default;
    virtual ~StageController() = default;
    StageController(const StageController&) = delete;
    StageController& operator=(const StageController&) = delete;

    // The stage's current tint.
    Engine::Color Color;
    // Stores the tint; the stage code also puts it on every material of the stage model.
    virtual void SetColor(Engine::Color color) { Color = color; }
    virtual void Dispose() {}
};

}  // namespace Core::Stage
