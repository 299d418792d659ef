/*
 * Holds the game's static state and turns design-data XML into typed records. A typical getter
 * looks its key up in a cache map, and on a miss loads a file under data/, walks the root's
 * children by name, stores the finished record and returns it. Nested actions and AI nodes are
 * built by functions looked up by node name, so those builders must be registered before a file
 * that uses them is read. Init has to run before the message, system and variable tables are used;
 * Reset drops most cached records, and _ResetStatics also returns the session state to its
 * starting values.
 */
#include "gamedata/DataManager.h"

#include <algorithm>
#include <limits>

#include "actions/ActionFactory.h"
#include "actions/DropItemAction.h"
#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/Log.h"
#include "framework/CommonLib.h"
#include "framework/debug/DLog.h"
#include "framework/GameException.h"
#include "gamedata/DataParse.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "stage/StageRangeController.h"

namespace Core {

using namespace DataParse;
using Chraracter::ChrStatus;
using Chraracter::Item::EquipItem;
using Chraracter::Skill::SkillData;
using Chraracter::Skill::SkillElement;

// ---- state

std::shared_ptr<DataManager::VarTable> DataManager::Vars;
int DataManager::SaveSlot = 0;
// ClearStage fills this from the _RunningStageOnMap hook, while CurrentStage below is set by
// GotoStage. Both are empty until then and after _ResetStatics.
std::optional<std::string> DataManager::CurrentStageOnMap;
std::optional<std::string> DataManager::CurrentStage;
std::shared_ptr<ChrStatus> DataManager::PlayerStatus;
std::shared_ptr<Chraracter::PlayerData> DataManager::PlayerData;
// Created with the program rather than in Init, because both GotoStage overloads dereference it
// without a null test. _ResetStatics replaces it with a new object instead of clearing it for the
// same reason.
std::shared_ptr<Stage::Stage2StageData> DataManager::Stage2StageData = std::make_shared<Stage::Stage2StageData>();
GameLevelStatus DataManager::GameLevel;
std::shared_ptr<AchievementManager> DataManager::Achievements;
unsigned long long DataManager::TotalPlayTime = 0;
int DataManager::MaxComboCount = 0;
// Multiplied into an equipment price when the item is loaded, so a new rate reaches an already
// cached item only after _EquipItemDB has been cleared.
float DataManager::PriceRate = 1.0f;
int DataManager::LevelUpCountRate = 1;
std::optional<Lib::Hide::HideValue<int, Lib::IntCalculator>> DataManager::StageIndex;
std::shared_ptr<StageRangeController> DataManager::StageRange;

// Hooks called by ClearStage. Either may stay unset, and neither Init nor _ResetStatics touches
// them.
std::function<std::optional<std::string>()> DataManager::_RunningStageOnMap;
std::function<void()> DataManager::_ShowClearStage;

std::unordered_map<std::string, std::string> DataManager::_MsgDB;
// A sequence of key and value pairs searched from the front, not a hash map, so entries keep the
// order in which they were added.
DataManager::SysTable DataManager::_SysDB;
std::unordered_map<std::string, std::shared_ptr<ChrStatus>> DataManager::_ChrStatusDB;
std::unordered_map<std::string, Stage::StageStatus> DataManager::_StageStatusDB;
std::unordered_map<std::string, Map::MapStatus> DataManager::_MapStatusDB;
std::unordered_map<std::string, std::shared_ptr<SkillData>> DataManager::_SkillDB;
std::unordered_map<std::string, std::shared_ptr<const DataManager::EffectList>> DataManager::_EffectDB;
std::unordered_map<std::string, std::shared_ptr<const DataManager::AIList>> DataManager::_AIDB;
std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::ThrowObjectStatus>>
    DataManager::_ThrowObjectDB;
std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::GameItemStatus>> DataManager::_GameItemDB;
std::unordered_map<std::string, std::shared_ptr<const Stage::StageItem::TrapObjectStatus>>
    DataManager::_TrapObjectDB;
std::unordered_map<std::string, std::shared_ptr<const EquipItem>> DataManager::_EquipItemDB;
std::unordered_map<std::string, std::shared_ptr<const Chraracter::MotionStatus>> DataManager::_MotionStatusDB;
// Builders by node name for actions and, below, for AI nodes. Reset and _ResetStatics leave both
// tables alone, so registrations outlive the cached data; only ClearActions empties the action
// table.
std::unordered_map<std::string, DataManager::ActionBuilder> DataManager::_ActionBuilders;
std::unordered_map<std::string, DataManager::AIBuilder> DataManager::_AIBuilders;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// Loads a design-data file; a missing one is an error unless the caller allows it.
std::shared_ptr<const pugi::xml_document> Load(const std::string& path, bool may_be_missing = false) {
    // A null document means the resource was not found. With may_be_missing set, that null goes
    // back to the caller, who must test it before calling Root.
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc && !may_be_missing) throw GameException(path + ": resource not found");
    return doc;
}

// Dereferences doc at once, so it must not be null. The returned node is only a handle into the
// document's tree, which is why each loader keeps its doc in a local variable for the whole parse.
pugi::xml_node Root(const std::shared_ptr<const pugi::xml_document>& doc) {
    pugi::xml_node root = doc->document_element();
    if (!root) Fail(pugi::xml_node(), "no root element");
    return root;
}

// Builds every child of a list element through the factory.
template <class Add>
void ReadActions(pugi::xml_node list, Add add) {
    // Results reach the callback in document order. A node name without a builder throws out of
    // _GetAction, so the record being read is abandoned before it can be cached.
    for (pugi::xml_node child : list.children()) add(DataManager::_GetAction(child));
}

Engine::Rect AttrRect(pugi::xml_node node) {
    return Engine::Rect(AttrFloat(node, "x"), AttrFloat(node, "y"), AttrFloat(node, "w"), AttrFloat(node, "h"));
}

}  // namespace

// ---- start-up

void DataManager::Init() {
    // _GetAction throws for a name with no builder, so registration comes before anything that
    // could load a file containing actions.
    Actions::ActionFactory::RegisterAll();
    StageIndex.emplace(1, 1, kIntMax);
    _ChrStatusDB.clear();
    _StageStatusDB.clear();
    _MapStatusDB.clear();
    _SkillDB.clear();
    _EffectDB.clear();
    _AIDB.clear();
    _ThrowObjectDB.clear();
    _GameItemDB.clear();
    _TrapObjectDB.clear();
    _EquipItemDB.clear();
    // Makes a new table, so code still holding the previous pointer keeps the old one. Reset
    // differs: it empties the existing table, which every holder sees.
    Vars = std::make_shared<VarTable>(200);
    PlayerData = std::make_shared<Chraracter::PlayerData>();
    _MotionStatusDB.clear();
    Stage2StageData = std::make_shared<Stage::Stage2StageData>();
    Achievements = std::make_shared<AchievementManager>();
    // Emptied before _LoadSysData runs, so nothing from an earlier Init is left for it to meet.
    _SysDB.clear();
    _LoadSysData();
    _MsgDB.clear();
    // The message files are layered and their order matters, since a later file overwrites equal
    // keys. With Japanese set, a key in both msg and msg_ja ends up with the msg_ja text, while a
    // key absent from msg_ja keeps the earlier one. A file that is asked for but not found makes
    // Init throw.
    _AddMsgDB("data/sys/msg");
    _AddMsgDB("data/sys/msg_android");
    if (CommonLib::GetLang() == SystemLanguage::Japanese) _AddMsgDB("data/sys/msg_ja");
    StageRange = std::make_shared<StageRangeController>();
}

// Clears the per-key record caches so the next request reads the file again. Maps, messages,
// system values and player state are kept. Records already handed out as shared pointers stay
// valid for their holders, but a later load creates a separate object.
void DataManager::Reset() {
    _ChrStatusDB.clear();
    _StageStatusDB.clear();
    _SkillDB.clear();
    _EffectDB.clear();
    _AIDB.clear();
    _ThrowObjectDB.clear();
    _GameItemDB.clear();
    _TrapObjectDB.clear();
    _EquipItemDB.clear();
    _MotionStatusDB.clear();
    if (Vars) Vars->Clear();
}

// Goes further than Reset, putting the session fields back to the values they have at program
// start. Vars, PlayerData, Achievements, StageIndex and StageRange are empty afterwards until Init
// runs again. The builder tables and the two stage hooks are kept.
void DataManager::_ResetStatics() {
    Reset();
    _MapStatusDB.clear();
    _MsgDB.clear();
    _SysDB.clear();
    Vars.reset();
    SaveSlot = 0;
    CurrentStageOnMap.reset();
    CurrentStage.reset();
    PlayerStatus.reset();
    PlayerData.reset();
    Stage2StageData = std::make_shared<Stage::Stage2StageData>();
    GameLevel = GameLevelStatus{};
    Achievements.reset();
    TotalPlayTime = 0;
    _PlayTimeCounted = 0;
    MaxComboCount = 0;
    PriceRate = 1.0f;
    LevelUpCountRate = 1;
    StageIndex.reset();
    StageRange.reset();
}

// Copies the row whose name equals lv exactly, including case: "hard" matches and "Hard" does not.
// An unmatched name throws and leaves GameLevel as it was.
void DataManager::SetGameLevel(const std::string& lv) {
    static const GameLevelStatus kLevels[] = {
        {"easy", 0.9f, 1.0f, 0.9f, 1.0f, 1.0f},
        {"normal", 1.1f, 1.0f, 1.1f, 1.1f, 1.1f},
        {"hard", 2.0f, 1.0f, 1.5f, 1.5f, 1.5f},
    };
    for (const auto& level : kLevels) {
        if (*level.Level == lv) {
            GameLevel = level;
            return;
        }
    }
    throw GameException("DataManager.SetGameLevel(" + lv + ") lv is known!");
}

// The old status is disposed before the new one is fetched. GetChrStatus reports a failed load as
// null, so PlayerStatus can be null after this call, with the former status already disposed.
void DataManager::LoadPlayerStatus(const std::string& key) {
    if (PlayerStatus) PlayerStatus->Dispose(true);
    PlayerStatus = GetChrStatus(key, true);
}

// Starts a stage without carrying values over. The key and the disabled Stage2StageData are set
// before LoadLevel, so they are already in place for anything that runs during the scene change.
void DataManager::GotoStage(const std::string& key, std::shared_ptr<StepList> queue) {
    CurrentStage = key;
    Stage2StageData->Disabled();
    ChangeSceneBehaviourScript::LoadLevel("game", std::move(queue));
}

// Carries hp, mp and the variable table to the next stage through Stage2StageData. It passes no
// step queue, unlike the other overload. The carried values must be stored before LoadLevel is
// called.
void DataManager::GotoStage(const std::string& key, int hp, float mp, std::shared_ptr<VarTable> vars) {
    CurrentStage = key;
    Stage2StageData->Enabled(hp, mp, std::move(vars));
    ChangeSceneBehaviourScript::LoadLevel("game", nullptr);
}

// The position on the map is recorded before the display hook runs, so that hook can already read
// the new CurrentStageOnMap. If the first hook returns no value, CurrentStageOnMap becomes empty;
// if the hook is unset, the old value stays.
void DataManager::ClearStage() {
    if (_RunningStageOnMap) CurrentStageOnMap = _RunningStageOnMap();
    if (_ShowClearStage) _ShowClearStage();
}

// The price is level * 1000 + level + 100, so level 5 costs 5000 + 5 + 100 = 5105. Without player
// data level 1 is assumed, which gives 1101. The sum is done in 64 bits because a level of
// 3,000,000 already gives 3,003,000,100, more than a 32-bit int can hold; narrowing is left to
// SaturateToInt.
int DataManager::GetStarGoldPrice() {
    long long level = PlayerData ? PlayerData->Level.Get() : 1;
    return SaturateToInt(level * 1000 + level + 100);
}

// An unknown key is tolerated: it is logged as a warning and yields no value. GetMsg, by contrast,
// throws.
std::optional<std::string> DataManager::GetSysDB(const std::string& key) {
    if (auto* val = _FindSysDB(key)) return *val;
    Engine::Log::Warning(key);
    return std::nullopt;
}

// An existing entry is changed in place and keeps its position; a new key goes to the end.
// Searching first is what stops this method from adding a second entry for the same key.
void DataManager::SetSysDB(const std::string& key, const std::string& val) {
    if (auto* old = _FindSysDB(key))
        *old = val;
    else
        _SysDB.emplace_back(key, val);
}

// Returns a pointer into the table itself, so SetSysDB can write through it. Use it at once:
// adding or clearing entries may invalidate it. If a key occurs twice, the first entry is found.
std::string* DataManager::_FindSysDB(const std::string& key) {
    for (auto& [k, v] : _SysDB)
        if (k == key) return &v;
    return nullptr;
}

// ---- messages

void DataManager::_AddMsgDB(const std::string& path) {
    // Must be a named local: its scope then lasts through both the load and the parse, where a
    // temporary would end on this line.
    FileScope file(path);
    auto doc = Load(path);
    for (pugi::xml_node child : Root(doc).children()) {
        // Comment nodes have no attributes, so they are skipped before the key is read.
        if (IsComment(child)) continue;
        std::string key = AttrText(child, "key");
        std::string text = InnerText(child);
        std::string out;
        // Unescaping only shortens the text, two characters becoming one, so the input size is
        // enough for the output.
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // A backslash followed by n becomes one line break, so the four characters a\nb are
            // stored as three. The bounds test keeps a backslash at the very end as it is. A
            // doubled backslash is not an escape: in \\n the first is copied, and the second
            // together with the n still becomes a line break.
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out.push_back('\n');
                ++i;
            } else {
                out.push_back(text[i]);
            }
        }
        // Assignment rather than emplace, because a later file, or a later entry in the same file,
        // has to replace the earlier text.
        _MsgDB[key] = std::move(out);
    }
}

// Returns a copy, so the text stays valid when the message table is cleared. A missing key throws,
// so callers never receive an empty string as a sign of failure.
std::string DataManager::GetMsg(const std::string& key) {
    auto it = _MsgDB.find(key);
    if (it == _MsgDB.end()) throw GameException("GetMsg: no message \"" + key + "\"");
    return it->second;
}

// ---- character status

std::shared_ptr<ChrStatus> DataManager::GetChrStatus(const std::string& key, bool is_clone_deep) {
    // Loads on first use and hands out a clone each time, never the cached record itself. A
    // std::exception raised while loading, including one from a nested equipment file, is traced
    // and turned into null, so callers must test the result. Failures are not cached, and the next
    // call tries the file again.
    auto it = _ChrStatusDB.find(key);
    if (it == _ChrStatusDB.end()) {
        try {
            const std::string path = "data/status/" + key;
            FileScope file(path);
            auto doc = Load(path);
            auto record = _GetStatus(key, Root(doc));
            // The record is complete before it is inserted, so an error during parsing leaves no
            // partial entry. The iterator from emplace lets the new and the cached case share the
            // clone below.
            it = _ChrStatusDB.emplace(key, std::move(record)).first;
        } catch (const std::exception& error) {
            DDebug::DLog::Trace(key + "\n" + error.what());
            return nullptr;
        }
    }
    return it->second->Clone(is_clone_deep);
}

// Only builds the record; caching is left to GetChrStatus. Unrecognised elements are ignored and
// absent ones keep the ChrStatus defaults. A repeated simple element overwrites the earlier value,
// while Equip and DropItem entries add up.
std::shared_ptr<ChrStatus> DataManager::_GetStatus(const std::string& key, pugi::xml_node element) {
    auto status = std::make_shared<ChrStatus>(key);
    for (pugi::xml_node item : element.children()) {
        const std::string name = NodeName(item);
        if (name == "Name") status->Name = InnerText(item);
        else if (name == "Type") {
            std::string text = InnerText(item);
            if (text == "Chr") status->Type = Chraracter::ChrType::Chr;
            else if (text == "MapObj") status->Type = Chraracter::ChrType::MapObj;
            else throw GameException("Chr.Type " + text + " unknown!");
        }
        else if (name == "HP") status->BaseHP = TextInt(item);
        else if (name == "MP") status->BaseMP = TextInt(item);
        else if (name == "Atk") status->BaseAtk = TextInt(item);
        else if (name == "Def") status->BaseDef = TextInt(item);
        else if (name == "Exp") status->Exp = TextInt(item);
        else if (name == "NextExp") status->NextExp = TextInt(item);
        else if (name == "Speed") status->Speed = TextFloat(item);
        else if (name == "AnimSpeed") status->AnimSpeed = TextFloat(item);
        else if (name == "Scale") status->Scale = TextFloat(item);
        else if (name == "ColWeight") status->ColWeight = TextFloat(item);
        else if (name == "DamageSkillRate") status->DamageSkillRate = TextFloat(item);
        else if (name == "DedSkillRate") status->DedSkillRate = TextFloat(item);
        else if (name == "IsCollision") status->IsCollision = TextBool(item);
        else if (name == "IsShadow") status->IsShadow = TextBool(item);
        else if (name == "IsDamageNoWait") status->IsDamageNoWait = TextBool(item);
        else if (name == "IsAIFollow") status->IsAIFollow = TextBool(item);
        else if (name == "ModelPath") status->ModelPath = InnerText(item);
        else if (name == "MotPath") status->MotPath = InnerText(item);
        else if (name == "AI") status->AIKey = InnerText(item);
        else if (name == "DedEff") status->DedEff = InnerText(item);
        else if (name == "DedEffSound") status->DedEffSound = InnerText(item);
        else if (name == "Rect") status->SetRect(Engine::Rect(0, 0, AttrFloat(item, "w"), AttrFloat(item, "h")));
        else if (name == "skill") status->Skill = _GetSkillStatus(item);
        else if (name == "Equip") {
            for (pugi::xml_node entry : item.children()) {
                if (IsComment(entry)) continue;
                // Items come from the equipment cache, so while that cache holds an entry,
                // characters naming the same key share one read-only item.
                status->Equips.push_back(GetEquipItem(InnerText(entry)));
            }
        }
        else if (name == "DropItem") {
            // Without a count attribute the range is exactly one drop.
            status->DropItemCountMin = 1;
            status->DropItemCountMax = 1;
            if (auto count = OptAttrText(item, "count")) {
                // A count of "2-5" gives lo = 2 and hi = 5. The larger of the two is checked
                // against the limit, so the check holds whichever way round they are written. If
                // it is refused, both become 0.
                auto [lo, hi] = IntPair(item, *count, '-');
                if (!CountWithin(item, std::max(lo, hi), Actions::DropItemAction::MAX_COUNT, "count")) lo = hi = 0;
                status->DropItemCountMin = lo;
                status->DropItemCountMax = hi;
            }
            for (pugi::xml_node entry : item.children()) {
                if (IsComment(entry)) continue;
                status->DropItems->push_back({AttrText(entry, "key"), AttrInt(entry, "rate")});
            }
        }
        else if (name == "Event") {
            for (pugi::xml_node ev : item.children()) {
                if (NodeName(ev) == "Defeat") status->Events.Defeat = InnerText(ev);
            }
        }
    }
    return status;
}

// Used for characters and equipment alike. It stores only the skill keys and opens no skill file.
// Slots that are not mentioned stay empty, which GetSkillElement accepts and answers with null.
Chraracter::SkillStatus DataManager::_GetSkillStatus(pugi::xml_node element) {
    Chraracter::SkillStatus skills;
    for (pugi::xml_node item : element.children()) {
        const std::string name = NodeName(item);
        // Points at the field to fill. It stays null for an unrecognised name, and that child is
        // then ignored.
        std::optional<std::string>* slot = nullptr;
        if (name == "Default") slot = &skills.Default;
        else if (name == "Special1") slot = &skills.Special1;
        else if (name == "Special2") slot = &skills.Special2;
        else if (name == "Special3") slot = &skills.Special3;
        else if (name == "Special4") slot = &skills.Special4;
        else if (name == "Special5") slot = &skills.Special5;
        else if (name == "Damage") slot = &skills.Damage;
        else if (name == "Land") slot = &skills.Land;
        else if (name == "Ded") slot = &skills.Ded;
        if (slot) *slot = InnerText(item);
    }
    return skills;
}

// ---- equipment

std::shared_ptr<const EquipItem> DataManager::GetEquipItem(const std::string& key) {
    // The item is cached only after the whole file has been read, so an exception leaves nothing
    // behind and a later call starts over. Callers share one const object. A missing file throws,
    // unlike in GetMotionStatus.
    if (auto it = _EquipItemDB.find(key); it != _EquipItemDB.end()) return it->second;
    const std::string path = "data/equip/" + key;
    FileScope file(path);
    auto doc = Load(path);
    auto item = std::make_shared<EquipItem>();
    item->Key = key;
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        // Gold is stored already multiplied by PriceRate and cut to a whole number: 15 at a rate
        // of 1.5 is 22.5 and becomes 22. Unknown elements are ignored.
        if (name == "Name") item->Name = InnerText(child);
        else if (name == "Type") item->Type = EquipItem::GetType(InnerText(child));
        else if (name == "HP") item->HP = TextInt(child);
        else if (name == "MP") item->MP = TextInt(child);
        else if (name == "Atk") item->Atk = TextInt(child);
        else if (name == "Def") item->Def = TextInt(child);
        else if (name == "NeedLevel") item->NeedLevel = TextInt(child);
        else if (name == "Gold") item->Gold = TruncToInt(PriceRate * static_cast<float>(TextInt(child)));
        else if (name == "Skill") item->Skills = _GetSkillStatus(child);
        else if (name == "Model") {
            // Path, bone and scale are parallel lists: index i in each describes the same model,
            // so they must grow together. They are created even when Model has no entries, which
            // keeps an empty Model distinct from an absent one. A second Model element starts the
            // lists again.
            item->ModelPath.emplace();
            item->AttachBone.emplace();
            item->ModelScale.emplace();
            for (pugi::xml_node entry : child.children()) {
                if (IsComment(entry)) continue;
                std::string model = AttrText(entry, "model");
                std::string attach = AttrText(entry, "attach");
                float scale = AttrFloat(entry, "scale");
                item->ModelPath->push_back(std::move(model));
                item->AttachBone->push_back(std::move(attach));
                item->ModelScale->push_back(scale);
            }
        }
    }
    _EquipItemDB.emplace(key, item);
    return item;
}

// ---- skills

std::shared_ptr<SkillData> DataManager::GetSkillElement(const std::optional<std::string>& key, bool is_cache) {
    // An empty key means no skill and gives null, whereas a key whose file does not exist throws.
    if (!key) return nullptr;
    // With is_cache false the cache is neither read nor written, so the caller gets a newly parsed
    // object of its own. With it true the same mutable object goes to each such caller, and a
    // change made by one is seen by the others.
    if (is_cache) {
        if (auto it = _SkillDB.find(*key); it != _SkillDB.end()) return it->second;
    }
    const std::string path = "data/skill/" + *key;
    FileScope file(path);
    auto doc = Load(path);
    pugi::xml_node root = Root(doc);
    auto skill = std::make_shared<SkillData>();
    // The two nodes are only remembered in the loop and read after it, so their order in the file
    // does not matter. Both start as null nodes, which is how the checks below notice a missing
    // one; if one is repeated, the last counts.
    pugi::xml_node mot, element;
    for (pugi::xml_node child : root.children()) {
        const std::string name = NodeName(child);
        if (name == "mp") skill->MP = TextInt(child);
        else if (name == "cool_time") skill->CoolTime = TextFloat(child);
        else if (name == "mot") mot = child;
        else if (name == "element") element = child;
    }
    if (!mot) Fail(root, "element <mot> is required");
    if (!element) Fail(root, "element <element> is required");

    skill->MotionDir = AttrText(mot, "dir");
    for (pugi::xml_node clip : mot.children()) {
        if (IsComment(clip)) continue;
        skill->MotionList.push_back(InnerText(clip));
    }

    for (pugi::xml_node step : element.children()) {
        if (IsComment(step)) continue;
        float time = AttrFloat(step, "time");
        float endtime = AttrFloat(step, "endtime");
        float combo_start = 0, combo_end = 0;
        // A combotime of "0.2-0.5" gives a start of 0.2 and an end of 0.5. Without the attribute
        // both stay 0.
        if (auto combo = OptAttrText(step, "combotime")) std::tie(combo_start, combo_end) = FloatPair(step, *combo, '-');
        int cancel_bit = 0;
        if (auto bits = OptAttrText(step, "cancel_bit")) cancel_bit = ToInt(step, *bits);
        int cancel_combo = 0;
        if (auto combos = OptAttrText(step, "cancel_combo")) {
            // The parts are combined bit by bit: "1|4" gives 5, and naming 4 twice changes
            // nothing. cancel_bit above is read as one number instead.
            for (const auto& part : Split(*combos, '|')) cancel_combo |= ToInt(step, part);
        }
        auto se = std::make_shared<SkillElement>(time, endtime, combo_start, combo_end, cancel_combo, cancel_bit);
        for (pugi::xml_node list : step.children()) {
            const std::string name = NodeName(list);
            // Actions under start and under action go to separate lists of the step; children with
            // other names are ignored.
            if (name == "start") ReadActions(list, [&](auto a) { se->AddStartAction(std::move(a)); });
            else if (name == "action") ReadActions(list, [&](auto a) { se->AddTimeAction(std::move(a)); });
        }
        skill->Elements.push_back(std::move(se));
    }
    // Stored only once every step has been built, so a bad action leaves no partial skill in the
    // cache.
    if (is_cache) _SkillDB[*key] = skill;
    return skill;
}

// ---- motions

std::shared_ptr<const Chraracter::MotionStatus> DataManager::GetMotionStatus(const std::string& key) {
    // A motion file is optional: when it does not exist the result is null and callers must test
    // for it. That null is not cached, so each further call looks for the file again.
    if (auto it = _MotionStatusDB.find(key); it != _MotionStatusDB.end()) return it->second;
    const std::string path = "data/mot/" + key;
    FileScope file(path);
    auto doc = Load(path, true);
    if (!doc) return nullptr;
    auto motion = std::make_shared<Chraracter::MotionStatus>();
    for (pugi::xml_node entry : Root(doc).children()) {
        if (IsComment(entry)) continue;
        std::string event = AttrText(entry, "key");
        // Each event may be defined once per file. Without this check the emplace below would
        // silently drop the second definition, since it does not replace an existing key.
        if (motion->Events.count(event)) Fail(entry, "event \"" + event + "\" is defined twice");
        std::vector<Actions::ActionList> groups;
        // Each child of an event becomes a separate action list, in file order. A group without
        // actions still adds an empty list, so the group positions match the file.
        for (pugi::xml_node group : entry.children()) {
            if (IsComment(group)) continue;
            Actions::ActionList list;
            ReadActions(group, [&](auto a) { list.push_back(std::move(a)); });
            groups.push_back(std::move(list));
        }
        motion->Events.emplace(std::move(event), std::move(groups));
    }
    _MotionStatusDB.emplace(key, motion);
    return motion;
}

// ---- stages and maps

Stage::StageStatus DataManager::GetStageStatus(const std::string& key) {
    // Returns a copy, so a caller can change its stage record without altering the cached one.
    // Elements left out of the file keep the StageStatus defaults.
    if (auto it = _StageStatusDB.find(key); it != _StageStatusDB.end()) return it->second;
    const std::string path = "data/stage/" + key;
    FileScope file(path);
    auto doc = Load(path);
    Stage::StageStatus stage;
    stage.Key = key;
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        if (name == "model") stage.ModelKey = InnerText(child);
        else if (name == "script") stage.ScriptKey = InnerText(child);
        else if (name == "start_pos")
            stage.StartPos = Engine::Vector3(InRange(child, "x", AttrFloat(child, "x"), Stage::StageStatus::MAX_POS, 0),
                                             InRange(child, "y", AttrFloat(child, "y"), Stage::StageStatus::MAX_POS, 0),
                                             InRange(child, "z", AttrFloat(child, "z"), Stage::StageStatus::MAX_POS, 0));
        else if (name == "stage_on_map") stage.StageOnMap = InnerText(child);
        else if (name == "bonus") stage.Bonus = TextInt(child);
        else if (name == "enemy") stage.EnemyKey = InnerText(child);
    }
    _StageStatusDB.emplace(key, stage);
    return stage;
}

Map::MapStatus DataManager::GetMapStatus(const std::string& key) {
    // Map records survive Reset; only Init and _ResetStatics clear them. The result is a copy, as
    // with stages.
    if (auto it = _MapStatusDB.find(key); it != _MapStatusDB.end()) return it->second;
    const std::string path = "data/map/" + key;
    FileScope file(path);
    auto doc = Load(path);
    Map::MapStatus map;
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        if (name == "model") map.ModelKey = InnerText(child);
        else if (name == "script") map.ScriptKey = InnerText(child);
        else if (name == "poslink") map.PosLinkKey = InnerText(child);
    }
    _MapStatusDB.emplace(key, map);
    return map;
}

// ---- traps

std::shared_ptr<const Stage::StageItem::TrapObjectStatus> DataManager::GetTrapObjectStatus(const std::string& key) {
    // One shared const record serves every user of the key, so state that changes during play must
    // be kept elsewhere.
    if (auto it = _TrapObjectDB.find(key); it != _TrapObjectDB.end()) return it->second;
    const std::string path = "data/trap/" + key;
    FileScope file(path);
    auto doc = Load(path);
    auto trap = std::make_shared<Stage::StageItem::TrapObjectStatus>();
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        if (name == "ModelPath") trap->ModelPath = InnerText(child);
        else if (name == "IsScroll") trap->IsScroll = TextBool(child);
        else if (name == "IsBeginShow") trap->IsBeginShow = TextBool(child);
        else if (name == "ZRadLen") trap->ZRadLen = TextFloat(child);
        else if (name == "ZRadSpeed") trap->ZRadSpeed = TextFloat(child);
        else if (name == "time") trap->Time = TextFloat(child);
        else if (name == "count") trap->Count = TextInt(child);
        else if (name == "atk") {
            // The attack element carries all its values as attributes. If it is absent, these
            // fields keep their TrapObjectStatus defaults.
            trap->Rect = AttrRect(child);
            trap->Atk = AttrInt(child, "point");
            trap->ZRange = AttrFloat(child, "z_range");
            trap->BlowVec = Engine::Vector2(AttrFloat(child, "blowX"), AttrFloat(child, "blowY"));
            trap->BlowPow = AttrFloat(child, "blowPow");
            trap->WaitTime = AttrFloat(child, "waitTime");
        }
        else if (name == "show") ReadActions(child, [&](auto a) { trap->AddShowAction(std::move(a)); });
        else if (name == "hide") ReadActions(child, [&](auto a) { trap->AddHideAction(std::move(a)); });
        else if (name == "end") ReadActions(child, [&](auto a) { trap->AddEndAction(std::move(a)); });
        else if (name == "hit") ReadActions(child, [&](auto a) { trap->HitActions.push_back(std::move(a)); });
        else if (name == "chrhit") ReadActions(child, [&](auto a) { trap->ChrHitActions.push_back(std::move(a)); });
    }
    _TrapObjectDB.emplace(key, trap);
    return trap;
}

// ---- effects

std::shared_ptr<const DataManager::EffectList> DataManager::GetEffectStatus(const std::string& key) {
    // One file describes a list of parts, kept in file order. Callers share the cached list and
    // cannot change it.
    if (auto it = _EffectDB.find(key); it != _EffectDB.end()) return it->second;
    const std::string path = "data/eff/" + key;
    FileScope file(path);
    auto doc = Load(path);
    auto parts = std::make_shared<EffectList>();
    for (pugi::xml_node part : Root(doc).children()) {
        // Only elements are parts; a comment between parts is a note for the designer.
        if (part.type() != pugi::node_element) continue;
        X2D::Eff::EffectStatus eff;
        // The stored key gets a folder prefix: a part keyed "fire" becomes "eff/fire". It is
        // separate from the data/eff/ path, which names the file listing the parts.
        eff.Key = "eff/" + AttrText(part, "key");
        for (pugi::xml_node child : part.children()) {
            const std::string name = NodeName(child);
            if (name == "delay") eff.Delay = TextFloat(child);
            else if (name == "time") eff.Time = TextFloat(child);
            else if (name == "scale") eff.Scale = TextFloat(child);
            else if (name == "attach") eff.Attach = TextBool(child);
            else if (name == "anim_speed") eff.AnimSpeed = TextFloat(child);
        }
        parts->push_back(std::move(eff));
    }
    _EffectDB.emplace(key, parts);
    return parts;
}

// ---- pickups

std::shared_ptr<const Stage::StageItem::GameItemStatus> DataManager::GetGameItemStatus(const std::string& key) {
    if (auto it = _GameItemDB.find(key); it != _GameItemDB.end()) return it->second;
    const std::string path = "data/item/" + key;
    FileScope file(path);
    // A missing pickup file is allowed and gives null, which is not cached; other errors still
    // throw.
    auto doc = Load(path, true);
    if (!doc) return nullptr;
    auto item = std::make_shared<Stage::StageItem::GameItemStatus>();
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        if (name == "ModelPath") item->ModelPath = InnerText(child);
        else if (name == "ModelScale") item->ModelScale = TextFloat(child);
        else if (name == "Dir") {
            // Only the x component is set, to -1 for L and 1 for R. Any other text throws, so a
            // misspelt direction stops the load.
            std::string dir = InnerText(child);
            if (dir == "L") item->Dir.x = -1;
            else if (dir == "R") item->Dir.x = 1;
            else throw GameException("GameItemStatus.Dir " + dir + " unknown type!");
        }
        else if (name == "Rect") item->Rect = AttrRect(child);
        else if (name == "start") ReadActions(child, [&](auto a) { item->AddStartAction(std::move(a)); });
        else if (name == "land") ReadActions(child, [&](auto a) { item->AddLandAction(std::move(a)); });
        else if (name == "get") ReadActions(child, [&](auto a) { item->AddGetAction(std::move(a)); });
        else if (name == "timer") {
            // The time attribute is read inside the loop, so a timer element without children
            // leaves Timer at its default and does not need the attribute.
            for (pugi::xml_node action : child.children()) {
                item->Timer = AttrFloat(child, "time");
                item->AddTimerAction(_GetAction(action));
            }
        }
    }
    _GameItemDB.emplace(key, item);
    return item;
}

// ---- projectiles

std::shared_ptr<const Stage::StageItem::ThrowObjectStatus> DataManager::GetThrowObjectStatus(const std::string& key) {
    using Stage::StageItem::ThrowObjectStatus;
    if (auto it = _ThrowObjectDB.find(key); it != _ThrowObjectDB.end()) return it->second;
    const std::string path = "data/throw/" + key;
    FileScope file(path);
    auto doc = Load(path);
    auto t = std::make_shared<ThrowObjectStatus>();
    for (pugi::xml_node child : Root(doc).children()) {
        const std::string name = NodeName(child);
        if (name == "move") {
            std::string type = AttrText(child, "type");
            // These helpers read the attributes that several move types share, so each type asks
            // only for what it uses: target reads a count and a spread, and homing reads the
            // vector plus its turning and timing values. An attach move reads nothing beyond its
            // type.
            auto vec = [&] { t->Vec = Engine::Vector2(AttrFloat(child, "x"), AttrFloat(child, "y")); };
            auto target = [&] {
                // A count that CountWithin refuses is replaced with 0 rather than cut down to the
                // maximum.
                t->TargetCount = AttrInt(child, "count");
                if (!CountWithin(child, t->TargetCount, ThrowObjectStatus::TARGET_COUNT_MAX, "count"))
                    t->TargetCount = 0;
                t->TargetRndSize = AttrFloat(child, "rnd_size");
            };
            auto homing = [&] {
                vec();
                t->RotSpeed = AttrFloat(child, "rot_speed");
                t->HomingPowTimeMax = AttrFloat(child, "pow_time");
                t->HomingStartTime = AttrFloat(child, "start_time");
            };
            // boomerang and homing take the same attributes and differ only in MoveType. An
            // unknown type throws, so the projectile is not cached.
            if (type == "phy") { t->MoveType = ThrowObjectStatus::MoveType_Phy; vec(); }
            else if (type == "target_fix") { t->MoveType = ThrowObjectStatus::MoveType_Target_Fix; target(); }
            else if (type == "target_allow") { t->MoveType = ThrowObjectStatus::MoveType_Target_Allow; target(); }
            else if (type == "attach") t->MoveType = ThrowObjectStatus::MoveType_Attach;
            else if (type == "phy_rot") { t->MoveType = ThrowObjectStatus::MoveType_PhyRot; vec(); }
            else if (type == "boomerang") { t->MoveType = ThrowObjectStatus::MoveType_Boomerang; homing(); }
            else if (type == "homing") { t->MoveType = ThrowObjectStatus::MoveType_Homing; homing(); }
            else throw GameException("GetThrowObjectStatus " + type);
        }
        else if (name == "gravity") t->Gravity = TextFloat(child);
        else if (name == "speed") t->Speed = TextFloat(child);
        else if (name == "posY") t->PosY = TextFloat(child);
        else if (name == "shadow") t->Shadow = TextFloat(child);
        else if (name == "time") {
            // Time must be set first because it is the fallback for TimeMax: a time of 2 without a
            // max attribute gives 2 for both.
            t->Time = TextFloat(child);
            t->TimeMax = OptAttrFloat(child, "max").value_or(t->Time);
        }
        else if (name == "is_destroy") t->IsDestroy = TextBool(child);
        else if (name == "atk") {
            // Set only by the presence of an atk element, which tells a projectile with attack
            // data apart from one without it.
            t->IsAtk = true;
            t->Rect = AttrRect(child);
            t->AtkPoint = AttrInt(child, "point");
            t->AtkPow = AttrFloat(child, "pow");
            t->ZRange = AttrFloat(child, "z_range");
            t->BlowVec = Engine::Vector2(AttrFloat(child, "blowX"), AttrFloat(child, "blowY"));
            t->BlowPow = AttrFloat(child, "blowPow");
            t->WaitTime = AttrFloat(child, "waitTime");
        }
        else if (name == "start") ReadActions(child, [&](auto a) { t->AddStartAction(std::move(a)); });
        else if (name == "land") ReadActions(child, [&](auto a) { t->AddLandAction(std::move(a)); });
        else if (name == "timer") ReadActions(child, [&](auto a) { t->AddTimerAction(std::move(a)); });
        else if (name == "hit") ReadActions(child, [&](auto a) { t->HitActions.push_back(std::move(a)); });
        else if (name == "chrhit") ReadActions(child, [&](auto a) { t->ChrHitActions.push_back(std::move(a)); });
    }
    _ThrowObjectDB.emplace(key, t);
    return t;
}

// ---- AI

std::shared_ptr<const DataManager::AIList> DataManager::GetAIElement(const std::string& key) {
    // Caches the whole list under the file's key. One node that cannot be built throws before the
    // insert, so no shortened list is ever stored.
    if (auto it = _AIDB.find(key); it != _AIDB.end()) return it->second;
    const std::string path = "data/ai/" + key;
    FileScope file(path);
    auto doc = Load(path);
    auto list = std::make_shared<AIList>();
    for (pugi::xml_node child : Root(doc).children()) list->push_back(_GetAI(child));
    _AIDB.emplace(key, list);
    return list;
}

// Picks the builder by node name; the file loader and GetAI both come through here. An
// unregistered name throws.
std::shared_ptr<Chraracter::AI::AIElement> DataManager::_GetAI(pugi::xml_node element) {
    const std::string name = NodeName(element);
    auto it = _AIBuilders.find(name);
    if (it == _AIBuilders.end()) throw GameException("Datamanager._GetAI(" + name + ") unknown node.LocalName");
    return it->second(element);
}

// Registering a name again replaces the earlier builder. Lists already in _AIDB keep the elements
// made by the old one.
void DataManager::RegisterAI(const std::string& name, AIBuilder builder) { _AIBuilders[name] = std::move(builder); }

// Builds one element from XML text instead of a file. Nothing is cached, so each call parses the
// text again. The local doc must stay alive until _GetAI returns, because the builder reads nodes
// that belong to it.
std::shared_ptr<Chraracter::AI::AIElement> DataManager::GetAI(const std::string& data) {
    FileScope file("AI text");
    auto doc = Engine::Xml::Parse(data, "AI text");
    return _GetAI(doc->document_element());
}

// ---- action factory

std::shared_ptr<Actions::IAction> DataManager::_GetAction(pugi::xml_node node) {
    // The meeting point for actions from skills, motions, traps, pickups and projectiles. An
    // unknown name is logged before the throw, so a trace remains even when a caller such as
    // GetChrStatus catches the exception.
    const std::string name = NodeName(node);
    if (auto it = _ActionBuilders.find(name); it != _ActionBuilders.end()) return it->second(node);
    const std::string message = "GetSkillElement localName = " + name;
    Engine::Log::Error(message);
    throw GameException(message);
}

// A repeated name replaces the earlier builder. The node given to a builder is a handle into a
// document the loader holds only while parsing, so the builder should copy out the values it
// needs.
void DataManager::RegisterAction(const std::string& name, ActionBuilder builder) {
    _ActionBuilders[name] = std::move(builder);
}

// After this, _GetAction throws for every name until builders are registered again. Actions inside
// cached records are unaffected.
void DataManager::ClearActions() { _ActionBuilders.clear(); }

}  // namespace Core
