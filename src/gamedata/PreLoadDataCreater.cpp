#include "gamedata/PreLoadDataCreater.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/ChrStatus.h"

// The command classes arrive with the action vocabulary; until then no command names a resource.
#if __has_include("actions/AddChrAction.h")
#define TESS_HAS_ACTION_CLASSES 1
#include "actions/AddChrAction.h"
#include "actions/BarrierAction.h"
#include "actions/EffectAction.h"
#include "actions/SoundAction.h"
#include "actions/ThrowObjectAction.h"
#include "actions/ThrowObjectEmitterAction.h"
#else
#define TESS_HAS_ACTION_CLASSES 0
#endif

namespace Core {

namespace {

bool Exists(const std::string& path) { return Engine::Resources::Exists(path); }

std::string Text(const std::optional<std::string>& s) { return s.value_or(""); }

}  // namespace

PreLoadDataCreater::ActionReader PreLoadDataCreater::_ReadAction = &PreLoadDataCreater::_ReadActionClass;

const std::vector<std::string>& PreLoadDataCreater::MOTION_KEYS() {
    static const std::vector<std::string> keys = {"idle", "walk",       "run",       "dmg",    "jump", "dodge",
                                                  "ded",  "blow_upper", "blow_down", "charge", "shot"};
    return keys;
}

PreLoadDataCreater::PreLoadDataCreater() : _DataPathList(std::make_shared<std::vector<std::string>>()) {}

bool PreLoadDataCreater::_AddData(const std::string& path) {
    // Filling a disposed collector is a caller's mistake; say so instead of crashing.
    if (!_DataPathList) throw GameException("PreLoadDataCreater: used after Dispose");
    auto& list = *_DataPathList;
    if (std::find(list.begin(), list.end(), path) != list.end()) return false;
    list.push_back(path);
    return true;
}

void PreLoadDataCreater::AddChr(const Chraracter::ChrStatus& status) {
    _AddData("model/chr/" + Text(status.ModelPath));
    const std::string mot = Text(status.MotPath);
    if (Exists("data/mot/" + mot)) _AddData("data/mot/" + mot);
    for (const auto& name : MOTION_KEYS()) {
        const std::string path = "mot/" + mot + "/" + name;
        if (Exists(path)) _AddData(path);
    }
    const auto& skills = status.Skill;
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
    if (!data->MotionDir.empty()) prefix += data->MotionDir + "/";
    for (const auto& name : data->MotionList) {
        if (!Exists(prefix + name)) throw GameException(status.Key + ":" + *skill + " " + prefix + name);
        _AddData(prefix + name);
    }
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
    if (!item || !_AddData("data/item/" + key)) return;
    _AddData("model/item/" + Text(item->ModelPath));
    _AddActions(item->GetActions);
    _AddActions(item->LandActions);
    _AddActions(item->StartActions);
    _AddActions(item->TimerActions);
}

void PreLoadDataCreater::_AddThrow(const std::string& key) {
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
    for (const auto& part : *parts) _AddData(part.Key);
}

void PreLoadDataCreater::Dispose() {
    if (_DataPathList) _DataPathList->clear();
    _DataPathList.reset();
}

std::string PreLoadDataCreater::ToString() const {
    std::string out;
    if (!_DataPathList) return out;
    for (size_t i = 0; i < _DataPathList->size(); ++i) {
        if (i) out.push_back('\n');
        out += (*_DataPathList)[i];
    }
    return out;
}

PreLoadDataCreater::ActionInfo PreLoadDataCreater::_ReadActionClass([[maybe_unused]] const Actions::IAction& action) {
    using Kind = ActionInfo::Kind;
#if TESS_HAS_ACTION_CLASSES
    using namespace Actions;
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
