#pragma once

namespace Core {

// The stage-range table of the arenas; its reader and GotoStage come with the stage module.
class StageRangeController {
public:
    StageRangeController() = default;
};

}  // namespace Core
