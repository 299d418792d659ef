/*
 * Turns a progress index into a stage key by means of a text table, then enters that stage.
 * GotoStage loads the table through _Init, looks the index up with Get and hands the key to
 * DataManager. _Init parses into locals and fills the members only after the last check, so a
 * throw halfway changes nothing. Get only reads that committed list and its two loop bounds.
 */
#include "stage/StageRangeController.h"

#include "engine/content/Resources.h"
#include "engine/core/Text.h"
#include "framework/GameException.h"
#include "framework/PathString.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"

namespace Core {

void StageRangeController::_Init(const std::string& key) {
    if (_CurrentKey && *_CurrentKey == key) return;
    std::string path = std::string(PathString::DATA_STAGERANGE) + key;
    auto text = Engine::Resources::LoadText(path);
    if (!text) throw GameException("stage range [" + path + "] not found");

    std::vector<StageRange> list;
    std::optional<size_t> loopMark;
    std::string all = Engine::Text::UnifyLineEnds(*text);
    size_t start = 0;
    // The bound is inclusive so that start can step one past the end: text without a final line
    // break still yields its last line, and empty text gives one empty line, which is skipped.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line == "#loop_start") {
            // Remembers the position the next entry will take. With no marker the loop starts at
            // entry 0, and a later marker replaces an earlier one.
            loopMark = list.size();
            continue;
        }
        std::string clean;
        for (char c : line)
            if (c != '\t') clean.push_back(c);
        auto gt = clean.find('>');
        std::optional<int> index = gt == std::string::npos ? std::nullopt : DataParse::TryInt(clean.substr(0, gt));
        if (!index) throw GameException("stage range [" + path + "] bad line [" + line + "]");
        std::string rest = clean.substr(gt + 1);
        // A line "12>forest>note" gives index 12 and key "forest"; whatever follows the second '>'
        // is dropped.
        std::string stage = rest.substr(0, rest.find('>'));
        // Get walks the lines in order: a line that does not ascend would never be chosen
        // and would let the loop search run for ever.
        if (!list.empty() && *index <= list.back().Index)
            throw GameException("stage range [" + path + "] index " + std::to_string(*index) + " does not ascend");
        list.push_back({*index, stage});
    }
    size_t mark = loopMark.value_or(0);
    if (mark >= list.size()) throw GameException("stage range [" + path + "] has no entry after the loop start");

    _List = std::move(list);
    _LoopStart = _List[mark].Index;
    _LoopEnd = _List.back().Index;
    _CurrentKey = key;
}

std::string StageRangeController::Get(int index) const {
    if (_List.empty()) throw GameException("stage range: no table loaded");
    if (index > _LoopEnd) {
        long long period = static_cast<long long>(_LoopEnd) - _LoopStart;
        // A loop section of one line has no period: the last line is played from then on.
        if (period <= 0) return _List.back().Key;
        long long over = static_cast<long long>(index) - _LoopEnd;
        long long times = (over + period - 1) / period;
        index = static_cast<int>(index - times * period);
    }
    for (const auto& r : _List)
        if (index <= r.Index) return r.Key;
    return _List.back().Key;
}

void StageRangeController::GotoStage(const std::string& key) {
    _Init(key);
    int index = DataManager::StageIndex ? DataManager::StageIndex->Get() : 1;
    DataManager::GotoStage(Get(index), nullptr);
}

}  // namespace Core
