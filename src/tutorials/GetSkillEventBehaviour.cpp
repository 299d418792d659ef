/*
 * Plays a skill reward as a scripted scene followed by lessons, the same code serving three slots
 * through _Slot. _Event1 walks the player to the chest, writes the skill into the player's status
 * and queues the presentation on the game timer; the callback of that presentation starts
 * _Event1B, which sets up the first lesson. From there _HitGUI steps _EventIndex from 0 to 7 and
 * starts the routine that prepares the next tap. At CHARGE_INDEX the taps no longer matter: Update
 * watches the player's MP and starts _Event5, which clears the stage.
 */
#include "tutorials/GetSkillEventBehaviour.h"

#include <array>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "tutorials/AnimLib.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

namespace {

struct SkillRow {
    const char* chr;
    std::array<const char*, 3> skills;
};

// One row per fighter key, with the skills in slot order. A fighter without a row gets no event:
// _Event1 ends it early.
constexpr SkillRow SKILLS[] = {
    {"appleman", {"apple_throw", "apple_strew", "apple_fall"}},
    {"c027p", {"c027p_sp1", "c028p", "c029p_sp1"}},
    {"sisyo", {"sisyo_hundred_crack", "sisyo_shadow_clone1", "sisyo_shadow_clone2"}},
    {"c002", {"water_shot", "water_barrier", "water_homing"}},
    {"c003", {"thunder_shot", "thunder_charge", "thunder_wave"}},
    {"c001", {"fire_ground", "fire_dash", "fire_meteor"}},
    {"c012", {"tornado_shot", "tornado_upper", "tornado_wave"}},
    {"droid", {"robot_missile", "robot_beam", "wand_of_god"}},
};

std::string Msg(const char* key) { return DataManager::GetMsg(key); }

void PlayEff(const char* id) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, 1); }

// A model under the stage root at a local position, scale 1.
Engine::SceneObject* PlaceUnderRoot(const char* path, Vector3 pos) {
    // A model that fails to load is logged and returned as null, so callers test the result before
    // using it.
    auto* obj = Engine::ModelTemplate::Instantiate(path);
    if (!obj) {
        Engine::Log::Error(std::string(path) + ": resource not found");
        return nullptr;
    }
    // The parent is set first, since the position and scale below are local to it.
    if (GameVar::Root) obj->transform().SetParent(&GameVar::Root->transform(), false);
    obj->transform().SetLocalPosition(pos);
    obj->transform().SetLocalScale({1, 1, 1});
    return obj;
}

// Returns a reference, so the same helper reads the slot and writes the grant. A slot other than 1
// or 2 ends up at Special3.
std::optional<std::string>& SpecialSlot(Chraracter::SkillStatus& s, int slot) {
    return slot == 1 ? s.Special1 : slot == 2 ? s.Special2 : s.Special3;
}

}  // namespace

std::optional<std::string> GetSkillEventBehaviour::SkillFor(std::string_view chrKey, int slot) {
    // The range is checked before the cast below: slot 0 would otherwise turn into a huge array
    // index. SkillFor("c002", 2) reads index 1 and gives "water_barrier".
    if (slot < 1 || slot > 3) return std::nullopt;
    for (const auto& row : SKILLS)
        if (chrKey == row.chr) return std::string(row.skills[static_cast<size_t>(slot - 1)]);
    return std::nullopt;
}

// Where the finger points for this slot's button, as fractions like the other finger positions
// here, not pixels.
Vector2 GetSkillEventBehaviour::_ButtonPoint() const {
    return _Slot == 1 ? Vector2{0.07f, 0.1f} : _Slot == 2 ? Vector2{0.25f, 0.1f} : Vector2{0.35f, 0.1f};
}

void GetSkillEventBehaviour::Start() {
    TutorialBase::Start();
    if (auto& player = GameVar::Player; player && player->Status) {
        // The event begins with full MP; the test against MPMax in Update does not apply until the
        // index reaches CHARGE_INDEX.
        player->Status->MP = static_cast<float>(player->Status->MPMax);
        player->RefreshStatusDisplay();
    }
    _Finger = TapFinger::Create();
    StartRoutine(_Event1());
}

void GetSkillEventBehaviour::Update() {
    TutorialBase::Update();
    // The index is 7 as soon as the second skill tap is taken, but _CanOperator stays off until
    // _Event4 has given its instructions, so MP is not tested before that. With an MPMax of 100,
    // an MP of 99.5 keeps waiting and 100 passes.
    if (_CanOperator && _EventIndex == CHARGE_INDEX) {
        auto& player = GameVar::Player;
        if (player && player->Status && player->Status->MP >= static_cast<float>(player->Status->MPMax)) {
            // Moved on first, so the next frame does not start _Event5 a second time.
            _EventIndex = CHARGE_INDEX + 1;
            _HideFinger();
            if (_Finger2) _Finger2->Hide();
            _SetText("");
            StartRoutine(_Event5());
        }
    }
    _PollPointer();
}

void GetSkillEventBehaviour::OnDestroy() {
    TutorialBase::OnDestroy();
    // The second finger is created by this class, so it is destroyed here after the base has done
    // its own cleanup.
    if (_Finger2) Engine::SceneObject::Destroy(&_Finger2->Object());
    _Finger2 = nullptr;
}

void GetSkillEventBehaviour::_HitGUI(const std::optional<std::string>& key) {
    Engine::Log::Info("[" + key.value_or("") + "] " + std::to_string(_EventIndex));
    auto& player = GameVar::Player;
    if (key) {
        // The skill button counts at two points: index 0, the first use, and index 6, the use
        // inside the combo. Another button, or the right one at another time, changes nothing.
        if (*key != _ButtonKey() || (_EventIndex != 0 && _EventIndex != 6)) return;
        _CanOperator = false;
        if (player) player->Attack(_Slot);
        _SetSceneEnabled(true);
        _HideFinger();
        _SetText("");
        // The index is read here before the increment below: 0 leads to _Event2 and 6 to _Event4.
        StartRoutine(_EventIndex == 0 ? _Event2() : _Event4());
        ++_EventIndex;
        return;
    }
    // Taps without a key are the five combo blows, at index 1 to 5.
    if (_EventIndex < 1 || _EventIndex > 5) return;
    _CanOperator = false;
    if (player) player->Attack(0);
    _SetSceneEnabled(true);
    _SetText("");
    // After the fifth blow the skill button is wanted next, so the finger moves there from the
    // right side of the screen.
    if (_EventIndex == 5) _ShowFinger(_ButtonPoint(), "b_left");
    StartRoutine(_Event3());
    ++_EventIndex;
}

void GetSkillEventBehaviour::_OnCompleteSkillGet(const Core::FuncArgs&) { StartRoutine(_Event1B()); }

// The opening: the walk, the chest, the rising scroll and the grant.
Engine::Routine GetSkillEventBehaviour::_Event1() {
    GameVar::CanOperator = false;
    _HoldsStage = true;
    _CanOperator = false;
    _Game = GameVar::Mono;
    // A reference to the global pointer, not a copy: the test after the waits sees the player as
    // it is then.
    auto& player = GameVar::Player;
    // Without a player or status the key is empty, which matches no row and takes the branch
    // below.
    const std::string chrKey = player && player->Status ? player->Status->Key : std::string();
    const auto skill = SkillFor(chrKey, _Slot);
    if (!skill) {
        // Nothing to grant: the stage goes on under the player's control.
        Engine::Log::Error(std::string(_ClassName) + " player.key " + chrKey + " unknown!");
        // The stage and the controls are released before _End, undoing the lock taken at the top
        // of this routine.
        _HoldsStage = false;
        GameVar::CanOperator = true;
        _End();
        co_return;
    }
    co_await Engine::Wait(0.5f);
    co_await _WalkAndRest({-0.3f, -0.18f}, 2);

    if (GameVar::Camera) GameVar::Camera->SetPosOffset({-0.03f, 0}, 0.4f);
    // Kept in a Ref and tested again after the wait, since a second passes before it is destroyed.
    Engine::Ref<Engine::SceneObject> closed = PlaceUnderRoot("eff/chest_close_small", {-0.4f, -0.12f, -0.01f});
    PlayEff("bosu34");
    co_await Engine::Wait(1);

    PlayEff("coin02");
    if (closed) Engine::SceneObject::Destroy(closed.Get());
    if (auto* open = PlaceUnderRoot("eff/chest_open_small", {-0.4f, -0.12f, -0.01f})) {
        if (auto* anim = open->GetComponentInChildren<Engine::Animation>()) anim->Stop();
        open->transform().SetLocalRotation(Engine::Quaternion::Identity());
    }
    co_await Engine::Wait(0.5f);

    PlayEff("tm2_swing005");
    Engine::Ref<Engine::SceneObject> scroll = PlaceUnderRoot("model/item/scroll_red", {-0.4f, -0.1f, 0.01f});
    co_await _RiseItem(scroll);
    if (scroll) Engine::SceneObject::Destroy(scroll.Get());

    if (!player || !player->Status) co_return;
    // Written before the presentation is queued, because the timer callback reads the skill back
    // from the status.
    SpecialSlot(player->Status->Skill, _Slot) = *skill;
    Engine::Ref<GetSkillEventBehaviour> self(this);
    // The presentation counts slots from 0: slot 3 is passed as 2.
    const int index = _Slot - 1;
    if (GameVar::Timer)
        GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
            [self, index](const Core::FuncArgs&) {
                auto* ev = self.Get();
                auto& p = GameVar::Player;
                if (!ev || !p || !p->Status) return;
                const auto granted = SpecialSlot(p->Status->Skill, ev->_Slot).value_or("");
                Animations::AnimLib::ShowGetSkill(
                    ev, ev->_Game.Get(), granted,
                    [self](const Core::FuncArgs& a) {
                        if (auto* e = self.Get()) e->_OnCompleteSkillGet(a);
                    },
                    index);
            },
            0.0f));
}

// After the presentation: the dummy, then the skill button is asked for.
Engine::Routine GetSkillEventBehaviour::_Event1B() {
    if (GameVar::Camera) {
        // The camera is pointed at the player again before the lessons start.
        GameVar::Camera->SetSpeedMax(10);
        if (auto& player = GameVar::Player) GameVar::Camera->SetTarget(player->GetGameObject().Get());
    }
    co_await Engine::Wait(1);
    _AddDummy("c000", {-0.5f, 0.2f, -0.18f});
    // The stage runs one more second with the dummy in it before it is stopped for the first tap.
    co_await Engine::Wait(1);
    _ShowFinger(_ButtonPoint(), "b_left");
    _SetSceneEnabled(false);
    _CanOperator = true;
    _SetText(Msg("f_skill:shot_skill"), 0.1f);
    _ShowBorder();
}

// After the first skill tap.
Engine::Routine GetSkillEventBehaviour::_Event2() {
    // The skill gets 3 s of running stage, much longer than the 0.2 s given to a combo blow.
    co_await Engine::Wait(3);
    _SetSceneEnabled(false);
    _ShowFinger({0.85f, 0.5f}, "m_right");
    _CanOperator = true;
    _SetText(Msg("f_skill:combo1"));
}

// After each combo tap.
Engine::Routine GetSkillEventBehaviour::_Event3() {
    co_await Engine::Wait(0.2f);
    _SetSceneEnabled(false);
    co_await Engine::Wait(0.2f);
    _CanOperator = true;
    // The index was already raised by _HitGUI: the tap taken at 1 shows combo2, and the one taken
    // at 5 arrives as 6 and asks for the skill.
    switch (_EventIndex) {
        case 2: _SetText(Msg("f_skill:combo2")); break;
        case 3: _SetText(Msg("f_skill:combo3")); break;
        case 4: _SetText(Msg("f_skill:combo4")); break;
        case 5: _SetText(Msg("f_skill:combo5")); break;
        case 6: _SetText(Msg("f_skill:shot_combo"), 0.1f); break;
        default: break;
    }
}

// After the skill inside the combo: the player plays freely and charges MP.
Engine::Routine GetSkillEventBehaviour::_Event4() {
    co_await Engine::Wait(2);
    _SetText(Msg("f_skill:charge_mp"));
    co_await Engine::Wait(1);
    _SetText(Msg("f_skill:swipe_f"));
    // Two gestures are shown at once, a hold on the left and a drag on the right, which needs a
    // second finger beside the base's one.
    if (!_Finger2) _Finger2 = TapFinger::Create();
    if (_Finger2) _Finger2->Show({0.2f, 0.5f}, "pause_l", 1);
    _ShowFinger({0.6f, 0.5f}, "drag_l_r", 0.3f);
    _HoldsStage = false;
    GameVar::CanOperator = true;
    // This opens the MP test in Update, so it comes after the texts and the fingers are up.
    _CanOperator = true;
    _SetSceneEnabled(true);
}

// MP full: praise, then the stage is cleared.
Engine::Routine GetSkillEventBehaviour::_Event5() {
    co_await Engine::Wait(0.2f);
    _SetText(Msg("tutorial:good"));
    co_await Engine::Wait(1);
    // Reached 1.2 s after MP is full. The fighters and the ordinary controls are switched off once
    // the stage is cleared, and the event ends last.
    DataManager::ClearStage();
    GameVar::SetChrEnabled(false);
    GameVar::CanOperator = false;
    _End();
}
