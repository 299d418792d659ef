#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "actions/model/IAction.h"
#include "framework/hide/HideValue.h"
#include "framework/hide/IntCalculator.h"
#include "framework/StaticHash.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/GameLevelStatus.h"
#include "gamedata/records/MapStatus.h"
#include "gamedata/records/EffectStatus.h"
#include "gamedata/records/GameItemStatus.h"
#include "gamedata/records/Stage2StageData.h"
#include "gamedata/records/StageStatus.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "gamedata/records/TrapObjectStatus.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "gamedata/records/MotionStatus.h"
#include "gamedata/records/PlayerData.h"
#include "gamedata/records/SkillData.h"
#include "gamedata/records/SkillStatus.h"

namespace Chraracter::AI {
class AIElement;
}

namespace Core {

class StageRangeController;

// The one holder of the game's global state and of the design-data readers and caches.
class DataManager {
public:
    // A variable without a value (no "val" in the file) is held as nullopt.
    using VarTable = Lib::Collections::StaticHash<std::string, std::optional<std::string>>;
    using StepList = std::vector<std::string>;
    using EffectList = std::vector<X2D::Eff::EffectStatus>;
    using AIList = std::vector<std::shared_ptr<Chraracter::AI::AIElement>>;
    // Builds one command from its element; the action module registers one per element name.
    using ActionBuilder = std::function<std::shared_ptr<Actions::IAction>(pugi::xml_node)>;
    // Builds one enemy behaviour from its element, rate and timer included; the fighters register
    // one per element name.
    using AIBuilder = std::function<std::shared_ptr<Chraracter::AI::AIElement>(pugi::xml_node)>;

    DataManager() = default;

    // ---- state
    static std::shared_ptr<VarTable> Vars;
    static int SaveSlot;
    static std::optional<std::string> CurrentStageOnMap;
    static std::optional<std::string> CurrentStage;
    static std::shared_ptr<Chraracter::ChrStatus> PlayerStatus;
    static std::shared_ptr<Chraracter::PlayerData> PlayerData;
    static std::shared_ptr<Stage::Stage2StageData> Stage2StageData;
    static GameLevelStatus GameLevel;
    static std::shared_ptr<AchievementManager> Achievements;
    static unsigned long long TotalPlayTime;
    static int MaxComboCount;
    static float PriceRate;
    static int LevelUpCountRate;
    static std::optional<Lib::Hide::HideValue<int, Lib::IntCalculator>> StageIndex;
    static std::shared_ptr<StageRangeController> StageRange;

    // ---- start-up, difficulty and hand-over
    static void Init();
    static void Reset();
    static void SetGameLevel(const std::string& lv);
    static void LoadPlayerStatus(const std::string& key);
    static void GotoStage(const std::string& key, std::shared_ptr<StepList> queue);
    static void GotoStage(const std::string& key, int hp, float mp, std::shared_ptr<VarTable> vars);
    static void ClearStage();
    static int GetStarGoldPrice();
    static std::optional<std::string> GetSysDB(const std::string& key);
    static void SetSysDB(const std::string& key, const std::string& val);

    // ---- messages and records
    static std::string GetMsg(const std::string& key);
    static std::shared_ptr<Chraracter::ChrStatus> GetChrStatus(const std::string& key, bool is_clone_deep);
    static std::shared_ptr<Chraracter::ChrStatus> _GetStatus(const std::string& key, pugi::xml_node element);
    static Chraracter::SkillStatus _GetSkillStatus(pugi::xml_node element);
    static std::shared_ptr<const Chraracter::Item::EquipItem> GetEquipItem(const std::string& key);
    static std::shared_ptr<Chraracter::Skill::SkillData> GetSkillElement(const std::optional<std::string>& key,
                                                                         bool is_cache);
    static std::shared_ptr<const Chraracter::MotionStatus> GetMotionStatus(const std::string& key);
    static Stage::StageStatus GetStageStatus(const std::string& key);
    static Map::MapStatus GetMapStatus(const std::string& key);
    static std::shared_ptr<const Stage::StageItem::TrapObjectStatus> GetTrapObjectStatus(const std::string& key);
    static std::shared_ptr<const EffectList> GetEffectStatus(const std::string& key);
    static std::shared_ptr<const Stage::StageItem::GameItemStatus> GetGameItemStatus(const std::string& key);
    static std::shared_ptr<const Stage::StageItem::ThrowObjectStatus> GetThrowObjectStatus(const std::string& key);
    static std::shared_ptr<const AIList> GetAIElement(const std::string& key);
    static std::shared_ptr<Chraracter::AI::AIElement> _GetAI(pugi::xml_node element);
    static std::shared_ptr<Chraracter::AI::AIElement> GetAI(const std::string& data);

    // ---- save slots and the system file
    static std::string GetSavePath(int slot);
    static std::string _GetSysDataPath();
    // The key bytes of every stored file: the account string as UTF-8.
    static std::string GetCryptoKey();
    static bool IsSaveSlot(int slot);
    // Writes slot SaveSlot, then always the system file; true when the slot was written.
    static bool SaveGame();
    // Adds the play time since the previous write and writes the system file.
    static bool _SaveSysData();
    // The deciphered document of a slot, or null (logged as a warning).
    static std::shared_ptr<pugi::xml_document> LoadSaveXml(int slot);
    // Loads slot SaveSlot; on any failure only PlayerData is touched (reset) and false is returned.
    static bool LoadGame();
    // Replaces Vars by the element's children (name = variable, "val" = value); all or nothing.
    static void LoadVars(pugi::xml_node element);

    // Stored files (slots, system file, notice file): indented XML without declaration, UTF-8,
    // enciphered whole under GetCryptoKey, no header.
    static std::string _EncodeStored(const pugi::xml_document& doc);
    // Deciphers and parses; raises on anything that is not an XML document with a root element.
    static std::shared_ptr<pugi::xml_document> _DecodeStored(std::string bytes, const std::string& source);
    static std::shared_ptr<pugi::xml_document> _ReadStored(const std::string& path);
    // Replaces the file whole or leaves it as it was; false (logged) when not written.
    static bool _WriteStored(const std::string& path, const pugi::xml_document& doc);
    // The slot and system layouts.
    static void _WriteSaveXml(pugi::xml_document& doc);
    static void _WriteSysXml(pugi::xml_document& doc);
    // Readers of a deciphered root; they raise on bad content. The slot reader changes nothing
    // unless the whole root reads; the system reader keeps what it read before an error.
    static void _LoadGameXml(pugi::xml_node root);
    static void _LoadSysXml(pugi::xml_node root);
    // Whole seconds of game time already added to TotalPlayTime in this run.
    static unsigned long long _PlayTimeCounted;

    // ---- the action factory
    static std::shared_ptr<Actions::IAction> _GetAction(pugi::xml_node node);
    static void RegisterAction(const std::string& name, ActionBuilder builder);
    static void ClearActions();
    // ---- the AI factory
    static void RegisterAI(const std::string& name, AIBuilder builder);

    // ---- seams to the stage scene, filled by the stage module
    // The running stage's map position (GameVar.Stage.Status.StageOnMap).
    static std::function<std::optional<std::string>()> _RunningStageOnMap;
    // Makes the results screen "gui/clear-stage-ui".
    static std::function<void()> _ShowClearStage;

    // Back to the state before Init (test fixtures).
    static void _ResetStatics();

    static void _AddMsgDB(const std::string& path);

    static std::unordered_map<std::string, std::string> _MsgDB;
    // The system table keeps its entries in the order they were added: that is the stored order.
    using SysTable = std::vector<std::pair<std::string, std::string>>;
    static SysTable _SysDB;
    static std::string* _FindSysDB(const std::string& key);
    static std::unordered_map<std::string, std::shared_ptr<Chraracter::ChrStatus>> _ChrStatusDB;
    static std::unordered_map<std::string, Stage::StageStatus> _StageStatusDB;
    static std::unordered_map<std::string, Map::MapStatus> _MapStatusDB;
    static std::unordered_map<std::string, std::shared_ptr<Chraracter::Skill::SkillData>> _SkillDB;
    static std::unordered_map<std::string, std::shared_ptr<const EffectList>> _EffectDB;
    static std::unordered_map<std::string, std::shared_ptr<const AIList>> _AIDB;
    static std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::ThrowObjectStatus>> _ThrowObjectDB;
    static std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::GameItemStatus>> _GameItemDB;
    static std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::TrapObjectStatus>> _TrapObjectDB;
    static std::unordered_map<std::string, std::shared_ptr<const Chraracter::Item::EquipItem>> _EquipItemDB;
    static std::unordered_map<std::string, std::shared_ptr<const Chraracter::MotionStatus>> _MotionStatusDB;

private:
    static void _LoadSysData();
    static std::unordered_map<std::string, ActionBuilder> _ActionBuilders;
    static std::unordered_map<std::string, AIBuilder> _AIBuilders;
};

}  // namespace Core
