/*
 * Gives the player a throwing weapon and teaches one throw, with _IsGravity choosing between two
 * variants of the same path. _Event1 walks the player, raises the item, calls Grant and queues the
 * presentation on the game timer; the presentation's callback starts _Event2, which sets up the
 * dummy and the lesson. Setting _EventIndex to 1 there lets _HitGUI accept the throw, and that
 * starts _Event3 for the ending. Grant is static and also keeps the saved progress in step, so it
 * can run without an event.
 */
#include "tutorials/GetSyurikenBehaviour.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "stage/GameBehaviourScript.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"
#include "tutorials/AnimLib.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

namespace {

void PlayEff(const char* id) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, 1); }

// Passes null through, so the result of Load can be handed in directly.
Engine::SceneObject* PlaceUnderRoot(Engine::SceneObject* obj, Vector3 pos) {
    if (!obj) return nullptr;
    if (GameVar::Root) obj->transform().SetParent(&GameVar::Root->transform(), false);
    obj->transform().SetLocalPosition(pos);
    obj->transform().SetLocalScale({1, 1, 1});
    return obj;
}

// Logs a model that cannot be loaded and returns null.
Engine::SceneObject* Load(const char* path) {
    auto* obj = Engine::ModelTemplate::Instantiate(path);
    if (!obj) Engine::Log::Error(std::string(path) + ": resource not found");
    return obj;
}

const char* WeaponKey(bool gravity) { return gravity ? "gravity_syuriken" : "syuriken1"; }

}  // namespace

// Writes the weapon to the live status, the stock and the owned items, and can be repeated without
// doubling an entry. Without a status the stock and the owned items are still updated, and the
// equipping is skipped.
void GetSyurikenBehaviour::Grant(const std::string& key) {
    // Held in its own variable, so switching to the live player's status below does not overwrite
    // the one in DataManager.
    auto status = DataManager::PlayerStatus;
    if (auto& player = GameVar::Player; player && player->Status) status = player->Status;
    if (status) status->Skill.Special5 = key;
    // A larger stock bought earlier stays.
    GameVar::ThrowItemCount = std::max(GameVar::ThrowItemCount, THROW_COUNT);
    if (auto& data = DataManager::PlayerData) {
        auto& owned = data->EquipItems;
        // An entry with this key is switched on where it stands; a new one is added only when none
        // is found.
        auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& e) { return e.first == key; });
        if (it == owned.end())
            owned.emplace_back(key, true);
        else
            it->second = true;
    }
    auto item = DataManager::GetEquipItem(key);
    if (!item || !status) return;
    // Equip toggles a worn item off: a weapon already worn (an event played again) stays on.
    if (std::find(status->Equips.begin(), status->Equips.end(), item) == status->Equips.end()) status->Equip(item);
}

void GetSyurikenBehaviour::Start() {
    TutorialBase::Start();
    _Finger = TapFinger::Create();
    StartRoutine(_Event1());
}

void GetSyurikenBehaviour::Update() {
    TutorialBase::Update();
    _PollPointer();
}

void GetSyurikenBehaviour::_HitGUI(const std::optional<std::string>& key) {
    Engine::Log::Info("[" + key.value_or("") + "] " + std::to_string(_EventIndex));
    // An empty key never equals "sp_5", so taps beside the button are dropped too, as is the
    // button itself unless the index is 1.
    if (key != std::optional<std::string>("sp_5") || _EventIndex != 1) return;
    if (auto& player = GameVar::Player) player->Attack(5);
    // The taught throw counts whether or not the action started.
    GameVar::ThrowItemCount = std::max(0, GameVar::ThrowItemCount - 1);
    // The stage script refreshes its own counter. If _Game is empty or of another type the cast
    // gives null, and the text is written straight to the GUI, for example "x9".
    if (auto* stage = dynamic_cast<GameBehaviourScript*>(_Game.Get()))
        stage->ShowThrowItemCount();
    else if (auto& gui = GameVar::GUICon)
        if (auto* t = dynamic_cast<X2D::XGUI::GUISpriteText*>(gui->Find("throw_item_count").get()))
            t->SetText("x" + std::to_string(GameVar::ThrowItemCount));
    // Leaves the value that _HitGUI accepts, so a second tap cannot throw again.
    _EventIndex = 2;
    StartRoutine(_Event3());
}

void GetSyurikenBehaviour::_OnCompleteSkillGet(const Core::FuncArgs&) { StartRoutine(_Event2()); }

// Has to follow Grant, because the callback takes the weapon to show from Special5.
void GetSyurikenBehaviour::_StartPresentation() {
    Engine::Ref<GetSyurikenBehaviour> self(this);
    if (!GameVar::Timer) return;
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [self](const Core::FuncArgs&) {
            auto* ev = self.Get();
            auto& p = GameVar::Player;
            if (!ev || !p || !p->Status) return;
            Animations::AnimLib::ShowGetSkill(
                ev, ev->_Game.Get(), p->Status->Skill.Special5.value_or(""),
                [self](const Core::FuncArgs& a) {
                    if (auto* e = self.Get()) e->_OnCompleteSkillGet(a);
                },
                4);
        },
        0.0f));
}

// The walk, the item and the grant.
Engine::Routine GetSyurikenBehaviour::_Event1() {
    // Remembered for the presentation and for the throw counter in _HitGUI.
    _Game = GameVar::Mono;
    GameVar::CanOperator = false;
    _HoldsStage = true;
    _CanOperator = false;
    if (_IsGravity)
        co_await _WalkAndRest({-5.45f, -0.145f}, 1, WalkSpeeds{0.1f, 0.0045f, 0.003f});
    else
        co_await _WalkAndRest({-2.4f, -0.18f}, 2);

    // The gravity variant's spot; the chest variant replaces it below.
    Vector3 itemAt{-5.57f, -0.13f, 0.18f};
    if (_IsGravity) {
        if (auto& player = GameVar::Player) player->SetDirNow(-1);
    } else {
        itemAt = {-2.5f, -0.13f, 0.01f};
        // This chest belongs to the stage, so it is looked up by name. When it is absent a warning
        // is logged and the open chest is still placed.
        if (auto* closed = Engine::SceneObject::Find(CHEST_CLOSE))
            Engine::SceneObject::Destroy(closed);
        else
            Engine::Log::Warning(std::string("GetSyurikenBehaviour: no ") + CHEST_CLOSE + " on the stage");
        if (auto* open = Load("eff/chest_open_small")) {
            // _Event3 finds the open chest by this name to remove it at the end.
            open->SetName(CHEST_OPEN);
            PlaceUnderRoot(open, {-2.5f, -0.13f, -0.00656f});
            if (auto* anim = open->GetComponentInChildren<Engine::Animation>()) anim->Stop();
            open->transform().SetLocalRotation(Engine::Quaternion::Identity());
        }
        PlayEff("bosu34");
        co_await Engine::Wait(1);
        co_await Engine::Wait(0.5f);
    }

    PlayEff("tm2_swing005");
    // Held in a Ref because the rise takes time; it is tested again before the star is destroyed.
    Engine::Ref<Engine::SceneObject> star = PlaceUnderRoot(Load("model/item/syuriken"), itemAt);
    co_await _RiseItem(star);
    if (star) Engine::SceneObject::Destroy(star.Get());

    Grant(WeaponKey(_IsGravity));
    _StartPresentation();
    if (_IsGravity) {
        // Worn at once: the status numbers, the models and the skills follow before the show.
        if (auto& player = GameVar::Player; player && player->Status) {
            Chraracter::Item::EquipItem::Attach(*player->Status);
            Chraracter::Item::EquipItem::AttachModel(*player);
            player->InitSkillAndAction();
            player->RefreshStatusDisplay();
        }
    }
}

// After the presentation: the dummy, then the throw is asked for.
Engine::Routine GetSyurikenBehaviour::_Event2() {
    if (_IsGravity) {
        // Twenty short steps with a wait after each; the player is looked up anew on each round,
        // and the direction is set once the steps are done.
        for (int i = 0; i < 20; ++i) {
            if (auto& player = GameVar::Player) player->MoveEvent({0.9f, 0.1f}, 0.007f);
            co_await Engine::Wait(0.001f);
        }
        if (auto& player = GameVar::Player) player->SetDirNow(-1);
    }
    co_await Engine::Wait(1);
    if (auto& player = GameVar::Player) {
        const Vector3 at = player->localPosition;
        // A player at (-2.4, -0.18) gets the dummy at (-2.5, 1, -0.18): the player's y goes into
        // the third coordinate.
        _AddDummy(DUMMY_NAME, {at.x - 0.1f, 1, at.y});
    }
    co_await Engine::Wait(1);
    _SetSceneEnabled(false);
    _CanOperator = true;
    _SetText(DataManager::GetMsg("syuriken:shot"));
    _ShowBorder();
    _ShowFinger({0.85f, 0.1f}, "b_right");
    // Set last, so the throw button is not accepted before the text and the finger are up.
    _EventIndex = 1;
}

// After the throw.
Engine::Routine GetSyurikenBehaviour::_Event3() {
    // The stage was stopped for the lesson and must run again for the throw to play out.
    _SetSceneEnabled(true);
    _HideFinger();
    co_await Engine::Wait(0.5f);
    _HideBorder();
    co_await Engine::Wait(0.5f);
    _SetText(DataManager::GetMsg("tutorial:good"));
    // The gravity variant ends by clearing the stage, 4 s after the throw, so it does not hand the
    // controls back.
    if (_IsGravity) {
        co_await Engine::Wait(3);
        DataManager::ClearStage();
        _End();
        co_return;
    }
    co_await Engine::Wait(1);
    // Looked up by name, since _Event1 kept no reference to it; nothing happens if it is already
    // gone.
    if (auto* open = Engine::SceneObject::Find(CHEST_OPEN)) Engine::SceneObject::Destroy(open);
    // The chest variant continues on the same stage, so the lock from _Event1 is undone and the
    // pause button enabled before the event ends, 2 s after the throw.
    _HoldsStage = false;
    GameVar::CanOperator = true;
    _CanOperator = true;
    if (auto& gui = GameVar::GUICon)
        if (auto bt = gui->Find("pause_bt")) bt->SetEnabled(true);
    _End();
}
