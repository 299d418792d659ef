// The save slots and the system file of DataManager.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/content/Xml.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "framework/GameException.h"
#include "framework/ServiceHelper.h"
#include "gamedata/Crypto.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"

namespace Core {

using namespace DataParse;
using Chraracter::ChrStatus;

// _SaveSysData subtracts this from the whole seconds since start to find what is new. It advances
// even when the file write then fails, because TotalPlayTime in memory already holds those seconds
// and the next successful write stores them.
unsigned long long DataManager::_PlayTimeCounted = 0;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr unsigned long long kULongMax = std::numeric_limits<unsigned long long>::max();
// Used only while Vars is null. Otherwise the live table's capacity limits how many variables a
// file may hold, and ReadVars raises beyond it.
constexpr int kVarCapacity = 200;

void Elem(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

// Nullopt leaves the element out, while an empty string writes an element without text, so the
// reader can still tell "not set" from "set to nothing".
void ElemIf(pugi::xml_node parent, const char* name, const std::optional<std::string>& text) {
    if (text) Elem(parent, name, *text);
}

// TryBool ignores ASCII case, so the capitalised words read back.
const char* BoolText(bool value) { return value ? "True" : "False"; }

// Shortest text that reads back as the same float. A value the reader refuses (NaN, infinity)
// would make the whole file unreadable, so it is stored as the nearest number it accepts.
std::string FloatText(float value) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    char buf[32];
    // to_chars writes no terminating zero, hence the string is built from the returned end
    // pointer. The shortest form of a float takes about 15 characters at most (for example
    // -1.1754944e-38), so 32 bytes suffice and the error code needs no check.
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// A variable becomes an element of that name, so only names that read back the same are stored.
bool IsElementName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up are let through so that UTF-8 names can be stored. A colon is refused
        // because NodeName drops everything up to it: "a:b" would come back as "b". "hp2" passes,
        // but "2hp" fails because a digit may not come first.
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
        const bool later = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!start && !(i > 0 && later)) return false;
    }
    return true;
}

std::optional<unsigned long long> TryULong(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars accepts neither white space nor a plus sign, so both are removed by hand first.
    // The digit test that follows turns away "+-5" and "-5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters such as "12x", and the error code catches numbers
    // above the 64-bit range, so the result is either the exact value or nullopt.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The stored layouts nest four levels deep; a file nested far deeper is damaged or made up, and
// reading its text would recurse once per level.
constexpr int kMaxDepth = 32;

// Fills the table passed in and never touches Vars, so a failure halfway through leaves the live
// variables as they were.
void ReadVars(pugi::xml_node element, DataManager::VarTable& table) {
    for (pugi::xml_node child : element.children()) {
        // Comments and text between the elements would otherwise be added as variables called
        // "#comment" or "#text".
        if (child.type() != pugi::node_element) continue;
        const std::string name = NodeName(child);
        try {
            // A missing "val" is stored as nullopt and val="" as an empty string, which mirrors
            // what _WriteSaveXml writes.
            table.Add(name, OptAttrText(child, "val"));
        } catch (const GameException&) {
            Fail(child, "more than " + std::to_string(table.Capacity()) + " variables");
        }
    }
}

// How many unreadable copies of one file are kept.
constexpr int kMaxAside = 5;

// An existing file that no longer reads is moved aside before it is replaced, so that nothing
// stored is lost without a trace. false when it could not be moved (the caller then keeps it).
bool SetAsideUnreadable(const std::string& path) {
    // Nothing is there to lose, so the caller may write at once.
    if (!Engine::Platform::Exists(path)) return true;
    std::string reason;
    try {
        // Only success matters here, so the document is dropped. This deciphers and parses the old
        // file before every write, and a file that passes is simply replaced.
        DataManager::_ReadStored(path);
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    // The newest copy is "<file>.unreadable", older ones "<file>.unreadable.2" up to
    // ".unreadable.<kMaxAside>"; each moves one number up and only the oldest is dropped.
    auto aside = [&](int n) { return path + ".unreadable" + (n == 1 ? std::string() : "." + std::to_string(n)); };
    std::error_code ec;
    // The highest number must be free before the others move up. If the oldest copy cannot be
    // removed, nothing has been renamed yet and the current file stays in place.
    if (std::filesystem::exists(aside(kMaxAside), ec)) {
        if (!std::filesystem::remove(aside(kMaxAside), ec) || ec) {
            Engine::Log::Warning(path + " cannot be read and the oldest copy " + aside(kMaxAside) +
                                 " cannot be dropped: " + ec.message());
            return false;
        }
        Engine::Log::Warning("dropped the oldest unreadable copy " + aside(kMaxAside));
    }
    // Runs from the high numbers down so that each target is vacated before it is needed: 4 moves
    // to 5, then 3 to 4, 2 to 3 and 1 to 2. Going upwards would run into the next copy at the
    // first step.
    for (int n = kMaxAside - 1; n >= 1; --n) {
        // Gaps in the numbering are normal, for instance while fewer than five copies exist or
        // after an earlier run stopped halfway.
        if (!std::filesystem::exists(aside(n), ec)) continue;
        if (std::filesystem::exists(aside(n + 1), ec)) {  // never onto another copy
            Engine::Log::Warning(path + " cannot be read and " + aside(n + 1) + " is in the way");
            return false;
        }
        std::filesystem::rename(aside(n), aside(n + 1), ec);
        if (ec) {
            Engine::Log::Warning(path + " cannot be read and " + aside(n) + " cannot be renumbered: " + ec.message());
            return false;
        }
    }
    // From here until the caller's write succeeds there is no file at the original path; the old
    // content is found under the first aside name.
    std::filesystem::rename(path, aside(1), ec);
    if (ec) {
        Engine::Log::Warning(path + " cannot be read and cannot be moved aside: " + ec.message());
        return false;
    }
    Engine::Log::Warning(path + " cannot be read (" + reason + "); kept as " + aside(1));
    return true;
}

// Encodes the document and replaces the file with it; raises on every failure.
void WriteStoredOrThrow(const std::string& path, const pugi::xml_document& doc) {
    // Encoding comes first because it can raise: a document that cannot be stored then fails
    // before any file on disk has been moved.
    std::string bytes = DataManager::_EncodeStored(doc);
    if (!SetAsideUnreadable(path)) throw GameException(path + ": the unreadable file in its place was kept");
    if (!Engine::Platform::WriteFile(path, bytes)) throw GameException(path + ": not written");
}

}  // namespace

// ---- paths and key

std::string DataManager::GetSavePath(int slot) {
    // Slot 2 gives "save2.dat" in the platform's data directory. The number is not range-checked
    // here.
    return Engine::Platform::DataDir() + "/save" + std::to_string(slot) + ".dat";
}

std::string DataManager::_GetSysDataPath() { return Engine::Platform::DataDir() + "/sys.dat"; }

// Asked for anew at each encode and decode, so a file reads back only if the account string is the
// same as when it was written.
std::string DataManager::GetCryptoKey() { return Lib::Service::ServiceHelper::GetAccount(); }

// Tells only that the file exists. Whether it deciphers and parses is known only after
// LoadSaveXml, which returns null if it does not.
bool DataManager::IsSaveSlot(int slot) { return Engine::Platform::Exists(GetSavePath(slot)); }

// ---- stored form

std::string DataManager::_EncodeStored(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string bytes = out.str();
    // Never replace a file with one that would not read back.
    Engine::Xml::Parse(bytes, "the text to store");
    // Works on the buffer in place, so the parse check above has to come before it, while the
    // bytes are still plain text.
    Crypto::Exec(bytes, GetCryptoKey());
    return bytes;
}

std::shared_ptr<pugi::xml_document> DataManager::_DecodeStored(std::string bytes, const std::string& source) {
    // The same call serves both directions: _EncodeStored uses it on the plain text, and here it
    // turns the stored bytes back. The buffer is taken by value because it is overwritten.
    Crypto::Exec(bytes, GetCryptoKey());
    auto doc = Engine::Xml::Parse(bytes, source);
    if (!doc->document_element()) throw GameException(source + ": no root element");
    // Checked before any caller asks for text, since InnerText descends recursively through the
    // nested elements.
    if (Engine::Xml::TooDeep(*doc, kMaxDepth)) throw GameException(source + ": nested too deeply");
    return doc;
}

std::shared_ptr<pugi::xml_document> DataManager::_ReadStored(const std::string& path) {
    auto bytes = Engine::Platform::ReadFile(path);
    if (!bytes) {
        // The second look at the disk only picks the message, so that the log separates a missing
        // file from one that exists but could not be read.
        throw GameException(path + (Engine::Platform::Exists(path) ? ": cannot be read" : ": not found"));
    }
    return _DecodeStored(std::move(*bytes), path);
}

bool DataManager::_WriteStored(const std::string& path, const pugi::xml_document& doc) {
    try {
        // Every standard exception from encoding, setting aside or writing ends up here as a log
        // entry and false, so callers need no try block of their own.
        WriteStoredOrThrow(path, doc);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("write of ") + path + " failed: " + error.what());
        return false;
    }
}

// ---- writing

void DataManager::_WriteSaveXml(pugi::xml_document& doc) {
    pugi::xml_node root = doc.append_child("data");
    // _LoadGameXml has no branch for this element and skips it, so changing the text does not
    // affect loading.
    Elem(root, "version", "1.0.0");
    ElemIf(root, "CurrentStageOnMap", CurrentStageOnMap);
    // Only the name of the level is stored. Loading passes it to SetGameLevel, which fills in the
    // rest of GameLevel.
    ElemIf(root, "GameLevel", GameLevel.Level);
    if (PlayerStatus) {
        const ChrStatus& status = *PlayerStatus;
        pugi::xml_node player = root.append_child("player");
        // The key is required on load: _LoadGameXml reads it with AttrText, which raises when the
        // attribute is absent.
        player.append_attribute("key").set_value(status.Key.c_str());
        ElemIf(player, "Name", status.Name);
        Elem(player, "HP", std::to_string(status.BaseHP));
        Elem(player, "MP", std::to_string(status.BaseMP));
        Elem(player, "Atk", std::to_string(status.BaseAtk));
        Elem(player, "Def", std::to_string(status.BaseDef));
        Elem(player, "IsDamageNoWait", BoolText(status.IsDamageNoWait));
        Elem(player, "Speed", FloatText(status.Speed));
        Elem(player, "AnimSpeed", FloatText(status.AnimSpeed));
        Elem(player, "Scale", FloatText(status.Scale));
        pugi::xml_node rect = player.append_child("Rect");
        rect.append_attribute("w").set_value(FloatText(status.Rect.width).c_str());
        rect.append_attribute("h").set_value(FloatText(status.Rect.height).c_str());
        ElemIf(player, "ModelPath", status.ModelPath);
        ElemIf(player, "MotPath", status.MotPath);
        pugi::xml_node skill = player.append_child("skill");
        const auto& s = status.Skill;
        ElemIf(skill, "Default", s.Default);
        ElemIf(skill, "Special1", s.Special1);
        ElemIf(skill, "Special2", s.Special2);
        ElemIf(skill, "Special3", s.Special3);
        ElemIf(skill, "Special4", s.Special4);
        ElemIf(skill, "Special5", s.Special5);
        ElemIf(skill, "Damage", s.Damage);
        ElemIf(skill, "Land", s.Land);
        ElemIf(skill, "Ded", s.Ded);
        pugi::xml_node equip = player.append_child("Equip");
        for (const auto& item : status.Equips) {
            // Empty equipment entries are skipped and only the key of an item is written, so the
            // positions of empty entries are not kept.
            if (item) Elem(equip, "item", item->Key);
        }
        Elem(player, "Exp", std::to_string(status.Exp));
        Elem(player, "NextExp", std::to_string(status.NextExp));
    }
    if (PlayerData) {
        const Chraracter::PlayerData& data = *PlayerData;
        pugi::xml_node node = root.append_child("playerData");
        // The element names in this block must match the field names compared in _LoadGameXml; a
        // name unknown there is ignored without an error and the field keeps its default.
        Elem(node, "Gold", std::to_string(data.Gold.Get()));
        Elem(node, "Level", std::to_string(data.Level.Get()));
        Elem(node, "LevelUpCount", std::to_string(data.LevelUpCount.Get()));
        pugi::xml_node items = node.append_child("EquipItems");
        // Only the key of each pair is stored. The reader sets the flag to true for every key it
        // finds.
        for (const auto& entry : data.EquipItems) Elem(items, "item", entry.first);
        Elem(node, "ThrowItemCount", std::to_string(data.ThrowItemCount.Get()));
        Elem(node, "RevivalBall", std::to_string(data.RevivalBall.Get()));
        Elem(node, "PerfectClearStageCount", std::to_string(data.PerfectClearStageCount));
        Elem(node, "SkillLv1", std::to_string(data.SkillLv1.Get()));
        Elem(node, "SkillLv2", std::to_string(data.SkillLv2.Get()));
        Elem(node, "SkillLv3", std::to_string(data.SkillLv3.Get()));
    }
    // Written even when Vars is null. The empty element then makes a load replace the variables
    // with an empty table, whereas a missing element would leave them alone.
    pugi::xml_node vars = root.append_child("vars");
    if (Vars) {
        for (int i = 0; i < Vars->Count(); ++i) {
            const std::string name = Vars->GetKeyAt(i);
            // One bad name stops the whole save. SaveGame catches this before anything on disk has
            // changed, so the previous slot file survives.
            if (!IsElementName(name)) throw GameException("variable name \"" + name + "\" cannot be stored");
            pugi::xml_node var = vars.append_child(name.c_str());
            // Two checks are needed: the pointer says whether the name was found, the optional
            // behind it whether the variable has a value. Without a value the element is written
            // bare, with no "val".
            if (const auto* value = Vars->Find(name); value && *value) {
                var.append_attribute("val").set_value((*value)->c_str());
            }
        }
    }
    if (StageIndex) Elem(root, "StageIndex", std::to_string(StageIndex->Get()));
}

void DataManager::_WriteSysXml(pugi::xml_document& doc) {
    pugi::xml_node root = doc.append_child("data");
    Elem(root, "TotalPlayTime", std::to_string(TotalPlayTime));
    Elem(root, "MaxComboCount", std::to_string(MaxComboCount));
    pugi::xml_node achievements = root.append_child("Achievements");
    // Without an achievement manager the element stays empty; _LoadSysXml likewise skips it when
    // there is no manager to fill.
    if (Achievements) Achievements->SaveXml(achievements);
    pugi::xml_node table = root.append_child("SysDB");
    for (const auto& [key, val] : _SysDB) {
        pugi::xml_node item = table.append_child("item");
        item.append_attribute("key").set_value(key.c_str());
        item.append_attribute("val").set_value(val.c_str());
    }
}

bool DataManager::SaveGame() {
    const std::string path = GetSavePath(SaveSlot);
    bool written = false;
    try {
        pugi::xml_document doc;
        // The document is built completely in memory before the disk is touched, so an error in
        // here cannot damage the stored slot.
        _WriteSaveXml(doc);
        // The plain text stays out of the log: it is the player's whole save.
        Engine::Log::Info("Save Data " + path);
        WriteStoredOrThrow(path, doc);
        written = true;
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("SaveGame: ") + error.what());
    }
    // Stands outside the try block so that play time and the system table are written even if the
    // slot failed. Its own result is not passed on, but a failure is logged there.
    _SaveSysData();
    return written;
}

bool DataManager::_SaveSysData() {
    // Only the whole seconds since the previous write are new play time.
    const double now = Engine::Time::TimeSinceStart();
    unsigned long long whole = 0;
    // The constant is the largest double below 2^64. Converting a double beyond the integer's
    // range is undefined, so such values are capped instead. A negative or NaN time fails both
    // comparisons and counts as 0.
    if (now >= 18446744073709549568.0) whole = kULongMax;
    else if (now >= 1) whole = static_cast<unsigned long long>(now);
    // Guards the unsigned subtraction, which would wrap to a huge number if the clock had not
    // advanced. Example: with 100 counted and a clock of 130.7, whole is 130 and 30 is added; the
    // 0.7 is not lost, because the next call measures from the start again.
    if (whole > _PlayTimeCounted) {
        const unsigned long long add = whole - _PlayTimeCounted;
        // Compares before adding, so the total stops at the maximum rather than wrapping round to
        // a small number.
        TotalPlayTime = TotalPlayTime > kULongMax - add ? kULongMax : TotalPlayTime + add;
        _PlayTimeCounted = whole;
    }
    try {
        pugi::xml_document doc;
        _WriteSysXml(doc);
        WriteStoredOrThrow(_GetSysDataPath(), doc);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("_SaveSysData: ") + error.what());
        return false;
    }
}

// ---- reading

std::shared_ptr<pugi::xml_document> DataManager::LoadSaveXml(int slot) {
    try {
        // A missing file, a failed decipher and a malformed document all come back as null; the
        // log line tells them apart.
        return _ReadStored(GetSavePath(slot));
    } catch (const std::exception& error) {
        Engine::Log::Warning("LoadSaveXml(" + std::to_string(slot) + ") " + error.what());
        return nullptr;
    }
}

bool DataManager::LoadGame() {
    // Done before reading, so that a slot that cannot be read leaves fresh player data behind. An
    // existing object is reset rather than replaced, which keeps pointers to it valid.
    if (PlayerData) PlayerData->Reset();
    else PlayerData = std::make_shared<Chraracter::PlayerData>();
    auto doc = LoadSaveXml(SaveSlot);
    if (!doc) return false;
    try {
        // Makes errors raised by the parse helpers name this file while the scope lives. The
        // document must also stay alive throughout, because the nodes are only handles into it.
        FileScope file(GetSavePath(SaveSlot));
        _LoadGameXml(doc->document_element());
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("LoadGame(" + std::to_string(SaveSlot) + ") " + error.what());
        PlayerData->Reset();
        return false;
    }
}

void DataManager::_LoadGameXml(pugi::xml_node root) {
    // Everything is read aside first and taken over only when the whole file has read.
    bool has_stage_on_map = false;
    std::string stage_on_map;
    std::optional<GameLevelStatus> level;
    std::shared_ptr<ChrStatus> player;
    std::optional<VarTable> vars;
    std::optional<int> stage_index;
    Chraracter::PlayerData data;

    for (pugi::xml_node child : root.children()) {
        // Comments and text nodes get names starting with "#", which match no branch below.
        // Unknown elements are passed over the same way, so no node type test is needed here.
        const std::string name = NodeName(child);
        if (name == "CurrentStageOnMap") {
            has_stage_on_map = true;
            stage_on_map = InnerText(child);
        } else if (name == "GameLevel") {
            // SetGameLevel writes straight to the live GameLevel. The old value is therefore kept,
            // the new one copied aside and the old one put back, on success and on failure alike,
            // so a later bad element does not leave a half-loaded game.
            const GameLevelStatus current = GameLevel;
            try {
                SetGameLevel(InnerText(child));
            } catch (...) {
                GameLevel = current;
                throw;
            }
            level = GameLevel;
            GameLevel = current;
        } else if (name == "player") {
            player = _GetStatus(AttrText(child, "key"), child);
        } else if (name == "vars") {
            vars.emplace(Vars ? Vars->Capacity() : kVarCapacity);
            ReadVars(child, *vars);
        } else if (name == "StageIndex") {
            stage_index = TextInt(child);
        } else if (name == "playerData") {
            for (pugi::xml_node item : child.children()) {
                const std::string field = NodeName(item);
                // Stays null for fields that are not hidden integers; those are handled by the
                // branches after the lookup. Fields missing from the file keep the default of a
                // new PlayerData.
                Chraracter::PlayerData::Hidden* hidden = nullptr;
                if (field == "Gold") hidden = &data.Gold;
                else if (field == "Level") hidden = &data.Level;
                else if (field == "LevelUpCount") hidden = &data.LevelUpCount;
                else if (field == "ThrowItemCount") hidden = &data.ThrowItemCount;
                else if (field == "RevivalBall") hidden = &data.RevivalBall;
                else if (field == "SkillLv1") hidden = &data.SkillLv1;
                else if (field == "SkillLv2") hidden = &data.SkillLv2;
                else if (field == "SkillLv3") hidden = &data.SkillLv3;
                if (hidden) {
                    hidden->Set(TextInt(item));
                } else if (field == "PerfectClearStageCount") {
                    data.PerfectClearStageCount = TextInt(item);
                } else if (field == "EquipItems") {
                    for (pugi::xml_node entry : item.children()) {
                        if (entry.type() != pugi::node_element) continue;
                        std::string key = InnerText(entry);
                        for (const auto& owned : data.EquipItems) {
                            // EquipItems is a plain list that would accept the same key twice, so
                            // uniqueness is enforced here and a repeated key rejects the whole
                            // file.
                            if (owned.first == key) Fail(entry, "owned equipment \"" + key + "\" twice");
                        }
                        data.EquipItems.emplace_back(std::move(key), true);
                    }
                }
            }
        }
    }

    // From here on the live state changes. All parsing of the file lies above, so malformed
    // content has already raised. Apart from the level and the player data, an element missing
    // from the file leaves its current value as it is.
    if (has_stage_on_map) CurrentStageOnMap = std::move(stage_on_map);
    if (level) {
        GameLevel = *level;
    } else {
        // Without a level every enemy would get the all-zero one; the next save writes this one.
        Engine::Log::Warning("LoadGame(" + std::to_string(SaveSlot) + "): no GameLevel, playing on normal");
        SetGameLevel("normal");
    }
    if (player) {
        // The old status is disposed of before its pointer is overwritten, and only when the file
        // brought a new one.
        if (PlayerStatus) PlayerStatus->Dispose(true);
        PlayerStatus = std::move(player);
    }
    if (vars) {
        // The content is moved into the existing table instead of swapping the pointer, so whoever
        // shares Vars sees the loaded variables.
        if (!Vars) Vars = std::make_shared<VarTable>(kVarCapacity);
        *Vars = std::move(*vars);
    }
    if (stage_index) {
        // A missing index is created first so that Set has an object to work on; the starting
        // value is overwritten at once.
        if (!StageIndex) StageIndex.emplace(1, 1, kIntMax);
        StageIndex->Set(*stage_index);
    }
    // LoadGame has already made the object, so this serves direct callers. The assignment below
    // also happens when the file has no playerData element, and then it stores defaults.
    if (!PlayerData) PlayerData = std::make_shared<Chraracter::PlayerData>();
    *PlayerData = data;
}

void DataManager::LoadVars(pugi::xml_node element) {
    // Read into a separate table first; if ReadVars raises, the assignment below is not reached.
    VarTable table(Vars ? Vars->Capacity() : kVarCapacity);
    ReadVars(element, table);
    if (!Vars) Vars = std::make_shared<VarTable>(kVarCapacity);
    *Vars = std::move(table);
}

void DataManager::_LoadSysData() {
    const std::string path = _GetSysDataPath();
    // No file yet is an ordinary state, not an error, so nothing is logged and the initial values
    // stay.
    if (!Engine::Platform::Exists(path)) return;
    try {
        FileScope file(path);
        auto doc = _ReadStored(path);
        _LoadSysXml(doc->document_element());
    } catch (const std::exception& error) {
        // The error ends here, so start-up continues with whatever was read before it.
        Engine::Log::Info(std::string("system data load failed!\n") + error.what());
    }
}

void DataManager::_LoadSysXml(pugi::xml_node root) {
    for (pugi::xml_node child : root.children()) {
        const std::string name = NodeName(child);
        if (name == "TotalPlayTime") {
            const std::string text = InnerText(child);
            // The total is 64 bits wide, so TextInt would refuse a value that _WriteSysXml can
            // write. Unlike the combo count below, bad text here does not stop the rest of the
            // file from loading.
            if (auto value = TryULong(text)) {
                TotalPlayTime = *value;
            } else {
                // Counting it as the largest number would unlock every play-time achievement.
                TotalPlayTime = 0;
                Engine::Log::Warning("sys.dat: play time \"" + text + "\" unreadable, counted as 0");
            }
        } else if (name == "MaxComboCount") {
            MaxComboCount = TextInt(child);
        } else if (name == "Achievements") {
            if (Achievements) Achievements->LoadXml(child);
        } else if (name == "SysDB") {
            for (pugi::xml_node item : child.children()) {
                if (item.type() != pugi::node_element) continue;
                std::string key = OptAttrText(item, "key").value_or("");
                // The table is not emptied before loading, so a key that was already present
                // counts as a duplicate too. An item without a key is read as the empty key, and a
                // second one like it fails.
                if (_FindSysDB(key)) Fail(item, "system table key \"" + key + "\" twice");
                _SysDB.emplace_back(std::move(key), OptAttrText(item, "val").value_or(""));
            }
        }
    }
}

}  // namespace Core
