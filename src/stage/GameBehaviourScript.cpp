/*
 * Runs the playable stage scene, from loading to the return to the map. Start hands over to a
 * loader, Init builds the player, stage, buttons and menus, and OnLoaded switches on the frame
 * updates. Taps arrive from the player controller as string keys in _PlayerCon_HitGUI, which
 * starts skills, the pause menu, the revival and the two leaving coroutines. State shared with the
 * rest of the game lives in GameVar and DataManager. Creating, entering, updating and saving a
 * stage go through static callables that can be replaced.
 */
#include "stage/GameBehaviourScript.h"

#include <vector>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/labels/Label.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
#include "framework/debug/DLog.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/HelpBehaviourScript.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/ClearStageBehaviour.h"
#include "stage/ComboEffect.h"
#include "stage/Effect.h"
#include "stage/PlayerController.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageController.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"
#include "gamedata/records/SkillData.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

decltype(GameBehaviourScript::_NewStage) GameBehaviourScript::_NewStage;
decltype(GameBehaviourScript::_UpdateStage) GameBehaviourScript::_UpdateStage;
decltype(GameBehaviourScript::_EnterStage) GameBehaviourScript::_EnterStage;
decltype(GameBehaviourScript::_StageVars) GameBehaviourScript::_StageVars;
decltype(GameBehaviourScript::_SaveGame) GameBehaviourScript::_SaveGame;

namespace {

const char* const PAUSE_MENU[] = {"exit_bt", "resume_bt", "help_bt", "pause_mask"};

float ScreenW() { return static_cast<float>(Engine::Screen::Width()); }
float ScreenH() { return static_cast<float>(Engine::Screen::Height()); }

Vector3 ToGUI(float x, float y) { return GUIController::ScreenToGUI({x, y, 0}); }
Vector2 GuiPoint(float x, float y) {
    const Vector3 p = ToGUI(x, y);
    return {p.x, p.y};
}

void PlayEff(const char* id, float pitch = 1) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, pitch); }

GUIController* Gui() { return GameVar::GUICon.get(); }

// Takes null and returns null, so callers can pass a reference that may be empty and need to test
// only the result.
Engine::MeshRenderer* FirstRenderer(Engine::SceneObject* obj) {
    return obj ? obj->GetComponentInChildren<Engine::MeshRenderer>() : nullptr;
}

// Measures the joint world x range of the renderers that have a mesh: ranges from -1 to 2 and from
// 1 to 4 give 5. The first range replaces the initial zeros, which would otherwise stretch the
// result to the origin.
float BoundsWidth(Engine::SceneObject* obj) {
    if (!obj) return 0;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    bool any = false;
    float lo = 0, hi = 0;
    for (auto* r : renderers) {
        if (!r->GetMesh()) continue;
        const auto b = r->WorldBounds();
        const float l = b.center.x - b.extents.x, h = b.center.x + b.extents.x;
        if (!any || l < lo) lo = l;
        if (!any || h > hi) hi = h;
        any = true;
    }
    return any ? hi - lo : 0;
}

void RemoveIfPresent(const std::string& key) {
    if (auto* gui = Gui(); gui && gui->ContainsKey(key)) gui->Remove(key);
}

// The cast gives null when GameVar::Mono is empty or holds another scene's script; callers take
// that as "no stage is running".
GameBehaviourScript* Scene() { return dynamic_cast<GameBehaviourScript*>(GameVar::Mono.Get()); }

std::optional<std::string> SpecialKey(const Chraracter::SkillStatus& s, int n) {
    switch (n) {
        case 1: return s.Special1;
        case 2: return s.Special2;
        case 3: return s.Special3;
        case 4: return s.Special4;
        case 5: return s.Special5;
        default: return std::nullopt;
    }
}

}  // namespace

// Gives all five callables their normal behaviour and drops whatever was assigned before.
void GameBehaviourScript::_ResetSeams() {
    _NewStage = [](Engine::SceneObject* root, const Core::Stage::StageStatus& status) {
        return std::make_shared<Core::Stage::StageController>(root, status);
    };
    _UpdateStage = [](Core::Stage::StageController& stage) { stage.Update(); };
    // Scripter::Exec drops the call while another function runs.
    _EnterStage = [](Core::Stage::StageController& stage) {
        if (auto* host = stage.ScriptEvent())
            if (auto* script = host->Script()) script->Exec("enter");
    };
    _StageVars = [](Core::Stage::StageController& stage) -> std::shared_ptr<VarTable> {
        auto* host = stage.ScriptEvent();
        return host ? host->Vars() : nullptr;
    };
    _SaveGame = [] { return DataManager::SaveGame(); };
}

namespace {
// The comma expression runs _ResetSeams while statics are initialized. It must stay below the
// definitions of the callables, because statics in one source file are initialized in the order
// they are written.
[[maybe_unused]] const bool g_SeamsSet = (GameBehaviourScript::_ResetSeams(), true);
}

// The installed functions keep no scene pointer. Those that need the scene ask Scene() at each
// call, so they stay valid when scenes change.
void GameBehaviourScript::InstallServices() {
    // What the script host, the shop, the results and the achievements reach in the running
    // stage; outside a stage the script's calls fail and the readers find nothing.
    auto scene = [](const char* name) {
        auto* s = Scene();
        if (!s) throw Core::GameException(std::string(name) + ": not available in this scene");
        return s;
    };
    Core::ScriptServices::_SaveGame = [scene] {
        auto* s = scene("exitStage");
        s->StartRoutine(s->SaveGameCoroutine());
    };
    Core::ScriptServices::_SetStatusVisible = [scene](bool visible) {
        scene("setStatusVisible");
        SetStatusVisible(visible);
    };
    ShopBehaviour::_SetStageEnabled = [](bool flag) {
        if (auto* s = Scene()) s->SetEnabled(flag);
    };
    DataManager::_RunningStageOnMap = []() -> std::optional<std::string> {
        auto* s = Scene();
        if (!s) return std::nullopt;
        const auto& status = s->StageStatus();
        // A stage that sets StageOnMap is reported under that key, any other under its own.
        return status.StageOnMap ? status.StageOnMap : std::optional<std::string>(status.Key);
    };
    DataManager::_ShowClearStage = [] { ClearStageBehaviour::Create(); };
    Core::AchievementManager::_StageVar = [](const std::string& name) -> std::optional<std::string> {
        if (!GameVar::Stage || !_StageVars) return std::nullopt;
        auto vars = _StageVars(*GameVar::Stage);
        if (!vars) return std::nullopt;
        return vars->Get(name);
    };
}

void GameBehaviourScript::Register() {
    Engine::SceneManager::Register(SCENE_NAME, [] {
        Engine::SceneObject::Create(OBJECT_NAME)->AddComponent<GameBehaviourScript>();
    });
}

// ---- lifecycle

GameBehaviourScript::GameBehaviourScript() = default;
GameBehaviourScript::~GameBehaviourScript() = default;

void GameBehaviourScript::Start() {
    // Stays disabled until OnLoaded, so that Update does not run on a stage that Init has not
    // built yet.
    SetEnabled(false);
    GameVar::Init(10, this);
    Sound::SoundController::Init();
    for (auto& cool : _SkillCoolTimes) cool = std::make_unique<Chraracter::Skill::CoolTime>();
    const std::string stage = DataManager::CurrentStage.value_or("");
    auto* loader = Engine::SceneObject::Create("loader");
    loader->AddComponent<ChangeSceneBehaviourScript>()->Init(this, "data/stage/" + stage, true,
                                                             DataManager::CurrentStage);
}

void GameBehaviourScript::OnLoaded() {
    // The stage script's "enter" runs in Init, just before this: a shop it opened keeps the
    // stage off until the shop closes and hands it back.
    if (auto* obj = Engine::SceneObject::Find(ShopBehaviour::SHOP_OBJECT_NAME))
        if (auto* shop = obj->GetComponent<ShopBehaviour>(); shop && shop->Enabled()) return;
    SetEnabled(true);
}

// The controller's events are cleared first, because their handlers capture this. The stage is
// moved out of GameVar before it is disposed, so anything its Dispose calls finds GameVar::Stage
// empty. GameVar::Dispose comes last, since the steps before it still use GameVar.
void GameBehaviourScript::OnDestroy() {
    if (_PlayerCon) {
        _PlayerCon->HitGUI.Clear();
        _PlayerCon->SideDrag.Clear();
        _PlayerCon->Dispose();
        _PlayerCon.reset();
    }
    if (auto stage = std::move(GameVar::Stage)) stage->Dispose();
    GameVar::ComboEff.reset();
    _SideDragSprite = nullptr;
    _SideDragRenderer.Reset();
    for (auto& cool : _SkillCoolTimes) {
        if (cool) cool->Dispose();
        cool.reset();
    }
    GameVar::Dispose();
}

// Sound is muted and restored with the application, but the game is only ever paused here: after
// coming back, the player resumes from the pause menu. A hidden or disabled pause button means
// that no pause is started.
void GameBehaviourScript::OnApplicationPause(bool paused) {
    Sound::SoundController::Mute(paused);
    if (!paused) return;
    auto* gui = Gui();
    auto pause = gui ? gui->Find("pause_bt") : nullptr;
    if (pause && pause->IsVisible && pause->IsEnabled) _PauseGame(true);
}

void GameBehaviourScript::OnGUI() {
    if (!DDebug::DLog::Msg) return;
    Engine::Label::Draw(Engine::Rect{10, 10, ScreenW(), ScreenH()}, *DDebug::DLog::Msg, Engine::LabelStyle{});
}

// ---- building the stage

void GameBehaviourScript::Init() {
    // The order of the steps counts. The player must be in GameVar before the skill buttons are
    // built, since RefreshSkillButton returns without one, and the stage must be set before its
    // "enter" call. That call runs before the combo counter, the pause menu and the drag strip
    // exist.
    const float w = ScreenW(), h = ScreenH();
    const std::string key = DataManager::CurrentStage.value_or("");
    _StageStatus = DataManager::GetStageStatus(key);
    auto& status = DataManager::PlayerStatus;
    if (!status) throw Core::GameException("stage " + key + ": no player status");

    auto player = Chraracter::Chr::Create<Chraracter::Player>(&GameVar::Root->transform(), "player", status,
                                                               _StageStatus.StartPos);
    GameVar::Player = player;
    GameVar::AddChr(player);

    auto& carry = DataManager::Stage2StageData;
    // With carried data, HP and MP go on from the last stage and the backups keep their earlier
    // values. Otherwise a new run begins: the skills are copied so that _ExitCoroutine can restore
    // them, and the revival balls are counted in a temporary that SaveGameCoroutine writes back.
    if (carry && carry->IsEnabled) {
        status->HP = carry->PlayerHP;
        status->MP = carry->PlayerMP;
    } else {
        GameVar::PlayerStatusSkillTmp = std::make_shared<Chraracter::SkillStatus>(status->Skill);
        GameVar::RevivalBallTmp = DataManager::PlayerData ? DataManager::PlayerData->RevivalBall.Get() : 0;
    }
    // HP and MP may have changed since the player was created, so the display is brought up to
    // date here.
    player->RefreshStatusDisplay();

    _PlayerCon = std::make_unique<Core::PlayerController>();
    _PlayerCon->HitGUI += [this](const std::string& k) { _PlayerCon_HitGUI(k); };
    _PlayerCon->SideDrag += [this](float rate) { _PlayerCon_SideDrag(rate); };

    RefreshSkillButton(std::nullopt, std::nullopt);

    auto& gui = *GameVar::GUICon;
    gui.AddSprite("pause_bt", "pause_bt", GuiPoint(0.94f * w, h - 0.09f * h), 1, true);

    GameVar::Stage = _NewStage ? _NewStage(GameVar::Root.Get(), _StageStatus) : nullptr;
    // An empty callable or a null result still leaves a plain StageController here, because the
    // next line dereferences GameVar::Stage.
    if (!GameVar::Stage) GameVar::Stage = std::make_shared<Core::Stage::StageController>();
    if (_EnterStage) _EnterStage(*GameVar::Stage);

    if (GameVar::Camera) GameVar::Camera->InitPos(-player->GetGameObject()->transform().LocalPosition());

    Lib::GameObjectUtils::FitScreenGUIGrid(gui.AddSprite("loadend_mask", "mask_out", {0, 0}, 100, false));
    // The timer action holds the GUI weakly, so it does not keep the GUI alive and does nothing if
    // the GUI is gone when the second is over.
    std::weak_ptr<GUIController> weakGui = GameVar::GUICon;
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [weakGui](const Core::FuncArgs&) {
            if (auto g = weakGui.lock(); g && g->ContainsKey("loadend_mask")) g->Remove("loadend_mask");
        },
        1.0f));

    auto* count = gui.AddText("throw_item_count", 3, -1, GuiPoint(0.895f * w, 0.05f * h), 2, 1, Color::White(), false,
                              "font1");
    if (auto* obj = count->gameObject()) {
        const Vector3 p = obj->transform().Position();
        // The x position comes from the right screen edge and the measured width of the finished
        // object, so it can be set only after the text exists. y and z stay as they were.
        obj->transform().SetPosition({ToGUI(w, h + 1).x + BoundsWidth(obj), p.y, p.z});
    }
    _ThrowCountText.clear();
    if (status->Skill.Special5) _SetThrowCountText("x" + std::to_string(GameVar::ThrowItemCount));

    GameVar::ComboEff = ComboEffect::Create();

    auto* ui = Engine::ModelTemplate::Instantiate("gui/pause-ui");
    if (!ui) throw Core::GameException("gui/pause-ui: resource not found");
    // The buttons are children of one model but are registered as separate sprites, so each
    // answers to its own key. A missing child stops the loading here.
    for (const char* name : {"exit_bt", "resume_bt", "help_bt"}) {
        auto* child = Lib::GameObjectUtils::FindChild(*ui, name);
        if (!child) throw Core::GameException(std::string("gui/pause-ui: ") + name + " missing");
        Lib::GameObjectUtils::AddBtAnim(child);
        gui.AddSprite(name, child, 101, true);
    }
    auto* mask = Lib::GameObjectUtils::FindChild(*ui, "mask");
    if (!mask) throw Core::GameException("gui/pause-ui: mask missing");
    gui.AddSprite("pause_mask", mask, 100, false);
    _SetPauseMenuVisible(false);

    gui.AddText("get_gold_txt", 6, -1, GuiPoint(0.09f * w, 0.77f * h), 2, 1, Color::White(), false, "font1");
    gui.AddSprite("get_gold_ico", "coin", GuiPoint(0.04f * w, 0.77f * h), 2, false);
    _SetVisible("get_gold_txt", false);
    _SetVisible("get_gold_ico", false);

    _SideDragSprite = gui.AddSprite("side_drag", "side_drag", {0, 0}, 2, false);
    // The strip is the holder's first child. Its size and place are set on the strip and the
    // mirroring later on the holder, so an x scale of -1 there carries the strip to the opposite
    // side.
    auto* holder = _SideDragSprite->GameObject.Get();
    Engine::SceneObject* strip = holder && holder->transform().ChildCount() > 0
                                     ? &holder->transform().GetChild(0)->Object()
                                     : nullptr;
    if (!strip) throw Core::GameException("gui/side_drag: the strip child is missing");
    _SideDragRenderer = strip;
    if (auto* r = FirstRenderer(strip)) r->SetEnabled(false);
    // The strip is an eighth of the screen wide and sits at a sixteenth: on 800 pixels it is 100
    // wide, placed at 50.
    Lib::GameObjectUtils::FitScreenGUIGrid(*strip, static_cast<float>(Engine::Screen::Width() / 8), h);
    const Vector3 at = ToGUI(0.0625f * w, 0.5f * h);
    strip->transform().SetLocalPosition({at.x, at.y, 0});
}

// ---- frame

void GameBehaviourScript::Update() {
    // The cool-downs and the player controller come before the IsPlaying test, so taps on the
    // pause menu still arrive while the fighters, the camera and the stage stand still.
    const float dt = Engine::Time::DeltaTime();
    for (auto& cool : _SkillCoolTimes) {
        // A disabled button is the sign of a running cool-down; an enabled one needs no work.
        if (!cool || !cool->IsEnable || !cool->Sprite1 || cool->Sprite1->IsEnabled) continue;
        cool->Timer += dt;
        // Timer 1 of TimeMax 4 sets the mask's cutoff to 0.25. A TimeMax of 0 counts as full, so
        // the button is ready at the next Update.
        float rate = cool->TimeMax > 0 ? cool->Timer / cool->TimeMax : 1;
        if (rate >= 1) {
            cool->Sprite1->SetEnabled(true);
            if (cool->Sprite2) cool->Sprite2->SetEnabled(false);
            rate = 1;
        }
        if (cool->Sprite2)
            if (auto* r = FirstRenderer(cool->Sprite2->GameObject.Get())) r->GetMaterial().SetFloat("_Cutoff", rate);
    }

    if (_PlayerCon) _PlayerCon->Update();
    if (!GameVar::IsPlaying()) return;

    if (GameVar::Timer) GameVar::Timer->Update();

    auto& chrs = GameVar::Chrs;
    // The size is read on every pass because fighters may join or leave during an update. The
    // local copy of the pointer keeps a fighter alive through its own removal.
    for (size_t i = 0; i < chrs.size();) {
        auto chr = chrs[i];
        chr->Update();
        // A fighter that left the list during its own update: the next one is now at i.
        if (chr->IsRemoved && (i >= chrs.size() || chrs[i] != chr)) continue;
        ++i;
    }

    GameVar::ChrLimit.x -= GameVar::ScrollSpeed() * dt;
    if (GameVar::Camera) GameVar::Camera->Update();
    if (GameVar::Stage && _UpdateStage) _UpdateStage(*GameVar::Stage);

    if (IsSideDrag) {
        // The strip's alpha falls from 0.6 to 0 over SIDE_DRAG_TIME and is 0.3 at half time.
        if (auto* r = FirstRenderer(_SideDragRenderer.Get()))
            r->GetMaterial().SetColor(Color{1, 1, 1, _SideDragTimer / SIDE_DRAG_TIME * 0.6f});
        _SideDragTimer -= dt;
        if (_SideDragTimer < 0) {
            if (auto* r = FirstRenderer(_SideDragRenderer.Get())) r->SetEnabled(false);
            IsSideDrag = false;
        }
    }
}

// ---- skill buttons

void GameBehaviourScript::RefreshSkillButton(const std::optional<std::string>& anim_skill_key,
                                             const std::optional<std::string>& anim_name) {
    // Rebuilds all skill buttons from the player's current skills. It does nothing before the
    // player and the GUI exist. The two optional names make the button of one skill play an
    // animation, and both must be given.
    auto player = GameVar::Player;
    auto* gui = Gui();
    if (!player || !gui) return;
    const float w = ScreenW(), h = ScreenH();
    const Chraracter::SkillStatus skills = player->GetCurrentSkillStatus();
    // Every slot is cleared, whether or not it has a skill now; a slot that lost its skill would
    // otherwise keep its old button.
    for (int n = 1; n <= SKILL_COUNT; ++n) {
        RemoveIfPresent("sp_" + std::to_string(n));
        RemoveIfPresent("sp_" + std::to_string(n) + "_charge_mask");
    }
    for (int j = 0; j < SKILL_COUNT; ++j) {
        const int n = j + 1;
        auto& cool = _SkillCoolTimes[static_cast<size_t>(j)];
        if (!cool) cool = std::make_unique<Chraracter::Skill::CoolTime>();
        cool->Dispose();
        const auto key = SpecialKey(skills, n);
        if (!key) continue;
        const std::string bt = "sp_" + std::to_string(n);
        const Engine::Rect offset{0, -0.01f, n == 5 ? 0.05f : 0.025f, 0.05f};
        // Slots stand 0.12 of the screen width apart, starting at 0.07, so slot 3 is at 0.31. Slot
        // 5 gets its x position replaced below.
        const Vector2 at = GuiPoint((0.07f + 0.12f * static_cast<float>(j)) * w, 0.1f * h);
        auto* button = gui->AddSprite(bt, "skill_icon", at, 1, offset);
        if (auto tex = Engine::Texture::Load("tex/skill/icon/" + *key))
            if (auto* r = FirstRenderer(button->GameObject.Get())) r->GetMaterial().SetMainTexture(tex);
        // A new button starts disabled. Update enables it when Timer reaches TimeMax, which
        // RecoveryCoolTime can bring forward.
        button->SetEnabled(false);
        if (n == 5) {
            auto* obj = button->GameObject.Get();
            const Vector3 p = obj->transform().Position();
            obj->transform().SetPosition({ToGUI(w, h + 1).x + BoundsWidth(obj), p.y, p.z});
            button->Refresh();
        }
        if (anim_skill_key && *key == *anim_skill_key && anim_name) button->PlayAnim(*anim_name);
        auto* mask = gui->AddSprite(bt + "_charge_mask", "charge_mask", at, 2, offset);
        if (auto* r = FirstRenderer(mask->GameObject.Get())) r->GetMaterial().SetFloat("_Cutoff", 0);
        if (n == 5) {
            // Over its button, which stands apart in the far corner.
            auto* obj = mask->GameObject.Get();
            const Vector3 b = button->GameObject->transform().Position();
            obj->transform().SetPosition({b.x, b.y, obj->transform().Position().z});
            mask->Refresh();
        }
        // The sprites are looked up again by key because the cool-down shares ownership of them,
        // while AddSprite gave plain pointers.
        cool->Sprite1 = std::dynamic_pointer_cast<GUISprite>(gui->Find(bt));
        cool->Sprite2 = std::dynamic_pointer_cast<GUISprite>(gui->Find(bt + "_charge_mask"));
        cool->IsEnable = true;
        auto slot = player->GetSkillSlot(n);
        // Without a skill slot the time is 0, which Update treats as already over.
        cool->TimeMax = slot ? slot->CoolTime : 0;
    }
}

// Enables no button itself: a full Timer makes the next Update see a rate of at least 1 and do the
// switch, mask included.
void GameBehaviourScript::RecoveryCoolTime() {
    for (auto& cool : _SkillCoolTimes)
        if (cool) cool->Timer = cool->TimeMax;
}

// Update passes over these cool-downs from now on, until RefreshSkillButton sets IsEnable again
// for the slots that have a skill.
void GameBehaviourScript::DisableCoolTime() {
    for (auto& cool : _SkillCoolTimes)
        if (cool) cool->IsEnable = false;
}

// Works without a running stage scene too, but then reaches only the player's display, the combo
// counter and "go_next". Hiding removes the skill buttons and stops their cool-downs, and showing
// builds them anew, while the other entries only change their visibility.
void GameBehaviourScript::SetStatusVisible(bool visible) {
    auto* scene = Scene();
    auto player = GameVar::Player;
    if (player) player->VisibleStatusDisplay(visible);
    if (GameVar::ComboEff) GameVar::ComboEff->SetVisible(visible);
    if (scene)
        for (const char* key : {"pause_bt", "throw_item_count", "get_gold_txt", "get_gold_ico"})
            scene->_SetVisible(key, visible);
    RemoveIfPresent("go_next");
    if (!scene) return;
    if (visible) {
        scene->RefreshSkillButton(std::nullopt, std::nullopt);
        return;
    }
    if (auto& status = DataManager::PlayerStatus)
        for (int n = 1; n <= SKILL_COUNT; ++n) {
            if (!SpecialKey(status->Skill, n)) continue;
            RemoveIfPresent("sp_" + std::to_string(n));
            RemoveIfPresent("sp_" + std::to_string(n) + "_charge_mask");
        }
    scene->DisableCoolTime();
}

// Handles slots 1 to 4, stored at index type - 1; the throw in slot 5 depends on an item count and
// is handled with its key. The cool-down starts only after Attack has accepted, so a refused
// attack leaves the button ready.
void GameBehaviourScript::_ExecPlayerSkill(int type) {
    if (!GameVar::CanOperator || !GameVar::IsPlaying()) return;
    if (type < 1 || type > 4) return;
    auto& cool = _SkillCoolTimes[static_cast<size_t>(type - 1)];
    auto player = GameVar::Player;
    if (!cool || !cool->Sprite1 || !cool->Sprite1->IsEnabled || !player) return;
    if (!player->Attack(type)) return;
    cool->Sprite1->SetEnabled(false);
    if (cool->Sprite2) cool->Sprite2->SetEnabled(true);
    cool->Timer = 0;
}

// ---- GUI keys

void GameBehaviourScript::_SetVisible(const char* key, bool visible) {
    if (auto* gui = Gui())
        if (auto obj = gui->Find(key)) obj->SetVisible(visible);
}

void GameBehaviourScript::_SetThrowCountText(std::string text) {
    _ThrowCountText = std::move(text);
    if (auto* gui = Gui())
        if (auto* t = dynamic_cast<GUISpriteText*>(gui->Find("throw_item_count").get())) t->SetText(_ThrowCountText);
}

void GameBehaviourScript::ShowThrowItemCount() { _SetThrowCountText("x" + std::to_string(GameVar::ThrowItemCount)); }

void GameBehaviourScript::_SetPauseMenuVisible(bool visible) {
    for (const char* key : PAUSE_MENU) _SetVisible(key, visible);
}

// Dispatches on the key of the tapped object. A message box answers with its own key plus "_ok" or
// "_cancel", so "exit_bt" opens the question and "exit_bt_ok" or "exit_bt_cancel" brings the
// answer back here.
void GameBehaviourScript::_PlayerCon_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    auto* gui = Gui();
    if (key == "pause_bt") {
        _PauseGame(true);
    } else if (key == "resume_bt") {
        _PauseGame(false);
    } else if (key == "help_bt") {
        PlayEff("wood04");
        // The game stays paused while help is open, and this component is disabled as well, so its
        // Update handles no taps. _HelpHided undoes both steps.
        _SetPauseMenuVisible(false);
        SetEnabled(false);
        HelpBehaviourScript::Create("game", [this] { _HelpHided(); });
    } else if (key == "exit_bt") {
        PlayEff("wood04");
        _SetPauseMenuVisible(false);
        if (gui) gui->MsgBox("exit_bt", DataManager::GetMsg("exit_game"), GUIController::OK | GUIController::Cancel, 1);
    } else if (key == "exit_bt_ok") {
        PlayEff("wood04", 1.2f);
        Sound::SoundController::BGMStop(0, 1);
        if (gui) gui->HideMsgBox(false);
        StartRoutine(_ExitCoroutine());
    } else if (key == "exit_bt_cancel") {
        PlayEff("puu79_a");
        // Cancelling goes straight back to play and not to the pause menu, so it restores the
        // button, the time scale and the play state itself.
        _SetVisible("pause_bt", true);
        _ResumeTimeScale();
        GameVar::Play(true);
        if (gui) gui->HideMsgBox(false);
    } else if (key == "clear_stage_bt") {
        PlayEff("fanfare_e_1b");
        // The button is disabled before the routine starts, so that a second tap does not begin
        // another save.
        if (gui)
            if (auto bt = gui->Find("clear_stage_bt")) bt->SetEnabled(false);
        StartRoutine(SaveGameCoroutine());
    } else if (key == "sp_1" || key == "sp_2" || key == "sp_3" || key == "sp_4") {
        // The fourth character is the slot digit: "sp_3" gives 3.
        _ExecPlayerSkill(key[3] - '0');
    } else if (key == "sp_5") {
        auto player = GameVar::Player;
        if (!player || !GameVar::CanOperator || !GameVar::IsPlaying()) return;
        // With no items left, the player shows it through NoThrowItem, unless another action is
        // running. An item is used up only when Attack accepts the throw.
        if (GameVar::ThrowItemCount <= 0) {
            if (!player->IsActionActive()) player->NoThrowItem();
        } else if (player->Attack(5)) {
            --GameVar::ThrowItemCount;
            _SetThrowCountText("x" + std::to_string(GameVar::ThrowItemCount));
        }
    } else if (key == "revival_conf_ok") {
        PlayEff("apply");
        if (gui) gui->HideMsgBox(false);
        // Only the temporary count drops here. Saving the stage writes it to the player data, and
        // leaving through the exit menu does not.
        --GameVar::RevivalBallTmp;
        _RevivalProc();
    } else if (key == "revival_conf_cancel") {
        PlayEff("puu79_a");
        if (gui) gui->HideMsgBox(false);
        Chraracter::Player::EndGame();
    }
}

// Each call restarts the timer, so the strip begins to fade only when the calls stop. A mouseRate
// of 0.3 keeps the holder's normal scale, while 0.5 and above mirrors it.
void GameBehaviourScript::_PlayerCon_SideDrag(float mouseRate) {
    auto* strip = _SideDragRenderer.Get();
    if (!strip || !_SideDragSprite) return;
    if (!IsSideDrag)
        if (auto* r = FirstRenderer(strip)) r->SetEnabled(true);
    IsSideDrag = true;
    _SideDragTimer = SIDE_DRAG_TIME;
    if (auto* holder = _SideDragSprite->GameObject.Get()) {
        holder->transform().SetPosition({0, 0, 0});
        holder->transform().SetLocalScale(mouseRate < 0.5f ? Vector3{1, 1, 1} : Vector3{-1, 1, 1});
    }
}

void GameBehaviourScript::_PauseGame(bool is_pause) {
    // Pausing needs a running game and resuming a paused one. Without this test a second pause
    // would overwrite the stored time scale with the 1 set by the first.
    if (is_pause != GameVar::IsPlaying()) return;
    PlayEff("wood04", is_pause ? 0.7f : 1.0f);
    // The menu and its exit run at normal speed; a slow motion goes on after the pause, and its
    // timer (which stands still meanwhile) still restores the speed.
    if (is_pause) {
        _PausedTimeScale = Engine::Time::TimeScale();
        Engine::Time::SetTimeScale(1);
    } else {
        _ResumeTimeScale();
    }
    GameVar::Play(!is_pause);
    _SetVisible("pause_bt", !is_pause);
    _SetPauseMenuVisible(is_pause);
}

// The stored scale is used once and then cleared, so a call without a pause before it leaves the
// current speed alone.
void GameBehaviourScript::_ResumeTimeScale() {
    if (_PausedTimeScale) Engine::Time::SetTimeScale(*_PausedTimeScale);
    _PausedTimeScale.reset();
}

void GameBehaviourScript::_HelpHided() {
    _SetPauseMenuVisible(true);
    SetEnabled(true);
}

// Brings the game back into play after a revival was accepted. Without a player it stops after the
// play state, the pause button and the sound. The player is revived before the fighters are
// enabled and control is given back, and NoDamageTimer comes last.
void GameBehaviourScript::_RevivalProc() {
    GameVar::Play(true);
    _SetVisible("pause_bt", true);
    Sound::SoundController::BGMPlay(Sound::SoundController::LastPlayBGM(), 1, 0, 1);
    Sound::SoundController::EffStop("fanfare_e_9", 0, 0);
    PlayEff("Spell_misc4_mono");
    PlayEff("cursor08");
    auto player = GameVar::Player;
    if (!player) return;
    // The revival itself must not hang on its decoration.
    try {
        if (auto effects = DataManager::GetEffectStatus("heart_get"); effects && !effects->empty())
            X2D::Eff::Effect::Create(effects->front(), player->GetModel(), player->GetDir());
    } catch (const Core::GameException& e) {
        Engine::Log::Warning(std::string("revival effect: ") + e.what());
    }
    player->Revival();
    GameVar::SetChrEnabled(true);
    Engine::Time::SetTimeScale(1);
    GameVar::CanOperator = true;
    player->NoDamageTimer();
}

// ---- leaving the stage

Engine::Routine GameBehaviourScript::SaveGameCoroutine() {
    // The short wait gives the toast time to appear before the save, which runs without a pause in
    // between.
    ToastBehaviour::Create(DataManager::GetMsg("save_game"), 0.5f);
    co_await Engine::Wait(0.1f);
    if (DataManager::Vars) {
        // The stage's variables replace the shared ones, and the revival balls are copied too,
        // before _SaveGame is called, so that the save can include them. A stage without variables
        // leaves the shared table empty.
        DataManager::Vars->Clear();
        if (GameVar::Stage && _StageVars)
            if (auto vars = _StageVars(*GameVar::Stage)) DataManager::Vars->AddRange(*vars);
    }
    if (auto& data = DataManager::PlayerData) data->RevivalBall.Set(GameVar::RevivalBallTmp);
    // A missing _SaveGame counts as a failed save. The result changes only _LastSaveOk and the
    // message; the way to the map goes on either way, after waits of 5.1 seconds in all.
    const bool saved = _SaveGame && _SaveGame();
    _LastSaveOk = saved;
    co_await Engine::Wait(1);
    ToastBehaviour::Hide();
    co_await Engine::Wait(0.5f);
    // A failed write is told as such: the slot on disk stays the previous save.
    if (saved)
        ToastBehaviour::Create(DataManager::GetMsg("save_game_complete"), Color{0, 1, 0, 1}, 0.5f, 1);
    else
        ToastBehaviour::Create(DataManager::GetMsg("save_game_failed"), Color{1, 0, 0, 1}, 0.5f, 1);
    co_await Engine::Wait(1);
    ToastBehaviour::Hide();
    co_await Engine::Wait(0.5f);
    if (auto* gui = Gui()) {
        // A mask of that key may still be there, so it is removed before the new one is added.
        RemoveIfPresent("clear_stage_mask");
        Lib::GameObjectUtils::FitScreenGUIGrid(gui->AddSprite("clear_stage_mask", "mask_in", {0, 0}, 100, false));
    }
    co_await Engine::Wait(2);
    ChangeSceneBehaviourScript::LoadLevel("map", nullptr);
}

Engine::Routine GameBehaviourScript::_ExitCoroutine() {
    // Leaves without saving: neither the stage's variables nor the revival balls are written back.
    // The screen mask gets 2.5 seconds before the map is loaded.
    co_await Engine::Wait(0.5f);
    if (auto* gui = Gui()) {
        RemoveIfPresent("clear_stage_mask");
        Lib::GameObjectUtils::FitScreenGUIGrid(gui->AddSprite("clear_stage_mask", "mask_in", {0, 0}, 100, false));
    }
    co_await Engine::Wait(2.5f);
    // Puts back the skills copied when the run began, which undoes skill changes made during it,
    // also across stages joined by carried data.
    if (DataManager::PlayerStatus && GameVar::PlayerStatusSkillTmp)
        DataManager::PlayerStatus->Skill = *GameVar::PlayerStatusSkillTmp;
    // Tells the map which stage the player came from, by the same rule as _RunningStageOnMap:
    // StageOnMap if set, else the stage's own key.
    DataManager::CurrentStageOnMap = _StageStatus.StageOnMap ? _StageStatus.StageOnMap
                                                             : std::optional<std::string>(_StageStatus.Key);
    ChangeSceneBehaviourScript::LoadLevel("map", nullptr);
}
