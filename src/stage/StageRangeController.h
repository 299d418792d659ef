#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Core {

// One line of a stage-range table: the stage played up to stage index Index.
struct StageRange {
    int Index = 0;
    std::string Key;
};

// Picks the stage for a progress index from a table "data/stage_range/<key>". Indices past the
// table cycle through the lines after the first one of the loop section.
class StageRangeController {
public:
    StageRangeController() = default;

    // Reads the table unless it is the loaded one. A missing or malformed table raises and
    // leaves the loaded one as it was.
    void _Init(const std::string& key);
    // The stage key for a stage index; raises when no table is loaded.
    std::string Get(int index) const;
    // Loads the table and enters the stage for DataManager.StageIndex (no carry-over).
    void GotoStage(const std::string& key);

    const std::vector<StageRange>& List() const { return _List; }
    const std::optional<std::string>& CurrentKey() const { return _CurrentKey; }
    int LoopStart() const { return _LoopStart; }
    int LoopEnd() const { return _LoopEnd; }

private:
    std::vector<StageRange> _List;
    std::optional<std::string> _CurrentKey;
    int _LoopStart = 0;
    int _LoopEnd = 0;
};

}  // namespace Core
