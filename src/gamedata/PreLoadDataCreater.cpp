/*
 * Walks from a fighter or a stage script to the resources it leads to and gathers their paths in
 * one ordered list. Each record found (status, skill, item, thrown object, effect, trap) adds its
 * own path, then its models, sounds and action lists, and actions can lead back to further
 * fighters, throws and effects. _AddData is the gate for all of them: it refuses duplicates, and
 * its answer is what stops cycles. The content tool enters through WritePreloadList, which scans a
 * script's calls and saves the list as text. After Dispose nothing more can be added.
 */
#include "gamedata/PreLoadDataCreater.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Platform.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"

// The command classes arrive with the action vocabulary; until then no command names a resource.
#if __has_include("actions/AddChrAction.h")
#define TESS_HAS_ACTION_CLASSES 1
#include "actions/AddChrAction.h"
#include "actions/BarrierAction.h"
#include "actions/EffectAction.h"
#include "actions/SoundAction.h"
#include "actions/ThrowObjectAction.h"
#include "actions/ThrowObjectEmitterAction.h"
#include "actions/ActionFactory.h"
#else
#define TESS_HAS_ACTION_CLASSES 0
#endif
#if __has_include("script/RegHelper.h")
#include "script/RegHelper.h"
#define TESS_HAS_SCRIPT_REGHELPER 1
#else
#define TESS_HAS_SCRIPT_REGHELPER 0
#endif

namespace Core {

namespace {

bool Exists(const std::string& path) { return Engine::Resources::Exists(path); }

std::string Text(const std::optional<std::string>& s) { return s.value_or(""); }

// Arguments lose their spaces only: a tab is part of the name.
std::string Trim(std::string_view s) { return std::string(Engine::Text::Trim(s, Engine::Text::SPACES)); }

// The script compiler's comment rules: "//" to the end of its line first, then "/*" to "*/".
std::string CommentDel(std::string_view code) {
#if TESS_HAS_SCRIPT_REGHELPER
    using Lib::Script::Compile::RegHelper;
    // The inner call runs first, so line comments are gone before block comments are looked for.
    return RegHelper::CommentDelMulti(RegHelper::CommentDelSingle(code));
#else
    // Until the script compiler is built in: the same two rules.
    std::string single;
    // Copies the text between line comments and resumes at the newline itself, which is therefore
    // kept: "a//b", newline, "c" becomes "a", newline, "c". A comment on the last line ends the
    // loop.
    for (size_t i = 0; i < code.size();) {
        size_t p = code.find("//", i);
        if (p == std::string_view::npos) {
            single.append(code.substr(i));
            break;
        }
        single.append(code.substr(i, p - i));
        i = code.find('\n', p);
        if (i == std::string_view::npos) break;
    }
    std::string out;
    size_t i = 0;
    while (i < single.size()) {
        size_t p = single.find("/*", i);
        if (p == std::string::npos) break;
        size_t e = single.find("*/", p + 1);  // "/*/" closes itself
        if (e == std::string::npos) break;
        out.append(single, i, p - i);
        i = e + 2;
    }
    if (i < single.size()) out.append(single, i, std::string::npos);
    return out;
#endif
}

}  // namespace

// Shared by all collectors, so replacing it changes how each of them reads actions from then on.
PreLoadDataCreater::ActionReader PreLoadDataCreater::_ReadAction = &PreLoadDataCreater::_ReadActionClass;

const std::vector<std::string>& PreLoadDataCreater::MOTION_KEYS() {
    static const std::vector<std::string> keys = {"idle", "walk",       "run",       "dmg",    "jump", "dodge",
                                                  "ded",  "blow_upper", "blow_down", "charge", "shot"};
    return keys;
}

PreLoadDataCreater::PreLoadDataCreater() : _DataPathList(std::make_shared<std::vector<std::string>>()) {}

// True only when the path is new. Callers that walk a record's contents use this to visit it once,
// so the path has to be listed before its actions are followed.
bool PreLoadDataCreater::_AddData(const std::string& path) {
    // Filling a disposed collector is a caller's mistake; say so instead of crashing.
    if (!_DataPathList) throw GameException("PreLoadDataCreater: used after Dispose");
    auto& list = *_DataPathList;
    if (std::find(list.begin(), list.end(), path) != list.end()) return false;
    list.push_back(path);
    return true;
}

// Does not list the status's own path, since it is handed a record and not a key. If this fighter
// spawns itself, the key overload lists it and walks it one more time, then stops.
void PreLoadDataCreater::AddChr(const Chraracter::ChrStatus& status) {
    _AddData("model/chr/" + Text(status.ModelPath));
    const std::string mot = Text(status.MotPath);
    // Motion and AI data are optional and listed only when they exist; the model and the sound are
    // listed unchecked.
    if (Exists("data/mot/" + mot)) _AddData("data/mot/" + mot);
    for (const auto& name : MOTION_KEYS()) {
        const std::string path = "mot/" + mot + "/" + name;
        if (Exists(path)) _AddData(path);
    }
    const auto& skills = status.Skill;
    // Pointers keep the optional skill names from being copied into the list; an unset one is
    // skipped in _AddSkill.
    for (const auto* skill : {&skills.Default, &skills.Special1, &skills.Special2, &skills.Special3, &skills.Special4,
                              &skills.Special5, &skills.Damage, &skills.Land, &skills.Ded}) {
        _AddSkill(status, *skill);
    }
    if (Exists("data/ai/" + Text(status.AIKey))) _AddData("data/ai/" + Text(status.AIKey));
    if (status.DropItems) {
        for (const auto& drop : *status.DropItems) _AddDropItem(drop.Key);
    }
    _AddData("sound/" + Text(status.DedEffSound));
    _AddEffect(Text(status.DedEff));
}

void PreLoadDataCreater::AddChr(const std::string& key) {
    // A status already listed ends the walk: characters that spawn each other stop here.
    if (!_AddData("data/status/" + key)) return;
    auto status = DataManager::GetChrStatus(key, false);
    if (!status) throw GameException("_AddChr(" + key + ")");
    AddChr(*status);
}

void PreLoadDataCreater::_AddSkill(const Chraracter::ChrStatus& status, const std::optional<std::string>& skill) {
    if (!skill) return;
    // Listed before or not, the skill is walked again: its clips depend on this status's motion folder.
    _AddData("data/skill/" + *skill);
    auto data = DataManager::GetSkillElement(skill, true);
    if (!data) return;
    std::string prefix = "mot/" + Text(status.MotPath) + "/";
    // Clips sit under the fighter's motion folder, with the skill's subfolder if it has one:
    // motion path "a", directory "b" and clip "c" give "mot/a/b/c".
    if (!data->MotionDir.empty()) prefix += data->MotionDir + "/";
    for (const auto& name : data->MotionList) {
        // A clip named by a skill must exist, and a missing one ends the whole collection; the
        // standard motions of AddChr are merely left out when absent.
        if (!Exists(prefix + name)) throw GameException(status.Key + ":" + *skill + " " + prefix + name);
        _AddData(prefix + name);
    }
    // Repeating a skill cannot loop forever: its actions get back to a skill only through AddChr
    // by key, which stops at a status already listed.
    for (const auto& element : data->Elements) {
        _AddActions(element->StartActions);
        _AddActions(element->TimeActions);
    }
}

void PreLoadDataCreater::_AddActions(const Actions::ActionList& list) {
    for (const auto& action : list) _AddAction(action);
}

void PreLoadDataCreater::_AddAction(const std::shared_ptr<Actions::IAction>& action) {
    if (!action) return;
    // With an empty reader each action counts as None and adds nothing.
    const ActionInfo info = _ReadAction ? _ReadAction(*action) : ActionInfo{};
    switch (info.Type) {
        case ActionInfo::Kind::AddChr: AddChr(info.Key); break;
        case ActionInfo::Kind::Effect: _AddEffect(info.Key); break;
        case ActionInfo::Kind::Sound: _AddData("sound/" + info.Key); break;
        case ActionInfo::Kind::Throw: _AddThrow(info.Key); break;
        case ActionInfo::Kind::Barrier:
            _AddEffect(info.DeleteEffect);
            _AddData("sound/" + info.DeleteSound);
            break;
        case ActionInfo::Kind::None: break;
    }
}

void PreLoadDataCreater::_AddDropItem(const std::string& key) {
    auto item = DataManager::GetGameItemStatus(key);
    // The record is looked up first, so an unknown item leaves no path behind. The listing test
    // comes second and ends the walk for items whose actions lead back to them.
    if (!item || !_AddData("data/item/" + key)) return;
    _AddData("model/item/" + Text(item->ModelPath));
    _AddActions(item->GetActions);
    _AddActions(item->LandActions);
    _AddActions(item->StartActions);
    _AddActions(item->TimerActions);
}

void PreLoadDataCreater::_AddThrow(const std::string& key) {
    // Listed before its actions are followed, so thrown objects that launch each other end here on
    // the second visit.
    if (!_AddData("data/throw/" + key)) return;
    auto t = DataManager::GetThrowObjectStatus(key);
    if (!t) return;
    _AddActions(t->LandActions);
    _AddActions(t->StartActions);
    _AddActions(t->TimerActions);
    _AddActions(t->ChrHitActions);
    _AddActions(t->HitActions);
}

void PreLoadDataCreater::_AddEffect(const std::string& key) {
    if (!_AddData("data/eff/" + key)) return;
    auto parts = DataManager::GetEffectStatus(key);
    if (!parts) return;
    // A part's key is taken as a complete path, with no folder put in front.
    for (const auto& part : *parts) _AddData(part.Key);
}

// ---- content-tool steps

void PreLoadDataCreater::_AddTrap(const std::string& key) {
    if (!_AddData("data/trap/" + key)) return;
    auto trap = DataManager::GetTrapObjectStatus(key);
    _AddData("model/trap/" + Text(trap->ModelPath));
    _AddActions(trap->EndActions);
    _AddActions(trap->ShowActions);
    _AddActions(trap->HideActions);
    _AddActions(trap->ChrHitActions);
    _AddActions(trap->HitActions);
}

void PreLoadDataCreater::_AddEquip(const std::string& key) {
    if (key.empty()) return;
    // The result is ignored because equipment has no actions to follow: a repeated key only offers
    // the same paths again, and they are refused one by one.
    _AddData("data/equip/" + key);
    auto item = DataManager::GetEquipItem(key);
    if (!item || !item->ModelPath) return;
    for (const auto& model : *item->ModelPath) _AddData("model/equip/" + model);
}

void PreLoadDataCreater::_AddChrBorn(const std::string& name) {
    _AddData("model/chr/eff/" + name);
    if (Exists("data/mot/eff/" + name)) _AddData("data/mot/eff/" + name);
}

void PreLoadDataCreater::_ScriptProc(const std::string& script) {
    Engine::Log::Info("_ScriptProc(" + script + ")");
    auto source = Engine::Resources::LoadText("data/script/" + script);
    if (!source) throw GameException("data/script/" + script + " not found!");
    std::string text;
    // Comments go first, while the newlines that end "//" are still there. Spaces stay, because
    // the scan below uses them to find where a name begins.
    for (char c : CommentDel(*source)) {
        if (c != '\r' && c != '\n' && c != '\t') text.push_back(c);
    }
    // NAME(ARGS): a name runs back to the last space, ";", "{" or "}"; ARGS run to the first ")".
    size_t start = 0;
    // In "x = 1; eff("a", 2);" the semicolon and then the space move start to the "e", so the
    // parenthesis yields the name "eff" and the arguments "a", 2 with their quotes. The scan then
    // resumes behind the closing parenthesis.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == ';' || c == '{' || c == '}') {
            start = i + 1;
        } else if (c == '(') {
            const size_t close = text.find(')', i + 1);
            if (close == std::string::npos) break;
            // In "if (x)" the space puts start on the parenthesis itself, so the name is empty and
            // no call is passed on.
            if (i > start) _AddMethod(text.substr(start, i - start), text.substr(i + 1, close - i - 1));
            i = close;
            start = close + 1;
        }
    }
}

void PreLoadDataCreater::_AddMethod(const std::string& name, const std::string& args) {
    std::vector<std::string> a;
    {
        std::string plain;
        // Quotes are dropped before the split, so they do not protect a comma: each comma
        // separates two arguments.
        for (char c : args) {
            if (c != '"') plain.push_back(c);
        }
        size_t from = 0;
        while (true) {
            size_t comma = plain.find(',', from);
            // Scripts put spaces after commas; a key never starts or ends with one.
            a.push_back(Trim(std::string_view(plain).substr(from, comma == std::string::npos ? comma : comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // Argument n (from 1); a call with too few arguments is reported and skipped.
    auto arg = [&](size_t n) -> const std::string* {
        // The pointer refers into a, which is not changed after the split, so it stays valid for
        // the rest of the method.
        if (n <= a.size()) return &a[n - 1];
        Engine::Log::Warning("_AddMethod(" + name + "): argument " + std::to_string(n) + " missing");
        return nullptr;
    };
    // Each name has its own key position, such as the third argument for "equip" and the second
    // for "addTrap". Names not matched here are ignored, since a script also calls functions that
    // name no resource.
    if (name == "addChr") {
        if (auto k = arg(1)) {
            if (Exists("data/status/" + *k)) AddChr(*k);
            else Engine::Log::Warning("data/status/" + *k + " not found!");
        }
    } else if (name == "addChrBorn") {
        // Both are fetched before the test, so a call with no second argument is reported even
        // though nothing is added.
        auto born = arg(1);
        auto chr = arg(2);
        if (born && chr) {
            if (Exists("model/chr/eff/" + *born)) {
                _AddChrBorn(*born);
                AddChr(*chr);
            } else {
                Engine::Log::Warning("model/chr/eff/" + *born + " not found!");
            }
        }
    } else if (name == "throw") {
        if (auto k = arg(1)) {
            if (Exists("data/throw/" + *k)) _AddThrow(*k);
            else Engine::Log::Warning("data/throw/" + *k + " not found!");
        }
    } else if (name == "equip") {
        if (auto k = arg(3)) _AddEquip(*k);
    } else if (name == "dropItem") {
        if (auto k = arg(1)) _AddDropItem(*k);
    } else if (name == "eff") {
        if (auto k = arg(1)) _AddEffect(*k);
    } else if (name == "addTrap") {
        if (auto k = arg(2)) _AddTrap(*k);
    } else if (name == "addGUI") {
        if (auto k = arg(2)) _AddData("gui/" + *k);
    } else if (name == "bossHPBar") {
        // The path is fixed, so the arguments are not looked at.
        _AddData("gui/boss_hp_bar");
    } else if (name == "bgmPlay" || name == "effPlay") {
        if (auto k = arg(1)) _AddData("sound/" + *k);
    } else if (name == "loadModel") {
        // The script gives the full path here, unlike the other calls, whose keys get a folder
        // prefix.
        if (auto k = arg(1)) _AddData(*k);
    }
}

bool PreLoadDataCreater::Save(const std::string& content_root) const {
    const std::string logical = "data/preload/" + _Key;
    // The key becomes a file name: letters, digits, "_", "-" and inner "/" only.
    bool plain = !_Key.empty() && _Key.front() != '/' && _Key.back() != '/' && _Key.find("//") == std::string::npos;
    for (char c : _Key) {
        // "boss/stage-1" passes; "/a", "a/", "a//b" and "a.b" are refused. As a dot is not
        // allowed, ".." cannot lead the file out of the preload folder.
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '/';
        plain = plain && word;
    }
    if (!plain || !Engine::Resources::IsValidPath(logical)) {
        Engine::Log::Error("PreLoadDataCreater.Save: bad key \"" + _Key + "\"");
        return false;
    }
    const std::string path = content_root + "/" + logical + ".txt";
    // An inner "/" in the key becomes a subfolder: key "a/b" needs "data/preload/a" under the
    // content root before the file can be written.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!Engine::Platform::CreateFolder(folder) || !Engine::Platform::WriteFile(path, ToString())) {
        Engine::Log::Error("PreLoadDataCreater.Save: cannot write " + path);
        return false;
    }
    Engine::Log::Info("save\n" + path);
    return true;
}

bool PreLoadDataCreater::WritePreloadList(const std::string& key, const std::string& content_root) {
#if TESS_HAS_ACTION_CLASSES
    // Registration comes before the first record is read.
    Actions::ActionFactory::RegisterAll();
#endif
    PreLoadDataCreater collector;
    collector._Key = key;
    try {
        std::string script = key;
        // A key that is no valid path cannot name a stage, so the existence test is skipped and
        // the key is taken as the script's name.
        if (Engine::Resources::IsValidPath("data/stage/" + key) && Exists("data/stage/" + key)) {
            auto stage = DataManager::GetStageStatus(key);
            if (stage.ScriptKey) script = *stage.ScriptKey;
        }
        collector._ScriptProc(script);
    } catch (const std::exception& e) {
        // An exception from any depth of the walk lands here, before Save, so a partly filled list
        // is not written.
        Engine::Log::Error("PreLoadDataCreater: " + key + ": " + e.what());
        return false;
    }
    return collector.Save(content_root);
}

void PreLoadDataCreater::Dispose() {
    // The list may still be held by someone who called GetDataPathList; clearing it first empties
    // their copy of the pointer too, while the reset makes later additions throw.
    if (_DataPathList) _DataPathList->clear();
    _DataPathList.reset();
}

std::string PreLoadDataCreater::ToString() const {
    std::string out;
    if (!_DataPathList) return out;
    for (size_t i = 0; i < _DataPathList->size(); ++i) {
        // Newlines go between paths only, so the text has none at its end; an empty or disposed
        // collector gives an empty string.
        if (i) out.push_back('\n');
        out += (*_DataPathList)[i];
    }
    return out;
}

PreLoadDataCreater::ActionInfo PreLoadDataCreater::_ReadActionClass([[maybe_unused]] const Actions::IAction& action) {
    using Kind = ActionInfo::Kind;
#if TESS_HAS_ACTION_CLASSES
    using namespace Actions;
    // Tests the classes in turn and returns at the first match; a thrown object and its emitter
    // both become Throw. Without the action classes every action is None, so the walk lists only
    // what the records name directly.
    if (auto* a = dynamic_cast<const AddChrAction*>(&action)) return {Kind::AddChr, a->ChrID(), {}, {}};
    if (auto* a = dynamic_cast<const EffectAction*>(&action)) return {Kind::Effect, a->Key(), {}, {}};
    if (auto* a = dynamic_cast<const SoundAction*>(&action)) return {Kind::Sound, a->Key(), {}, {}};
    if (auto* a = dynamic_cast<const ThrowObjectAction*>(&action)) return {Kind::Throw, a->Key(), {}, {}};
    if (auto* a = dynamic_cast<const ThrowObjectEmitterAction*>(&action)) return {Kind::Throw, a->Key(), {}, {}};
    if (auto* a = dynamic_cast<const BarrierAction*>(&action))
        return {Kind::Barrier, {}, a->DeleteEffect(), a->DeleteSound()};
#endif
    return {Kind::None, {}, {}, {}};
}

}  // namespace Core
