/*
 * Plays a birth effect whose animation clips decide when the fighter appears. Create builds the
 * model and calls Init, which hooks up the clip events and starts _Sequence; the clips it plays
 * then report back through the relays to AnimEventFunc. That carries out the named event and
 * passes it on to _RunMotion, which executes the matching action list with the fighter as sender
 * once "start" has created it.
 */
#include "stage/ChrBornEff.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/AIChr.h"
#include "gamedata/records/MotionStatus.h"

using Engine::Vector3;

ChrBornEff* ChrBornEff::Create(const std::string& bornID, const std::string& chrID, Vector3 pos, float delay) {
    auto* obj = Engine::ModelTemplate::Instantiate("model/chr/eff/" + bornID);
    if (!obj) return nullptr;
    auto* eff = obj->AddComponent<ChrBornEff>();
    eff->Init(bornID, chrID, pos, delay);
    return eff;
}

void ChrBornEff::Init(const std::string& bornID, const std::string& chrID, Vector3 pos, float delay) {
    ChrID = chrID;
    _MotionStatus = Core::DataManager::GetMotionStatus("eff/" + bornID);
    if (auto* root = Core::GameVar::Root.Get()) transform().SetParent(&root->transform(), false);
    transform().SetLocalPosition({pos.x, pos.z, -pos.z});
    // The listeners must be in place before the routine starts playing clips, or an early event
    // would go unheard.
    _Listen();
    StartRoutine(_Sequence(delay));
}

void ChrBornEff::_Listen() {
    if (!_Listeners.empty()) return;
    std::vector<Engine::Animation*> anims;
    Object().GetComponentsInChildren(anims);
    for (auto* anim : anims) {
        auto& relay = Engine::AnimationEvents::Of(anim->Object());
        auto id = relay.OnEvent.Add([this](const std::string& fn, const std::string& str, int index) {
            if (fn != "AnimEventFunc") return;
            // Splits at the first colon only: "sound:a:b" gives the name "sound" and the object
            // name "a:b".
            const auto colon = str.find(':');
            if (colon == std::string::npos) AnimEventFunc(str, index);
            else AnimEventFunc(str.substr(0, colon), index, str.substr(colon + 1));
        });
        _Listeners.push_back({Engine::Ref<Engine::AnimationEvents>(&relay), id});
    }
}

Engine::Routine ChrBornEff::_Sequence(float delay) {
    auto* anim = Object().GetComponentInChildren<Engine::Animation>();
    if (anim) anim->PlayQueued("start");
    co_await Engine::Wait(0.0001f);
    if (anim) anim->Stop();
    // The model shows the first pose of "start" while it waits.
    co_await Engine::Wait(delay);
    if (anim) {
        anim->PlayQueued("start");
        if (anim->HasClip("end")) anim->PlayQueued("end");
    }
    // Only sender-free actions belong here (sounds, camera shakes).
    if (_MotionStatus) {
        // Unlike the clip events in _RunMotion, "born" is optional: a missing or empty entry is
        // skipped without an exception. Its first list runs with no sender, as the fighter need
        // not exist yet.
        auto it = _MotionStatus->Events.find("born");
        if (it != _MotionStatus->Events.end() && !it->second.empty()) Core::Actions::ExecAll(it->second[0], nullptr);
    }
}

void ChrBornEff::AnimEventFunc(const std::string& name, int index, const std::string& objectName) {
    if (name == "start") {
        auto status = Core::DataManager::GetChrStatus(ChrID, false);
        auto* root = Core::GameVar::Root.Get();
        if (!status || !root) throw Core::GameException("ChrBornEff: no fighter " + ChrID);
        const Vector3 at = transform().LocalPosition();
        // Undoes the mapping made in Init: a pos of x 3 and depth 2 was stored as (3, 2, -2), and
        // the fighter gets (3, 0, 2), on the ground.
        _Chr = Chraracter::Chr::Create<Chraracter::AIChr>(&root->transform(), ChrID, status, Vector3{at.x, 0, at.y});
        Core::GameVar::AddChr(_Chr);
        auto* anim = Object().GetComponentInChildren<Engine::Animation>();
        // Without an "end" clip no later event would remove the effect, so it goes as soon as the
        // fighter is there.
        if (!anim || !anim->HasClip("end")) Engine::SceneObject::Destroy(&Object());
    } else if (name == "end") {
        Engine::SceneObject::Destroy(&Object());
    } else if (name == "sound") {
        if (!objectName.empty()) Sound::SoundController::EffPlay(objectName, 0, 0, 0, 1);
    } else if (name == "anim_play") {
        std::vector<Engine::Animation*> anims;
        Object().GetComponentsInChildren(anims);
        for (auto* anim : anims) anim->Play();
    } else {
        throw Core::GameException("ChrBornEff.AnimEventFunc [" + name + "] unknown name!");
    }
    // Reached for each accepted name, "sound" and "anim_play" included, so a motion table must
    // hold an entry for every event the clips fire, with a list at the index given; otherwise
    // _RunMotion throws.
    _RunMotion(name, index, true);
}

void ChrBornEff::_RunMotion(const std::string& name, int index, bool with_chr) {
    if (!_MotionStatus) return;
    auto it = _MotionStatus->Events.find(name);
    if (it == _MotionStatus->Events.end())
        throw Core::GameException("ChrBornEff: motion table has no event " + name);
    if (index < 0 || static_cast<size_t>(index) >= it->second.size())
        throw Core::GameException("ChrBornEff: event " + name + " has no list " + std::to_string(index));
    Core::Actions::ExecAll(it->second[static_cast<size_t>(index)], with_chr ? _Chr.get() : nullptr);
}

void ChrBornEff::OnDestroy() {
    // The handlers capture this, so they must be taken off any relay that outlives the effect. A
    // relay that has already ended yields null and is passed over.
    for (auto& l : _Listeners)
        if (auto* relay = l.relay.Get()) relay->OnEvent.Remove(l.id);
    _Listeners.clear();
    _MotionStatus.reset();
    _Chr.reset();
}
