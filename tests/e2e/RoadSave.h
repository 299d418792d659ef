#pragma once
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"

// A slot as a player leaves it after winning the road's first `won` stages (map order), written
// by the game's own save code before start-up: for play tests of late stages, which a new game
// reaches only after an hour of play. The first stages are won in play by the other play tests.
struct RoadSave {
    // The road's stages in map order, then the last one.
    static constexpr const char* ROAD[] = {"s00", "s01", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "s10", "s30"};

    int won = 0;
    int level = 1;
    // the three specials of the road's reward events and the shop's fire sword
    bool kit = false;
    int revivalBalls = 1;
    unsigned long long playTime = 0;
    std::vector<std::string> freed;  // achievements won on the way
    std::string onMap;               // the marker's position; the last won stage when empty

    // Writes slot 1 and the system file; the game's statics are empty again afterwards.
    bool Write() const {
        using Core::DataManager;
        DataManager::Init();
        DataManager::SaveSlot = 0;
        DataManager::SetGameLevel("easy");
        DataManager::LoadPlayerStatus("c001");
        DataManager::PlayerData->Reset();
        DataManager::PlayerData->Level.Set(level);
        // the level-ups' points spent on the map's status window, half on HP, half on attack
        auto& status = *DataManager::PlayerStatus;
        status.BaseHP += (level - 1) - (level - 1) / 2;
        status.BaseAtk += (level - 1) / 2;
        if (kit) {
            status.Skill.Special1 = "fire_ground";
            status.Skill.Special2 = "fire_dash";
            status.Skill.Special3 = "fire_meteor";
            if (!status.Equip(DataManager::GetEquipItem("fire_sword"))) return false;
            DataManager::PlayerData->EquipItems.emplace_back("fire_sword", true);
        }
        DataManager::PlayerData->RevivalBall.Set(revivalBalls);
        auto vars = Engine::Resources::LoadXml("data/sys/default_var");
        if (!vars) return false;
        DataManager::LoadVars(vars->document_element());
        // what each won stage's script wrote (docs/content.md, the map's variables)
        for (int i = 0; i < won; ++i) {
            const std::string pos = ROAD[i];
            DataManager::Vars->Set(pos + "_unlocked", "1");
            DataManager::Vars->Set(pos + "_cleared", "1");
            DataManager::Vars->Set(std::string(ROAD[i + 1 < static_cast<int>(std::size(ROAD)) ? i + 1 : i]) + "_unlocked", "1");
            if (pos == "s01") {
                DataManager::Vars->Set("s02_unlocked", "1");
                DataManager::Vars->Set("hottate_event", "open_shop");
            }
            if (pos == "s05") {
                DataManager::Vars->Set("arena1_unlocked", "1");
                DataManager::Vars->Set("challenge_sisyo", "2");
            }
            if (pos == "s30") DataManager::Vars->Set("challenge_c027p", "2");
        }
        // the map's lessons come on the first visits after s00 and after the first level-up
        if (won > 0) DataManager::Vars->Set("how_map_shown", "1");
        if (level > 1) DataManager::Vars->Set("how_lvup_shown", "1");
        DataManager::CurrentStageOnMap = onMap.empty() ? ROAD[won > 0 ? won - 1 : 0] : onMap;
        DataManager::StageIndex->Set(won + 1);
        DataManager::TotalPlayTime = playTime;
        pugi::xml_document doc;
        auto list = doc.append_child("Achievements");
        for (const auto& id : freed) {
            auto item = list.append_child("item");
            item.append_attribute("key") = id.c_str();
            item.append_attribute("val") = "True";
        }
        DataManager::Achievements->LoadXml(list);
        const bool saved = DataManager::SaveGame();
        DataManager::_ResetStatics();
        return saved;
    }
};
