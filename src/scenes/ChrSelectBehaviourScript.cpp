/*
 * Builds and runs the fighter selection screen. Start disables the component and leaves loading to
 * a loader object, which calls Init to build the screen and then OnLoaded to enable updates. Taps
 * arrive through _Input as GUI keys at _Input_HitGUI: a fighter key selects, the apply button asks
 * for confirmation, and confirming leads to _GameStart, while back leads to the title. _AddChr
 * fills maps keyed by chr_ plus the id, and a locked fighter is dropped from _Chrs, which is how
 * selection tells who can be chosen.
 */
#include "scenes/ChrSelectBehaviourScript.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/PosAnimation.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIInputController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "gamedata/records/ChrStatus.h"

namespace {

using Core::DataManager;
using Core::GameVar;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

const Engine::Color WHITE{1, 1, 1, 1};

float Pitch() { return Engine::Random::Range(0.9f, 1.1f); }

// fn runs later, from whichever component updates GameVar::Timer, so its captures must still hold
// then.
void After(float seconds, std::function<void()> fn) {
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [fn = std::move(fn)](const Core::FuncArgs&) { fn(); }, seconds));
}

// Measures the first renderer alone; with none, or no object, the size is zero and a button placed
// by it is centred on its corner.
Engine::Vector3 RendererSize(Engine::SceneObject* obj) {
    if (!obj) return {};
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    return renderers.empty() ? Engine::Vector3{} : renderers.front()->WorldBounds().Size();
}

using Engine::Text::Split;

// The fighters freed only by an achievement or the remote flag, with their achievement ids.
struct Lock {
    int index;
    const char* achievement;
};
// Places 4 and 5 in Roster, so a change to the roster's order needs one here too. Fighters not
// listed here are free from the start.
const Lock LOCKS[] = {{4, "unlock_chr_sisyo"}, {5, "unlock_chr_c027p"}};

}  // namespace

// The order counts: the index sets a fighter's place, its start in the idle clip, its action clip
// and its lock.
const std::vector<std::string>& ChrSelectBehaviourScript::Roster() {
    static const std::vector<std::string> roster{"c001", "c002", "c003", "c012", "sisyo", "c027p"};
    return roster;
}

// Each step moves 0.085 along x and 0.01 along z: fighter 0 stands at x 0.215, z 1, fighter 5 at x
// -0.21, z 0.95.
Engine::Vector3 ChrSelectBehaviourScript::StandPos(int i) {
    const float f = static_cast<float>(i);
    return {0.215f - 0.085f * f, -0.1f, 1.0f - 0.01f * f};
}

ChrSelectBehaviourScript::ChrSelectBehaviourScript() = default;
ChrSelectBehaviourScript::~ChrSelectBehaviourScript() = default;

void ChrSelectBehaviourScript::Start() {
    // Off until OnLoaded, so Update does not run on a half-built screen or drive the timer
    // alongside the loader.
    SetEnabled(false);
    // GameVar and sound come before the loader, whose Init looks for the cameras, the GUI and the
    // sound object at once.
    GameVar::Init(10, this);
    Sound::SoundController::Init();
    auto* loader = Engine::SceneObject::Create("loader");
    loader->AddComponent<ChangeSceneBehaviourScript>()->Init(this, "data/sys/chr_select", true, std::nullopt);
}

void ChrSelectBehaviourScript::Init() {
    GameVar::Camera->SetZoomReset(Core::CameraManager::DEFAULT_ZOOM);
    _Input = std::make_unique<Core::GUIInputController>();
    _Input->HitGUI += [this](const std::string& key) { _Input_HitGUI(key); };
    GameVar::CanOperator = true;
    auto& gui = *GameVar::GUICon;
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());

    if (!Engine::ModelTemplate::Instantiate("model/event/chr_select_back"))
        Engine::Log::Error("ChrSelectBehaviourScript: no model [model/event/chr_select_back]");

    const Engine::Vector3 title_pos = GUIController::ScreenToGUI({0.35f * w, 0.9f * h, 0});
    gui.AddText("title", DataManager::GetMsg("chr_select:title"), SpriteText::ALIGN_LEFT, {title_pos.x, title_pos.y},
                2, 1, WHITE, false, "font1");

    // For a flag of sisyo:c027p both ids are freed; an empty flag frees nobody.
    const std::string flag = Core::Notification::NotificationManager::GetVar("unlock_chr");
    const std::vector<std::string> freed = flag.empty() ? std::vector<std::string>{} : Split(flag, ':');
    for (int i = 0; i < static_cast<int>(Roster().size()); ++i) _AddChr(i, freed);

    auto* apply = gui.AddSprite("apply_bt", "apply_bt", {0, 0}, 1, true);
    apply->SetVisible(false);
    if (auto* obj = apply->GameObject.Get()) {
        const Engine::Vector3 corner = GUIController::ScreenToGUI({w - 10, 10, 0});
        const Engine::Vector3 size = RendererSize(obj);
        obj->transform().SetPosition(
            {corner.x + size.x / 2, corner.y + size.y / 2, Core::XDepth::GetGuiZPos(1)});
    }
    apply->Refresh();

    auto* back = gui.AddSprite("back_bt", "back_bt", {0, 0}, 1, true);
    if (auto* obj = back->GameObject.Get()) {
        const Engine::Vector3 corner = GUIController::ScreenToGUI({-1, h + 1, 0});
        const Engine::Vector3 size = RendererSize(obj);
        obj->transform().SetPosition(
            {corner.x - size.x / 2, corner.y - size.y / 2, Core::XDepth::GetGuiZPos(1)});
    }
    back->Refresh();

    // The name stands level with the apply button; _Select slides it back to this place.
    const float apply_y = apply->GameObject.Get() ? apply->GameObject.Get()->transform().Position().y : 0.0f;
    _ChrNameTextPos = {0, apply_y, 0};
    gui.AddText("sel_chr_name", 10, SpriteText::ALIGN_CENTER, {_ChrNameTextPos.x, _ChrNameTextPos.y}, 2, 1, WHITE,
                false, "font1");

    Sound::SoundController::BGMPlay("chr_select", 1.0f, 0, 1);
}

Engine::Rect ChrSelectBehaviourScript::_GuiRectOf(Engine::SceneObject& model) {
    std::vector<Engine::MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers);
    auto* main = GameVar::Camera ? GameVar::Camera->MainCam.Get() : nullptr;
    auto* guicam = GameVar::Camera ? GameVar::Camera->GUICam.Get() : nullptr;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (auto* r : renderers) {
        const Engine::Bounds b = r->WorldBounds();
        for (Engine::Vector3 corner : {b.Min(), b.Max()}) {
            // Fighters are drawn by the main camera but tapped in GUI space, so each corner goes
            // through the screen from one camera to the other. Without both cameras the world
            // position is used as it is.
            const Engine::Vector3 g =
                main && guicam ? guicam->ScreenToWorldPoint(main->WorldToScreenPoint(corner)) : corner;
            // The first corner sets the limits outright; comparing with the starting zeros would
            // stretch the rectangle to the origin. No renderers leave an empty rectangle.
            x0 = any ? std::min(x0, g.x) : g.x;
            x1 = any ? std::max(x1, g.x) : g.x;
            y0 = any ? std::min(y0, g.y) : g.y;
            y1 = any ? std::max(y1, g.y) : g.y;
            any = true;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ChrSelectBehaviourScript::_AddChr(int i, const std::vector<std::string>& freed) {
    const std::string& id = Roster()[static_cast<size_t>(i)];
    const std::string key = "chr_" + id;
    auto status = DataManager::GetChrStatus(id, false);
    // Without a model or motion path the fighter cannot be built, so this throws, while a missing
    // backdrop or shadow is tolerated.
    if (!status || !status->ModelPath || !status->MotPath)
        throw Core::GameException("ChrSelectBehaviourScript: no fighter record [" + id + "]");
    Engine::Vector3 p = StandPos(i);

    auto* chr = Engine::ModelTemplate::Instantiate("model/chr/" + *status->ModelPath);
    if (!chr) throw Core::GameException("ChrSelectBehaviourScript: no model [model/chr/" + *status->ModelPath + "]");
    chr->transform().SetPosition(p);
    chr->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    {
        // The silhouette and the dimming are tints through "_BlendColor".
        std::vector<Engine::MeshRenderer*> parts;
        chr->GetComponentsInChildren(parts);
        for (auto* r : parts) r->GetMaterial().SetShader("Transparent/ConstantColor");
    }
    auto* anim = chr->GetComponent<Engine::Animation>();
    if (!anim) anim = chr->AddComponent<Engine::Animation>();
    anim->AddClip("mot/" + *status->MotPath + "/idle", "idle");
    // The clip number is the index plus 6: c001 gets atk6 and c027p atk11.
    anim->AddClip("mot/" + *status->MotPath + "/sude/atk" + std::to_string(i + 6), "action");
    // Each fighter starts i sixths into its idle clip, c012 halfway, so that they do not move in
    // step.
    if (anim->Play("idle"))
        if (auto* idle = anim->GetState("idle"))
            idle->SetTime(idle->Length() * static_cast<float>(i) / static_cast<float>(Roster().size()));
    _Chrs[key] = chr;
    _AllChrs[key] = chr;
    _ChrInitPos[key] = p;
    // The drawn fighter (before its shadow joins it) is what a tap must find.
    const Engine::Rect drawn = _GuiRectOf(*chr);

    if (auto* shadow = Engine::ModelTemplate::Instantiate("model/chr/shadow")) {
        shadow->transform().SetPosition(p);
        shadow->transform().SetParent(&chr->transform(), true);
    }

    // The hit area: an invisible grid over the whole drawn fighter, in GUI space.
    auto* grid = Engine::ModelTemplate::Instantiate("gui/grid");
    if (!grid) throw Core::GameException("ChrSelectBehaviourScript: no model [gui/grid]");
    grid->transform().SetPosition({drawn.x + drawn.width * 0.5f, drawn.y + drawn.height * 0.5f, p.z});
    grid->transform().SetLocalScale({drawn.width / GRID_SIDE, drawn.height / GRID_SIDE, 1});
    std::vector<Engine::MeshRenderer*> renderers;
    grid->GetComponentsInChildren(renderers);
    for (auto* r : renderers) {
        auto& m = r->GetMaterial();
        m.SetMainTexture(nullptr);
        m.SetShader("Transparent/Constant");
        // Alpha 0 makes the grid unseen while it still takes taps.
        m.SetColor({1, 0, 0, 0});
    }
    // Registered under the fighter's key, so a tap arrives in _Input_HitGUI as chr_ plus the id.
    auto* sprite = GameVar::GUICon->AddSprite(key, grid, 1, true);

    for (const auto& lock : LOCKS) {
        if (lock.index != i) continue;
        // No achievement manager counts as not achieved; then only the flag can free the fighter.
        const bool achieved = DataManager::Achievements && DataManager::Achievements->IsUnLock(lock.achievement);
        const bool flagged = std::find(freed.begin(), freed.end(), id) != freed.end();
        if (achieved || flagged) continue;
        // The hit area is off, and the erase below is a second bar, as _Input_HitGUI ignores keys
        // not in _Chrs.
        sprite->SetEnabled(false);
        const Engine::Vector3 raised{p.x, p.y + 0.03f, p.z};
        chr->transform().SetPosition(raised);
        _ChrInitPos[key] = raised;
        _SetColor(chr, {0, 0, 0, 1});
        if (auto* ico = Engine::ModelTemplate::Instantiate("model/event/lock_ico")) {
            ico->transform().SetPosition(p + Engine::Vector3{0, 0.02f, 1});
            const Engine::Vector3 s = ico->transform().LocalScale();
            ico->transform().SetLocalScale({s.x * 1.5f, s.y * 1.5f, s.z * 1.5f});
            _LockIcons.emplace_back(ico);
        }
        _Chrs.erase(key);
    }
}

// From here Update runs and drives the timer, which the loader did until now.
void ChrSelectBehaviourScript::OnLoaded() { SetEnabled(true); }

void ChrSelectBehaviourScript::Update() {
    if (GameVar::Timer) GameVar::Timer->Update();
    if (_Input) _Input->Update();
    if (GameVar::Camera) GameVar::Camera->Update();
}

void ChrSelectBehaviourScript::OnApplicationPause(bool paused) { Sound::SoundController::Mute(paused); }

void ChrSelectBehaviourScript::OnDestroy() {
    // Input goes first, since its handler uses GameVar::GUICon and must not be called after
    // GameVar is disposed.
    if (_Input) {
        _Input->HitGUI.Clear();
        _Input->Dispose();
        _Input.reset();
    }
    GameVar::Dispose();
    _Chrs.clear();
    _AllChrs.clear();
    _LockIcons.clear();
    _ChrInitPos.clear();
}

void ChrSelectBehaviourScript::_SetColor(Engine::SceneObject* model, Engine::Color color) {
    if (!model) return;
    std::vector<Engine::MeshRenderer*> renderers;
    model->GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->GetMaterial().SetColor("_BlendColor", color);
}

void ChrSelectBehaviourScript::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    auto& gui = *GameVar::GUICon;
    if (key.rfind("chr_", 0) == 0 && key.size() > 4) {
        const std::string id = key.substr(4);
        if (!_Chrs.count(key)) return;  // locked or unknown
        _Select(id);
        Sound::SoundController::EffPlay("apply", 0, 0, 0, Pitch());
    } else if (key == "back_bt") {
        // Set at once, so that no further operation starts in the 1.5 s before the switch.
        GameVar::CanOperator = false;
        _Mask();
        Sound::SoundController::BGMStop(0, 1.0f);
        After(1.5f, [] { ChangeSceneBehaviourScript::LoadLevel("title", nullptr); });
        Sound::SoundController::EffPlay("apply", 0, 0, 0, Pitch());
    } else if (key == "apply_bt") {
        if (!_SelectChrID) return;
        auto status = DataManager::GetChrStatus(*_SelectChrID, false);
        std::string msg = DataManager::GetMsg("chrsel:apply");
        const std::string name = status && status->Name ? *status->Name : *_SelectChrID;
        // Puts the name in for the first {0}, three characters long; a text without it is shown
        // unchanged.
        if (auto p = msg.find("{0}"); p != std::string::npos) msg.replace(p, 3, name);
        gui.MsgBox("apply", msg, GUIController::OK | GUIController::Cancel, 1);
        Sound::SoundController::EffPlay("apply", 0, 0, 0, Pitch());
    } else if (key == "apply_ok") {
        gui.HideMsgBox(false);
        _GameStart();
        Sound::SoundController::EffPlay("fanfare_e_1b", 0, 0, 0, Pitch());
    } else if (key == "apply_cancel") {
        gui.HideMsgBox(false);
        Sound::SoundController::EffPlay("apply", 0, 0, 0, Pitch());
    }
}

void ChrSelectBehaviourScript::_Select(const std::string& id) {
    const std::string key = "chr_" + id;
    _SelectChrID = id;
    auto& gui = *GameVar::GUICon;
    gui.Get("apply_bt")->SetVisible(true);
    auto status = DataManager::GetChrStatus(id, false);
    if (auto* name = gui.Get<GUISpriteText>("sel_chr_name")) {
        name->SetText(status && status->Name ? *status->Name : id);
        if (auto* obj = name->gameObject()) {
            // Starts 0.2 off its place, and the animation moves it by -0.2, so it ends at
            // _ChrNameTextPos.
            obj->transform().SetLocalPosition(_ChrNameTextPos + Engine::Vector3{0.2f, 0, 0});
            GameVar::Timer->Add(std::make_shared<Core::TimerActions::Anim::PosAnimation>(
                obj, Engine::Vector3{-0.2f, 0, 0}, Core::TimerActions::Anim::Transition::EaseInCubic, 0.2f, 0.0f));
        }
    }
    // Every selectable fighter is put back first, which undoes the pose, place and mirroring of
    // the last choice.
    for (auto& [k, ref] : _Chrs) {
        auto* chr = ref.Get();
        if (!chr) continue;
        if (auto* anim = chr->GetComponent<Engine::Animation>()) anim->Play("idle");
        chr->transform().SetPosition(_ChrInitPos[k]);
        chr->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        _SetColor(chr, DEFAULT_COLOR);
    }
    // The caller has checked that key is in _Chrs; an unknown one would add an empty entry here.
    auto* chr = _Chrs[key].Get();
    if (!chr) return;
    if (auto* anim = chr->GetComponent<Engine::Animation>()) anim->Play("action");
    const Engine::Vector3 p = _ChrInitPos[key];
    // Brings the chosen fighter nearer the middle: c001 goes from x 0.215, y -0.1, z 1 to 0.1505,
    // -0.13, 1.1.
    const Engine::Vector3 to{0.7f * p.x, p.y - 0.03f, p.z + 0.1f};
    chr->transform().SetPosition(to);
    // A negative x scale mirrors fighters at negative x, which is index 3 and up: c012 ends at x
    // -0.028.
    const float sx = to.x < 0 ? -0.85f : 0.85f;
    chr->transform().SetLocalScale({sx, 0.85f, 0.85f});
    // Alpha 0 takes the tint off, so the choice shows in its own colours.
    _SetColor(chr, {0, 0, 0, 0});
}

void ChrSelectBehaviourScript::_Mask() {
    auto* mask = GameVar::GUICon->AddSprite("mask", "mask_in", {0, 0}, 100, false);
    Lib::GameObjectUtils::FitScreenGUIGrid(mask);
}

void ChrSelectBehaviourScript::_GameStart() {
    GameVar::CanOperator = false;
    Sound::SoundController::BGMStop(0, 1.0f);
    // The screen may be destroyed before the timer fires; the Ref then gives null, where a bare
    // this would dangle.
    Engine::Ref<Engine::Component> self(this);
    const std::string id = *_SelectChrID;
    After(0.3f, [self, id] {
        auto* t = static_cast<ChrSelectBehaviourScript*>(self.Get());
        if (!t) return;
        t->_Mask();
        After(1.5f, [id] {
            auto list = std::make_shared<ChangeSceneBehaviourScript::StepList>();
            // Commands go in before the preload lines, as the loader runs steps in order: the
            // player is loaded and the variables set before the stage's resources. The loader does
            // not read the none after #InitVars.
            list->push_back("#LoadPlayer:" + id);
            list->push_back("#InitVars:none");
            ChangeSceneBehaviourScript::AddPreloadData("data/preload/" + std::string(FIRST_STAGE), *list);
            DataManager::GotoStage(FIRST_STAGE, list);
        });
    });
}
