/*
 * Feeds arbitrary bytes to the design data readers as if they were content files. The first byte
 * selects a row of kKinds; the remaining bytes become an overlay at that row's folder under the
 * fixed key, and the row's read function fetches the record through DataManager. The record tables
 * and the overlay are shared static state, so each run clears its key before and after the read
 * and takes its overlay away.
 */
#include "gamedata/DesignDataFuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/Resources.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/StageStatus.h"

namespace Core {

namespace {

constexpr const char* kKey = "fuzz";

struct Kind {
    const char* folder;
    void (*read)();
};

// Erases the key from the tables of all eleven kinds, whichever was read, so a record left by
// another input cannot answer in place of the new bytes.
void Forget() {
    DataManager::_ChrStatusDB.erase(kKey);
    DataManager::_EquipItemDB.erase(kKey);
    DataManager::_SkillDB.erase(kKey);
    DataManager::_MotionStatusDB.erase(kKey);
    DataManager::_StageStatusDB.erase(kKey);
    DataManager::_MapStatusDB.erase(kKey);
    DataManager::_TrapObjectDB.erase(kKey);
    DataManager::_EffectDB.erase(kKey);
    DataManager::_GameItemDB.erase(kKey);
    DataManager::_ThrowObjectDB.erase(kKey);
    DataManager::_AIDB.erase(kKey);
}

void ReadStage() {
    const Stage::StageStatus stage = DataManager::GetStageStatus(kKey);
    const float limit = Stage::StageStatus::MAX_POS;
    // The comparison is negated so that NaN, which fails every comparison, aborts as well as a
    // value beyond the limit.
    for (float v : {stage.StartPos.x, stage.StartPos.y, stage.StartPos.z})
        if (!(std::fabs(v) <= limit)) {
            std::fprintf(stderr, "design data reader: a start position outside its range\n");
            std::abort();
        }
}

const Kind kKinds[] = {
    {"status", [] { (void)DataManager::GetChrStatus(kKey, true); }},
    {"equip", [] { (void)DataManager::GetEquipItem(kKey); }},
    {"skill", [] { (void)DataManager::GetSkillElement(std::string(kKey), true); }},
    {"mot", [] { (void)DataManager::GetMotionStatus(kKey); }},
    {"stage", ReadStage},
    {"map", [] { (void)DataManager::GetMapStatus(kKey); }},
    {"trap", [] { (void)DataManager::GetTrapObjectStatus(kKey); }},
    {"eff", [] { (void)DataManager::GetEffectStatus(kKey); }},
    {"item", [] { (void)DataManager::GetGameItemStatus(kKey); }},
    {"throw", [] { (void)DataManager::GetThrowObjectStatus(kKey); }},
    {"ai", [] { (void)DataManager::GetAIElement(kKey); }},
};

}  // namespace

void DesignDataFuzz::ReadOne(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // Eleven rows, so byte 13 gives index 2, the skill reader.
    const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const std::string file = std::string("data/") + kind.folder + "/" + kKey + ".xml";
    Engine::Resources::SetOverlay(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Forget();
    try {
        // Malformed input is expected to throw, and a std::exception ends the read normally; the
        // abort in ReadStage is not an exception and still stops the process.
        kind.read();
    } catch (const std::exception&) {
    }
    Forget();
    Engine::Resources::RemoveOverlay(file);
}

}  // namespace Core
