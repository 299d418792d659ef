/*
 * Runs the scroll-collection screen from freezing the stage to handing it back. Start sorts the
 * board's pieces into shown, current and hidden ones and starts _Main, which sets two colour
 * timers that Update applies frame by frame. With pieces still missing, _Main destroys the object
 * after the fade-out; with the full set it stores the skill key, starts the new-skill show through
 * the scene timer, and the show's callback leads to _Close. OnDestroy gives back control,
 * fighters, HUD and music, so the stage stays held until the object is destroyed.
 */
#include "tutorials/CollectScrollBehaviour.h"

#include <memory>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/timeractions/anim/AlphaAnimation.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "gamedata/DataManager.h"
#include "script/Object.h"
#include "stage/GameBehaviourScript.h"
#include "stage/StageController.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "tutorials/AnimLib.h"
#include "tutorials/TutorialBase.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Color;
using Engine::Vector3;
namespace Anim = Core::TimerActions::Anim;

namespace {

struct ScrollRow {
    const char* chr;
    const char* skill;
};

// "c027p" is selectable too: its row is its third skill of the reward events.
constexpr ScrollRow SKILLS[] = {
    {"appleman", "apple_fall"}, {"sisyo", "sisyo_shadow_clone2"}, {"c002", "water_homing"},
    {"c003", "thunder_wave"},   {"c001", "fire_meteor"},          {"c012", "tornado_wave"},
    {"droid", "wand_of_god"},   {"c027p", "c029p_sp1"},
};

constexpr Color CLEAR{1, 1, 1, 0};
constexpr Color SHOWN{1, 1, 1, 1};

void PlayEff(const char* id) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, 1); }

// Only the exact text "true" counts; a missing table or any other text reads as false.
bool IsTrue(const std::shared_ptr<DataManager::VarTable>& vars, const std::string& name) {
    return vars && vars->Get(name) == std::optional<std::string>("true");
}

// The running stage's variables: what its script marked in this run; the game's otherwise.
std::shared_ptr<DataManager::VarTable> StageVars() {
    // The game's table is used when no stage is running, no hook is installed or the hook returns
    // null.
    if (GameVar::Stage && GameBehaviourScript::_StageVars)
        if (auto vars = GameBehaviourScript::_StageVars(*GameVar::Stage)) return vars;
    return DataManager::Vars;
}

// Returns null when no object has that name or the object lacks the component, so check the result
// before use.
GameBehaviourScript* StageScene() {
    auto* obj = Engine::SceneObject::Find(GameBehaviourScript::OBJECT_NAME);
    return obj ? obj->GetComponent<GameBehaviourScript>() : nullptr;
}

}  // namespace

// ---- colour fade

void CollectScrollBehaviour::ColorTimer::Set(float time, Color start, Color end) {
    // Setting the timer again restarts it from zero even in the middle of a fade, which lets _Main
    // reuse one timer for each blink.
    _Timer = 0;
    _TimeMax = time;
    _Start = start;
    _End = end;
    IsColor = true;
}

Color CollectScrollBehaviour::ColorTimer::Update() {
    // The ratio is taken before the clock advances, so the first call returns the start colour.
    // With a time of 1 s and frames of 0.25 s the calls use 0, 0.25, 0.5, 0.75 and 1; the sixth
    // gets 1.25, is clamped to 1 and clears IsColor. A time of zero or less gives 2, so the first
    // call already returns the end colour and finishes.
    float t = _TimeMax > 0 ? _Timer / _TimeMax : 2;
    _Timer += Engine::Time::DeltaTime();
    if (t > 1) {
        IsColor = false;
        t = 1;
    }
    return {_Start.r + (_End.r - _Start.r) * t, _Start.g + (_End.g - _Start.g) * t,
            _Start.b + (_End.b - _Start.b) * t, _Start.a + (_End.a - _Start.a) * t};
}

// ---- screen

std::optional<std::string> CollectScrollBehaviour::SkillFor(std::string_view chrKey) {
    for (const auto& row : SKILLS)
        if (chrKey == row.chr) return std::string(row.skill);
    return std::nullopt;
}

void CollectScrollBehaviour::Init(Args args) {
    // The id is read from index 1 and the music key from index 2, so three entries are needed;
    // index 0 is not used here.
    if (args.size() < 3) {
        // Never started: the stage is left as it was.
        Engine::SceneObject::Destroy(&Object());
        throw Core::GameException("CollectScrollBehaviour: needs the scroll id and the music key");
    }
    _CurrentID = args[1].ToText();
    _BGMKey = args[2].ToText();
    _CurrentColorTimer = ColorTimer();
    _ColorTimer = ColorTimer();
}

void CollectScrollBehaviour::_SetColor(Engine::SceneObject* obj, Color c) {
    if (!obj) return;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetColor(c);
}

void CollectScrollBehaviour::Start() {
    // Set before the stage is touched, so OnDestroy undoes the changes below even if loading the
    // board throws.
    _Started = true;
    Sound::SoundController::BGMStop(2, 0);
    GameVar::CanOperator = false;
    GameVar::SetChrEnabled(false);
    GameBehaviourScript::SetStatusVisible(false);

    auto* board = Engine::ModelTemplate::Instantiate("gui/collect/scroll");
    if (!board) throw Core::GameException("gui/collect/scroll: resource not found");
    _Board = board;
    board->transform().SetLocalScale({BOARD_SCALE, BOARD_SCALE, BOARD_SCALE});
    board->transform().SetPosition({0, 0, 2});

    auto* collect = Lib::GameObjectUtils::FindChild(*board, "collect");
    // These two parts of the board fade together with the scrolls found earlier; a part the model
    // lacks is left out.
    for (const char* part : {"left", "line"})
        if (auto* obj = Lib::GameObjectUtils::FindChild(*board, part)) _DisplayObjects.emplace_back(obj);

    // A scroll already collected before this run is one of the earlier ones; the current one
    // blinks in even though the stage script may have marked it already.
    const auto stageVars = StageVars();
    int count = 0, total = 0;
    if (collect) {
        std::vector<Engine::SceneObject*> pieces;
        for (int i = 0; i < collect->transform().ChildCount(); ++i) pieces.push_back(&collect->transform().GetChild(i)->Object());
        for (auto* piece : pieces) {
            ++total;
            const std::string& name = piece->Name();
            // The id is the piece's name without its first character: a piece named "s3" would
            // give "3" and the variable "collect_scroll_3". The test for an empty name is needed
            // because substr(1) throws on an empty string.
            const std::string id = name.empty() ? std::string() : name.substr(1);
            const std::string var = VAR_PREFIX + id;
            // If the game's table already holds this scroll, it takes the next branch instead: it
            // fades in with the earlier ones, and _CurrentObj stays empty, so nothing blinks.
            if (id == _CurrentID && !IsTrue(DataManager::Vars, var)) {
                _CurrentObj = piece;
                _SetColor(piece, CLEAR);
                ++count;
            } else if (IsTrue(stageVars, var) || IsTrue(DataManager::Vars, var)) {
                _DisplayObjects.emplace_back(piece);
                ++count;
            } else {
                piece->SetActive(false);
            }
        }
    }
    // Everything to be shown starts transparent and stays so until _Main sets the first fade,
    // about 2 s later.
    for (auto& obj : _DisplayObjects) _SetColor(obj.Get(), CLEAR);
    // The current scroll is in the count, so the pickup that fills the last gap completes the set:
    // with eight pieces, seven earlier ones and this one give 8 == 8.
    _IsComplete = count == total;
    StartRoutine(_Main());
}

void CollectScrollBehaviour::Update() {
    if (_ColorTimer.IsColor) {
        // The colour is applied even on the call that clears IsColor; otherwise the fade would
        // stop just short of its end colour.
        const Color c = _ColorTimer.Update();
        for (auto& obj : _DisplayObjects) _SetColor(obj.Get(), c);
    }
    if (_CurrentColorTimer.IsColor) {
        const Color c = _CurrentColorTimer.Update();
        _SetColor(_CurrentObj.Get(), c);
    }
}

// Counting the waits alone, the mask comes in at 1 s, the board at 2 s, and the blinks start at 3,
// 3.5 and 4 s. An incomplete set begins to fade out at 6 s, the mask follows at 7 s, and the
// object is destroyed at 8 s. A complete set adds the fanfare and the skill part.
Engine::Routine CollectScrollBehaviour::_Main() {
    co_await Engine::Wait(1);

    // Darkens the stage under the board (GUI layer, behind the board).
    Engine::Ref<Engine::SceneObject> mask = Engine::ModelTemplate::Instantiate("eff/black_mask");
    if (auto* m = mask.Get()) {
        m->SetLayerRecursive(Core::XLayer::GUI);
        m->transform().SetPosition({0, 0, 1.5f});
        // Made transparent at once, so that the mask does not show at its own alpha before the
        // timer's fade to 0.75 begins.
        _SetColor(m, Color{0, 0, 0, 0});
        if (GameVar::Timer)
            GameVar::Timer->Add(std::make_shared<Anim::AlphaAnimation>(0.0f, 0.75f, m, Anim::Transition::Linear, 0.5f, 0.0f));
    }
    co_await Engine::Wait(1);

    _ColorTimer.Set(1, CLEAR, SHOWN);
    co_await Engine::Wait(1);
    // The new scroll blinks in twice quickly and the third time stays.
    for (float time : {0.5f, 0.5f, 1.0f}) {
        PlayEff("cursor11");
        if (_CurrentObj) _CurrentColorTimer.Set(time, CLEAR, SHOWN);
        // The last blink waits 2 s: one for its fade and one more with the scroll fully visible.
        co_await Engine::Wait(time == 1.0f ? 2.0f : time);
    }

    if (_IsComplete) {
        PlayEff("fanfare_e_1b");
        if (auto& gui = GameVar::GUICon) {
            Lib::GameObjectUtils::FitScreenGUIGrid(gui->AddSprite("lv_up_mask", "lv_up_mask", {0, 0}, 100, false));
            co_await Engine::Wait(1);
            // The registry and the key are checked again because either may have gone during the
            // wait.
            if (auto& g = GameVar::GUICon; g && g->ContainsKey("lv_up_mask")) g->Remove("lv_up_mask");
        }
    }

    _ColorTimer.Set(1, SHOWN, CLEAR);
    if (_CurrentObj) _CurrentColorTimer.Set(1, SHOWN, CLEAR);
    co_await Engine::Wait(1);
    if (auto* m = mask.Get(); m && GameVar::Timer)
        GameVar::Timer->Add(std::make_shared<Anim::AlphaAnimation>(0.75f, 0.0f, m, Anim::Transition::Linear, 0.5f, 0.0f));
    co_await Engine::Wait(1);
    if (mask) Engine::SceneObject::Destroy(mask.Get());
    // Destroying the object is enough to end the screen, since OnDestroy restores the stage and
    // starts the music.
    if (!_IsComplete) {
        Engine::SceneObject::Destroy(&Object());
        co_return;
    }

    // The full set: the third special skill of the player's fighter.
    auto* stage = StageScene();
    if (stage) stage->RefreshSkillButton(std::nullopt, std::nullopt);
    auto& player = GameVar::Player;
    // A missing player or status leaves the key empty, which matches no row and so ends in the
    // branch that grants nothing.
    const std::string chrKey = player && player->Status ? player->Status->Key : std::string();
    const auto skill = SkillFor(chrKey);
    if (!skill || !player) {
        // Nothing to grant: the screen ends and the stage goes on.
        Engine::Log::Error("CollectScrollBehaviour player.key " + chrKey + " unknown!");
        Engine::SceneObject::Destroy(&Object());
        co_return;
    }
    co_await Engine::Wait(0.5f);

    PlayEff("tm2_swing005");
    Engine::Ref<Engine::SceneObject> scroll = Engine::ModelTemplate::Instantiate("model/item/scroll_red");
    if (auto* s = scroll.Get()) {
        if (GameVar::Root) s->transform().SetParent(&GameVar::Root->transform(), false);
        // The scroll takes the player's x, a fixed height and a z offset of 0.05, all as local
        // coordinates.
        const Vector3 at = player->localPosition;
        s->transform().SetLocalPosition({at.x, -0.104f, at.z + 0.05f});
    }
    co_await TutorialBase::_RiseItem(scroll);
    if (scroll) Engine::SceneObject::Destroy(scroll.Get());

    if (!GameVar::Player || !GameVar::Player->Status) co_return;
    // Stored before the show starts: the timer callback reads the key back from the status, and
    // the show calls InitSkillAndAction on the player midway.
    GameVar::Player->Status->Skill.Special3 = *skill;
    _Game = stage;
    // Both callbacks hold a Ref instead of this, so they do nothing if the screen is destroyed
    // before they run.
    Engine::Ref<CollectScrollBehaviour> self(this);
    if (GameVar::Timer)
        GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
            [self](const Core::FuncArgs&) {
                auto* me = self.Get();
                auto& p = GameVar::Player;
                if (!me || !p || !p->Status) return;
                // Index 2 is the third special slot, which puts the button glow at 0.12 * 2 + 0.07
                // = 0.31 of the screen width.
                Animations::AnimLib::ShowGetSkill(
                    me, me->_Game.Get(), p->Status->Skill.Special3.value_or(""),
                    [self](const Core::FuncArgs& a) {
                        if (auto* m = self.Get()) m->_OnCompleteSkillGet(a);
                    },
                    2);
            },
            0.0f));
}

// Reached only through the show's on_complete; the closing has waits of its own, so it runs as a
// new routine.
void CollectScrollBehaviour::_OnCompleteSkillGet(const Core::FuncArgs&) { StartRoutine(_Close()); }

Engine::Routine CollectScrollBehaviour::_Close() {
    if (GameVar::Camera) {
        GameVar::Camera->SetSpeedMax(10);
        if (auto& player = GameVar::Player) GameVar::Camera->SetTarget(player->GetGameObject().Get());
    }
    co_await Engine::Wait(1);
    if (auto& player = GameVar::Player) {
        const Vector3 at = player->localPosition;
        // Enabled with the rest when the screen closes.
        TutorialBase::_AddDummy("c000", {at.x - 0.1f, 0.2f, at.y});
    }
    co_await Engine::Wait(1);
    Engine::SceneObject::Destroy(&Object());
}

void CollectScrollBehaviour::OnDestroy() {
    // When Init rejects its arguments, Start has frozen nothing, so there is nothing to give back
    // and no music to start.
    if (!_Started) return;
    GameVar::CanOperator = true;
    GameVar::SetChrEnabled(true);
    GameBehaviourScript::SetStatusVisible(true);
    if (_Board) Engine::SceneObject::Destroy(_Board.Get());
    _Board = nullptr;
    _DisplayObjects.clear();
    _CurrentObj = nullptr;
    // Last: a music key the pack lacks fails here, after the stage is handed back. A stage
    // without music of its own passes none.
    if (!_BGMKey.empty()) Sound::SoundController::BGMPlay(_BGMKey, 0, 1, 1);
}
