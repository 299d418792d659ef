/*
 * Keeps an ordered list of achievement ids with unlocked flags and decides which have newly been
 * met. The constructor fills the list from an XML resource, LoadXml then overlays stored flags,
 * and Check tests the ids still locked through _IsMet. The conditions are matched by id and read
 * global state: play time, the stage's best combo, player data, chosen skills and script
 * variables.
 */
#include "gamedata/AchievementManager.h"

#include <cstring>

#include "engine/content/Resources.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/ComboEffect.h"

namespace Core {

// Static, so one hook serves every manager; it starts empty, and StageVarIs tests it before
// calling.
std::function<std::optional<std::string>(const std::string&)> AchievementManager::_StageVar;

namespace {

// Compares as text, and treats a missing hook or an unset variable as no match.
bool StageVarIs(const char* name, const char* text) {
    if (!AchievementManager::_StageVar) return false;
    auto value = AchievementManager::_StageVar(name);
    return value && *value == text;
}

int StageBestCombo() { return GameVar::ComboEff ? GameVar::ComboEff->MaxComboCount : 0; }

int PerfectClears() { return DataManager::PlayerData ? DataManager::PlayerData->PerfectClearStageCount : 0; }

size_t OwnedEquipment() { return DataManager::PlayerData ? DataManager::PlayerData->EquipItems.size() : 0; }

enum class Slot { Special1, Special2, Special3 };

// Met when the given slot holds exactly this skill key; the same key in another slot does not
// count.
struct SkillRule {
    const char* id;
    Slot slot;
    const char* skill;
};

// The fighter c027p's second and third skills do not follow the "skill_" + key pattern.
constexpr SkillRule kSkillRules[] = {
    {"skill_fire_ground", Slot::Special1, "fire_ground"},
    {"skill_sisyo_hundred_crack", Slot::Special1, "sisyo_hundred_crack"},
    {"skill_robot_missile", Slot::Special1, "robot_missile"},
    {"skill_apple_throw", Slot::Special1, "apple_throw"},
    {"skill_thunder_shot", Slot::Special1, "thunder_shot"},
    {"skill_water_shot", Slot::Special1, "water_shot"},
    {"skill_tornado_shot", Slot::Special1, "tornado_shot"},
    {"skill_c027p_sp1", Slot::Special1, "c027p_sp1"},
    {"skill_fire_dash", Slot::Special2, "fire_dash"},
    {"skill_sisyo_shadow_clone1", Slot::Special2, "sisyo_shadow_clone1"},
    {"skill_robot_beam", Slot::Special2, "robot_beam"},
    {"skill_apple_strew", Slot::Special2, "apple_strew"},
    {"skill_thunder_charge", Slot::Special2, "thunder_charge"},
    {"skill_water_barrier", Slot::Special2, "water_barrier"},
    {"skill_tornado_upper", Slot::Special2, "tornado_upper"},
    {"skill_c027p_sp2", Slot::Special2, "c028p"},
    {"skill_fire_meteor", Slot::Special3, "fire_meteor"},
    {"skill_sisyo_shadow_clone2", Slot::Special3, "sisyo_shadow_clone2"},
    {"skill_wand_of_god", Slot::Special3, "wand_of_god"},
    {"skill_apple_fall", Slot::Special3, "apple_fall"},
    {"skill_thunder_wave", Slot::Special3, "thunder_wave"},
    {"skill_water_homing", Slot::Special3, "water_homing"},
    {"skill_tornado_wave", Slot::Special3, "tornado_wave"},
    {"skill_c027p_sp3", Slot::Special3, "c029p_sp1"},
};

// An id that is met once its count reaches least; for play time, least is in hours.
struct CountRule {
    const char* id;
    unsigned long long least;
};

constexpr CountRule kPlayTimeRules[] = {
    {"play_time_1", 1}, {"play_time_5", 5}, {"play_time_10", 10}, {"play_time_100", 100}, {"play_time_1000", 1000},
};

constexpr CountRule kComboRules[] = {
    {"combo_10", 10},     {"combo_50", 50},     {"combo_100", 100},   {"combo_200", 200},
    {"combo_500", 500},   {"combo_1000", 1000}, {"combo_5000", 5000}, {"combo_10000", 10000},
};

}  // namespace

AchievementManager::AchievementManager() {
    const std::string path = "data/sys/game_center";
    DataParse::FileScope file(path);
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc) throw GameException(path + ": not found");
    for (pugi::xml_node group : doc->document_element().children()) {
        if (DataParse::NodeName(group) != "achievement") continue;
        for (pugi::xml_node item : group.children()) {
            if (item.type() != pugi::node_element) continue;
            std::string id = DataParse::AttrText(item, "id");
            // Ids must be unique, because IsUnLock stops at the first match while LoadXml and
            // Check update every match.
            for (const auto& entry : _List) {
                if (entry.first == id) DataParse::Fail(item, "achievement id \"" + id + "\" twice");
            }
            _List.emplace_back(std::move(id), false);
        }
    }
}

void AchievementManager::SaveXml(pugi::xml_node writer) const {
    for (const auto& [id, unlocked] : _List) {
        pugi::xml_node item = writer.append_child("item");
        item.append_attribute("key").set_value(id.c_str());
        item.append_attribute("val").set_value(unlocked ? "True" : "False");
    }
}

void AchievementManager::LoadXml(pugi::xml_node element) {
    for (pugi::xml_node item : element.children()) {
        if (item.type() != pugi::node_element) continue;
        auto key = DataParse::OptAttrText(item, "key");
        if (!key) continue;
        // Only the values of listed ids are parsed, so a bad value under an unknown key goes
        // unnoticed. Ids absent from the stored items keep their present flag, and a repeated key
        // leaves its last value.
        for (auto& entry : _List) {
            if (entry.first != *key) continue;
            std::string val = DataParse::OptAttrText(item, "val").value_or("");
            auto flag = DataParse::TryBool(val);
            if (!flag) DataParse::Fail(item, "achievement \"" + *key + "\": \"" + val + "\" is not a boolean");
            entry.second = *flag;
        }
    }
}

bool AchievementManager::IsUnLock(const std::string& id) const {
    for (const auto& entry : _List) {
        if (entry.first == id) return entry.second;
    }
    // An unknown id throws instead of counting as locked, so a misspelt id shows up at once.
    throw GameException("AchievementManager: unknown id " + id);
}

std::vector<std::string> AchievementManager::Check() {
    std::vector<std::string> met;
    // All locked ids are tested before any flag changes, so met follows the list order. The flags
    // are set afterwards, which makes the next call skip the ids reported here.
    for (const auto& [id, unlocked] : _List) {
        if (!unlocked && _IsMet(id)) met.push_back(id);
    }
    for (auto& entry : _List) {
        for (const auto& id : met) {
            if (entry.first == id) entry.second = true;
        }
    }
    return met;
}

// Tries the rule tables and fixed ids in turn and returns at the first rule that matches the id,
// met or not. Conditions are read from the present state, so they must hold at the moment Check is
// called.
bool AchievementManager::_IsMet(const std::string& id) {
    for (const auto& rule : kPlayTimeRules) {
        // For example, play_time_5 needs a TotalPlayTime of 5 * 3600 = 18000.
        if (id == rule.id) return DataManager::TotalPlayTime >= rule.least * ONE_HOUR;
    }
    for (const auto& rule : kComboRules) {
        // The cast keeps the comparison signed; otherwise a negative combo count would convert to
        // a huge unsigned number.
        if (id == rule.id) return StageBestCombo() >= static_cast<long long>(rule.least);
    }
    // The exact counts ("all 30 stages", "all 48 items") are met at that count or above, so a
    // count that passes them cannot make them unreachable.
    if (id == "perfect_clear_first") return PerfectClears() >= 1;
    if (id == "perfect_clear_50") return PerfectClears() >= 15;
    if (id == "perfect_clear_complete") return PerfectClears() >= 30;
    if (id == "equip_complete") return OwnedEquipment() >= 48;
    for (const char* level : {"easy", "normal", "hard"}) {
        if (id == std::string("game_clear_") + level) {
            // The level is compared for equality, so a clear on hard does not also meet
            // game_clear_easy.
            return DataManager::GameLevel.Level == level && StageVarIs("s30_cleared", "1");
        }
    }
    for (const char* chr : {"sisyo", "c027p", "org1"}) {
        // For org1 the variable is challenge_org1, and it must read exactly "2"; a higher number
        // does not count.
        if (id == std::string("unlock_chr_") + chr) return StageVarIs(("challenge_" + std::string(chr)).c_str(), "2");
    }
    for (const auto& rule : kSkillRules) {
        if (id != rule.id) continue;
        // Without a player status there are no skills to compare, so the id stays locked for now.
        if (!DataManager::PlayerStatus) return false;
        const auto& skill = DataManager::PlayerStatus->Skill;
        const auto& key = rule.slot == Slot::Special1   ? skill.Special1
                          : rule.slot == Slot::Special2 ? skill.Special2
                                                        : skill.Special3;
        // An empty slot does not match. For instance, skill_c027p_sp2 needs c028p in the second
        // slot.
        return key && *key == rule.skill;
    }
    // Ids from the resource that no rule covers end here, so Check does not report them.
    return false;
}

}  // namespace Core
