/*
 * Runs the world map: a marker for the player among the stages, with a HUD, a pause menu and a
 * status window over it. Start passes the scene to the loader; Init then builds marker,
 * controller, input, menus and HUD in that order, and OnLoaded enables the frame updates. A tap is
 * offered to the GUI first and becomes a key for TapGUI; when no key is hit it goes to the
 * controller. Three switches hold play back: the component's enabled state, CanOperator, and
 * _Pause for buttons, dragging and the controller. Saving and leaving run as routines spread over
 * several waits.
 */
#include "scenes/worldmap/MapBehaviourScript.h"

#include <charconv>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/CommonLib.h"
#include "framework/debug/DLog.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/HelpBehaviourScript.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapInputController.h"
#include "scenes/worldmap/MapStatusWindow.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageRangeController.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

namespace {

constexpr const char* MAIN_LAYER_KEYS[] = {"pause_bt",      "go_bt", "shop_bt",           "status_bt",
                                           "lv_count_back", "lv_count", "map_gold_purchase", "map_gold_txt"};
constexpr const char* PAUSE_MENU_KEYS[] = {"exit_bt", "resume_bt", "help_bt", "pause_mask"};

GUIController* GUI() { return GameVar::GUICon.get(); }

int PlayerGold() { return DataManager::PlayerData ? DataManager::PlayerData->Gold.Get() : 0; }

void PlayEff(const char* id, float pitch) { Sound::SoundController::EffPlay(std::string(id), 0, 0, 0, pitch); }

// Pause-menu and help buttons.
void PlayWood() { PlayEff("wood04", 0.7f); }

std::string Format0(std::string msg, const std::string& arg) {
    // The search goes on behind the inserted text, so an argument that itself contains {0} cannot
    // make the loop endless. "+{0} gold" with 50 gives "+50 gold".
    for (size_t at = msg.find("{0}"); at != std::string::npos; at = msg.find("{0}", at + arg.size()))
        msg.replace(at, 3, arg);
    return msg;
}

// "arena" + N: N, or none when the rest is not a plain decimal number.
std::optional<int> ArenaNumber(const std::string& key) {
    constexpr std::string_view ARENA = "arena";
    if (key.size() <= ARENA.size() || key.compare(0, ARENA.size(), ARENA) != 0) return std::nullopt;
    const char* first = key.data() + ARENA.size();
    const char* last = key.data() + key.size();
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // from_chars stops at the first character that is not a digit, so arena12 gives 12 but arena1b
    // ends early and gives none; a number too large for int sets ec and gives none as well.
    if (ec != std::errc{} || end != last) return std::nullopt;
    return n;
}

}  // namespace

// ------------------------------------------------------------------ scene start and frame

MapBehaviourScript::MapBehaviourScript() = default;
MapBehaviourScript::~MapBehaviourScript() = default;

void MapBehaviourScript::Start() {
    // Off until OnLoaded, so that Update does not run while the loader still builds the scene.
    SetEnabled(false);
    GameVar::Init(3, this);
    Sound::SoundController::Init();
    auto* loader = Engine::SceneObject::Create("loader");
    loader->AddComponent<ChangeSceneBehaviourScript>()->Init(this, std::string("data/map/") + MAP_KEY, true,
                                                            std::nullopt);
}

// Installed as functions without captures that look the map up on each call, so they stay callable
// after this scene is gone and another one has come.
void MapBehaviourScript::InstallServices() {
    // the script host reaches the map screen through GameVar.Mono; false elsewhere, which fails
    // the script's call as "not available in this scene"
    Core::ScriptServices::_CheckNotification = [] {
        auto* map = dynamic_cast<MapBehaviourScript*>(GameVar::Mono.Get());
        if (!map) return false;
        // Everything is switched off and flagged before Check is called, as Check gets this map to
        // report back to; set afterwards, the flag could undo a NotificationComplete that came
        // during the call.
        map->SetEnabled(false);
        if (map->Input) map->Input->IsActive = false;
        map->_IsNotificationShow = true;  // until NotificationComplete
        Core::Notification::NotificationManager::Check(map);
        return true;
    };
    Core::ScriptServices::_ShowMapStatus = [](bool flag) {
        auto* map = dynamic_cast<MapBehaviourScript*>(GameVar::Mono.Get());
        if (!map) return false;
        map->ShowStatus(flag);
        return true;
    };
}

// Turns fractions of the screen into GUI coordinates, so HUD positions follow the resolution: on
// 1920 by 1080, 0.5 and 0.1 are pixel 960, 108 before ScreenToGUI converts them.
Vector2 MapBehaviourScript::_ScreenPos(float fx, float fy) {
    const Vector3 p = GUIController::ScreenToGUI(Vector3{fx * static_cast<float>(Engine::Screen::Width()),
                                                         fy * static_cast<float>(Engine::Screen::Height()), 0});
    return {p.x, p.y};
}

void MapBehaviourScript::Init() {
    auto* con = GUI();
    if (!con) throw Core::GameException("map: no GUI");

    GameVar::Camera->SetZoomReset(Core::CameraManager::DEFAULT_ZOOM * 1.5f);

    // the marker: the player's own fighter
    auto* player = Engine::SceneObject::Create("player");
    if (GameVar::Root) player->transform().SetParent(&GameVar::Root->transform(), false);
    _Player = player;
    // The controller and the status window below both take this fighter or its model, so it has to
    // be created first.
    _PlayerChr = Chraracter::Chr::Create(&player->transform(), "player", DataManager::PlayerStatus, Vector3{0, 0, 0});
    Engine::SceneObject* model = _PlayerChr->GetModel();
    // The equip clip is added here for the level-up pose in _SaveGameRoutine, which plays it by
    // that name.
    if (model && DataManager::PlayerStatus && DataManager::PlayerStatus->MotPath) {
        auto* anim = model->GetComponent<Engine::Animation>();
        if (!anim) anim = model->AddComponent<Engine::Animation>();
        anim->AddClip("mot/" + *DataManager::PlayerStatus->MotPath + "/equip", "equip");
    }

    Controller = std::make_unique<Core::Map::MapController>(GameVar::Root.Get(), player, model,
                                                            DataManager::GetMapStatus(MAP_KEY),
                                                            DataManager::CurrentStageOnMap);
    // Each id is kept because OnDestroy needs it to remove the handler, which captures this.
    _ChangeOperatorId = Controller->ChangeOperator.Add([this](bool a) { _Controller_ChangeOperator(a); });
    _SelectStageId = Controller->SelectStage.Add([this] { _Controller_SelectStage(); });

    Input = std::make_unique<Core::Map::MapInputController>();
    _DownId = Input->Down.Add([this](Vector2 p) { _Input_Down(p); });
    _UpId = Input->Up.Add([this](Vector2 p) { _Input_Up(p); });
    _TapId = Input->Tap.Add([this](Vector2 p) { _Input_Tap(p); });
    _DragStartId = Input->DragStart.Add([this](Vector2 p) { _Input_DragStart(p); });

    // Read after the controller was built, since that is given the player object and may place it.
    // The camera gets the negated position: a marker at 3, 2 gives -3, -2.
    const Vector3 start = player->transform().LocalPosition();
    GameVar::Camera->SetPos(Vector3{-start.x, -start.y, -start.z});

    Lib::GameObjectUtils::FitScreenGUIGrid(con->AddSprite("map_black_mask", "map_black_mask", {0, 0}, 100, false));

    _InitPauseMenu();

    // The window registers the HUD's status button and point badge from its model too.
    Core::Map::MapStatusWindow::Hooks hooks;
    hooks.OnClose = [this] { _RefreshLvCount(); };
    hooks.StopWalk = [this] {
        if (Controller) Controller->MouseDown(Vector2{-1, -1});
    };
    hooks.IsMapActive = [this] { return Controller && Controller->IsActive; };
    hooks.SetMapActive = [this](bool flag) {
        if (Input) Input->IsDragActive = flag;
        if (Controller) Controller->IsActive = flag;
    };
    hooks.SaveLevelUp = [this] { StartRoutine(_SaveGameRoutine(true, false)); };
    // Comes before _InitHUD, which hangs the HUD under this window's main layer, and after the
    // input and controller, which the hooks reach through this.
    _StatusWindow = Core::Map::MapStatusWindow::Create(player, _PlayerChr, std::move(hooks));

    _InitHUD();
    con->Refresh();

    _RefreshLvCount();

    // Covers the screen as the scene appears and is removed by the timer; the key is tested
    // because the callback fires later, when the GUI may have changed.
    auto* mask = con->AddSprite("loadend_mask", "mask_out", {0, 0}, 100, false);
    Lib::GameObjectUtils::FitScreenGUIGrid(mask);
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [](const Core::FuncArgs&) {
            if (auto* c = GUI(); c && c->ContainsKey("loadend_mask")) c->Remove("loadend_mask");
        },
        LOADEND_MASK_TIME));

    // Left to the end because the script may call the notification service, which switches off the
    // input built above. A script already running is not started over.
    if (auto* host = Controller->ScriptEvent(); host && host->Script() && !host->Script()->CurrentExec())
        host->Script()->Exec("enter");
}

void MapBehaviourScript::_InitHUD() {
    auto* con = GUI();
    con->AddSprite("pause_bt", "pause_bt", _ScreenPos(0.94f, 0.91f), 0, true);
    con->AddSprite("go_bt", "go", _ScreenPos(0.9f, 0.1f), 0, true);

    con->AddText("lv_count", 2, SpriteText::ALIGN_CENTER, {0, 0}, -1, 0.8f, Engine::Color{1, 0, 0, 1}, false,
                 "font2");
    con->AddSprite("map_gold_purchase", "gold", _ScreenPos(0.05f, 0.03f), 2, Engine::Rect{0, 0, 0.16f, 0});
    con->AddText("map_gold_txt", 8, SpriteText::ALIGN_LEFT, _ScreenPos(0.1f, 0.06f), 1, 1,
                 Engine::Color::White(), false, "font1");
    _RefreshGold();

    auto* shop = con->AddSprite("shop_bt", "shop_bt", _ScreenPos(0.9f, 0.3f), 0, true);
    // The answer is kept in _IsShopOpen, as _Pause and _Controller_ChangeOperator enable the
    // buttons again later and must leave a closed shop off.
    _IsShopOpen = DataManager::Vars && DataManager::Vars->Get("hottate_event") == std::optional<std::string>(
                                                                                   "open_shop");
    if (!_IsShopOpen) {
        shop->SetVisible(false);
        shop->SetEnabled(false);
    }

    // into the window's main group, so that opening the window pushes the HUD aside
    if (auto* layer = _StatusWindow ? _StatusWindow->MainLayer() : nullptr)
        for (const char* key : {"pause_bt", "go_bt", "shop_bt", "lv_count", "map_gold_purchase", "map_gold_txt"}) {
            // Sprites and texts keep their scene object in different members, so the type is
            // tested to find it.
            auto obj = con->Find(key);
            Engine::SceneObject* o = nullptr;
            if (auto* sp = dynamic_cast<GUISprite*>(obj.get())) o = sp->GameObject.Get();
            else if (auto* t = dynamic_cast<GUISpriteText*>(obj.get())) o = t->gameObject();
            if (o) o->transform().SetParent(&layer->transform(), true);
        }
}

// "enter" may already have opened the notice pop-up from Init: the scene stays off until it closes.
void MapBehaviourScript::OnLoaded() { SetEnabled(!_IsNotificationShow); }

// The timer comes first, so actions that fall due act before this frame's controller and input
// steps. Nothing here runs while the component is disabled; the help screen drives the timer
// itself meanwhile.
void MapBehaviourScript::Update() {
    if (GameVar::Timer) GameVar::Timer->Update();
    if (Controller) Controller->Update();
    if (Input) Input->Update();
    if (GameVar::Camera) GameVar::Camera->Update();
}

void MapBehaviourScript::OnGUI() { DDebug::DLog::DrawMsg(); }

void MapBehaviourScript::OnApplicationPause(bool paused) { Sound::SoundController::Mute(paused); }

void MapBehaviourScript::OnDestroy() {
    if (_Torn) return;
    _Torn = true;
    if (Input) {
        Input->Down.Remove(_DownId);
        Input->Up.Remove(_UpId);
        Input->Tap.Remove(_TapId);
        Input->DragStart.Remove(_DragStartId);
        Input->Dispose();
        Input.reset();
    }
    if (Controller) {
        Controller->ChangeOperator.Remove(_ChangeOperatorId);
        Controller->SelectStage.Remove(_SelectStageId);
        Controller->Dispose();
        Controller.reset();
    }
    _Player = nullptr;
    if (_PlayerChr) {
        _PlayerChr->Destroy();
        _PlayerChr.reset();
    }
    if (auto* window = _StatusWindow.Get()) Engine::SceneObject::Destroy(window->ObjectPtr());
    _StatusWindow = nullptr;
    // Last, as the members released above may still use the GUI, camera or timer held there.
    GameVar::Dispose();
}

// ------------------------------------------------------------------ HUD

void MapBehaviourScript::_SetEnabled(const char* key, bool flag) const {
    // A key that is not registered is ignored, so callers may name buttons that the GUI does not
    // hold yet.
    if (auto* con = GUI(); con && con->ContainsKey(key)) con->Get(key)->SetEnabled(flag);
}

void MapBehaviourScript::_SetVisible(const char* key, bool flag) const {
    if (auto* con = GUI(); con && con->ContainsKey(key)) con->Get(key)->SetVisible(flag);
}

void MapBehaviourScript::ShowStatus(bool flag) {
    for (const char* key : MAIN_LAYER_KEYS) _SetVisible(key, flag);
}

void MapBehaviourScript::_RefreshGold() {
    auto* con = GUI();
    if (!con) return;
    const std::string gold = std::to_string(PlayerGold());
    // The same amount appears on up to three labels; those not created yet are skipped.
    for (const char* key : {"gold_txt", "map_gold_txt", "skill_gold_txt"})
        if (auto* t = con->ContainsKey(key) ? con->Get<GUISpriteText>(key) : nullptr) t->SetText(gold);
}

void MapBehaviourScript::_RefreshLvCount() {
    auto* con = GUI();
    if (!con || !con->ContainsKey("lv_count")) return;
    const int n = DataManager::PlayerData ? DataManager::PlayerData->LevelUpCount.Get() : 0;
    auto* count = con->Get<GUISpriteText>("lv_count");
    if (n <= 0) {
        _SetVisible("lv_count", false);
        _SetVisible("lv_count_back", false);
        return;
    }
    count->SetText(std::to_string(n));
    _SetVisible("lv_count", true);
    _SetVisible("lv_count_back", true);
    if (auto* back = con->ContainsKey("lv_count_back") ? con->Get<GUISprite>("lv_count_back") : nullptr) {
        const Vector3 b = back->GameObject->transform().LocalPosition();
        // A single digit and a wider number need different shifts to sit on the badge: 7 moves
        // 0.01 left, 12 only 0.002.
        const float dx = n < 10 ? -0.01f : -0.002f;
        if (auto* t = count->transform())
            t->SetLocalPosition(Vector3{b.x + dx, b.y, Core::XDepth::GetGuiZPos(2)});
    }
}

void MapBehaviourScript::ChangeLayer(const std::string& layerName) {
    if (auto* window = _StatusWindow.Get()) window->ChangeLayer(layerName);
}

// ------------------------------------------------------------------ taps

void MapBehaviourScript::_Input_Down(Vector2 pos) {
    if (!GameVar::CanOperator) return;
    auto* con = GUI();
    // A press that the GUI takes does not reach the controller, so touching a button does not also
    // press the map behind it.
    if (con && con->MouseDown()) return;
    if (Controller) Controller->MouseDown(pos);
}

void MapBehaviourScript::_Input_Tap(Vector2 pos) {
    auto* con = GUI();
    std::optional<std::string> key;
    if (con && Input) {
        // The GUI is asked even while CanOperator is false, so that it sees the release; only
        // acting on the key is held back.
        const Vector2 m = Input->CurrentMousePos();
        key = con->MouseUp(Vector3{m.x, m.y, 0});
    }
    Engine::Log::Info("map tap: " + key.value_or("(none)"));
    if (!key) {
        if (Controller) Controller->MouseUp(pos);
        return;
    }
    if (GameVar::CanOperator) TapGUI(*key);
}

void MapBehaviourScript::_Input_DragStart(Vector2 pos) {
    if (auto* con = GUI()) con->DragStart();
    if (Controller) Controller->DragStart(pos);
}

void MapBehaviourScript::_Input_Up(Vector2) {}

void MapBehaviourScript::_Controller_ChangeOperator(bool is_active) {
    for (const char* key : {"go_bt", "pause_bt"}) _SetEnabled(key, is_active);
    _SetEnabled("shop_bt", is_active && _IsShopOpen);  // a shop not open yet stays off
}

void MapBehaviourScript::_Controller_SelectStage() { _GoStage(); }

void MapBehaviourScript::_GoStage() {
    if (Controller) GoStage(Controller->CurrentStageKey());
}

void MapBehaviourScript::TapGUI(const std::string& gui) {
    // The status window sees the key first and ends the matter by returning true; names it does
    // not handle reach the chain below.
    if (auto* window = _StatusWindow.Get(); window && window->TapGUI(gui)) return;

    if (gui == "go_bt") {
        bool on_screen = false;
        if (_Player && GameVar::Camera && GameVar::Camera->MainCam) {
            // The button enters the stage only when the marker can be seen; otherwise the tap
            // points the camera at it, and a tap once it is on screen enters.
            const Vector3 s = GameVar::Camera->MainCam->WorldToScreenPoint(_Player->transform().Position());
            on_screen = s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(Engine::Screen::Width()) &&
                        s.y <= static_cast<float>(Engine::Screen::Height());
        }
        if (on_screen)
            _GoStage();
        else if (GameVar::Camera)
            GameVar::Camera->SetTarget(_Player.Get());
    } else if (gui == "shop_bt") {
        // Saved before MoveEvent is given the shop stage, so the key is still that of the place
        // the player comes from.
        if (Controller) ShopBehaviour::FromStageKey = Controller->CurrentStageKey();
        GameVar::CanOperator = false;
        if (Controller) Controller->MoveEvent(SHOP_STAGE, false);
        GoStage(SHOP_STAGE);
    } else if (gui == "pause_bt") {
        PlayWood();
        // _Pause and the menu are separate switches: help and the exit question hide the menu but
        // leave the map paused.
        _Pause(true);
        _ShowPauseMenu(true);
    } else if (gui == "resume_bt") {
        PlayWood();
        _Pause(false);
        _ShowPauseMenu(false);
    } else if (gui == "help_bt") {
        PlayWood();
        _ShowPauseMenu(false);
        // The help screen runs the timer while this component is off; _HelpHided turns it on and
        // brings the menu back.
        SetEnabled(false);
        HelpBehaviourScript::Create("map", [this] { _HelpHided(); });
    } else if (gui == "exit_bt") {
        PlayWood();
        if (auto* con = GUI())
            con->MsgBox("exit_bt", DataManager::GetMsg("exit_map"), GUIController::OK | GUIController::Cancel, 1);
        // The map stays paused under the question. exit_bt_cancel ends the pause, exit_bt_ok goes
        // on to _ExitRoutine.
        _ShowPauseMenu(false);
    } else if (gui == "exit_bt_cancel") {
        PlayEff("puu79_a", 1);
        _Pause(false);
        if (auto* con = GUI()) con->HideMsgBox(false);
    } else if (gui == "exit_bt_ok") {
        PlayWood();
        if (auto* con = GUI()) con->HideMsgBox(false);
        StartRoutine(_ExitRoutine());
    } else if (gui == "status_help_bt") {
        PlayWood();
        // The tab_equip layer opens the equip help and tab_skill the skill help; any other layer,
        // or none, opens status.
        const std::string layer =
            _StatusWindow ? _StatusWindow->CurrentLayerName().value_or("") : std::string();
        std::string name = "status";
        if (layer == "tab_equip") name = "equip";
        else if (layer == "tab_skill") name = "skill";
        SetEnabled(false);
        HelpBehaviourScript::Create(name, [this] { _HelpHided2(); });
    } else if (gui == "notification_gold_ok") {
        PlayWood();
        if (auto* con = GUI()) con->HideMsgBox(false);
        // The map has been paused since _CheckNotificationGold; this routine saves the new gold
        // and lifts the pause at its end.
        StartRoutine(_SaveGameRoutine(false, true));
    } else if (gui == "please_review_ok") {
        GameVar::CanOperator = false;
        Lib::CommonLib::OpenStore();
        StartRoutine(_ReviewRoutine());
    } else if (gui == "please_review_cancel") {
        if (auto* con = GUI()) con->HideMsgBox(false);
    }
}

// ------------------------------------------------------------------ stage entry

void MapBehaviourScript::GoStage(const std::string& stageKey) {
    // The first call wins: a second tap or a SelectStage event during the wait changes nothing.
    if (_IsGoStage) return;
    _IsGoStage = true;
    GameVar::CanOperator = false;
    if (auto* con = GUI()) Lib::GameObjectUtils::FitScreenGUIGrid(con->AddSprite("mask", "mask_in", {0, 0}, 100, false));
    Sound::SoundController::BGMStop(0, 1);
    PlayEff("fanfare_e_1b", 1.5f);
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [stageKey](const Core::FuncArgs&) {
            // The key is copied into the callback. arena3 becomes stage_range3 and goes through
            // the stage range; other keys go to DataManager::GotoStage as they are.
            if (auto n = ArenaNumber(stageKey)) {
                if (!DataManager::StageRange) throw Core::GameException("stage_range: not loaded");
                DataManager::StageRange->GotoStage("stage_range" + std::to_string(*n));
            } else {
                DataManager::GotoStage(stageKey, nullptr);
            }
        },
        GO_STAGE_WAIT));
}

// ------------------------------------------------------------------ pause menu, saving, rewards

void MapBehaviourScript::_InitPauseMenu() {
    auto* con = GUI();
    _PauseModel = Engine::ModelTemplate::Instantiate("gui/pause-ui-map");
    if (!_PauseModel) throw Core::GameException("gui/pause-ui-map: resource not found");
    // Registers one child of the model as a hidden sprite at its own position; the button
    // animation is attached first. A missing child throws, which stops Init.
    auto add = [&](const char* key, const char* child, int depth, bool hit, bool bt) {
        auto* obj = Lib::GameObjectUtils::FindChild(*_PauseModel, child);
        if (!obj) throw Core::GameException(std::string("gui/pause-ui-map: no ") + child);
        if (bt) Lib::GameObjectUtils::AddBtAnim(obj);
        const Vector3 p = obj->transform().LocalPosition();
        con->AddSprite(key, obj, Vector2{p.x, p.y}, depth, hit)->SetVisible(false);
    };
    add("exit_bt", "exit_bt", 101, true, true);
    add("resume_bt", "resume_bt", 101, true, true);
    add("help_bt", "help_bt", 101, true, true);
    // One depth below the buttons and with hit off, so taps are left to them.
    add("pause_mask", "mask", 100, false, false);
}

void MapBehaviourScript::_ShowPauseMenu(bool flag) {
    for (const char* key : PAUSE_MENU_KEYS) _SetVisible(key, flag);
}

// Stops the map, not the component: timer, camera and GUI taps go on, which the pause menu needs
// to be usable. Calls are not counted, so one _Pause(false) ends any number of pauses.
void MapBehaviourScript::_Pause(bool flag) {
    const bool e = !flag;
    for (const char* key : {"go_bt", "status_bt", "pause_bt"}) _SetEnabled(key, e);
    _SetEnabled("shop_bt", e && _IsShopOpen);  // a shop not open yet stays off
    if (Input) Input->IsDragActive = e;
    if (Controller) Controller->IsActive = e;
}

void MapBehaviourScript::_HelpHided() {
    _ShowPauseMenu(true);
    SetEnabled(true);
}

// This help was opened from the status window, so there is no pause menu to bring back.
void MapBehaviourScript::_HelpHided2() { SetEnabled(true); }

void MapBehaviourScript::NotificationComplete() {
    _IsNotificationShow = false;
    // Undoes what _CheckNotification switched off; the gold check comes last since it may pause
    // the map again.
    SetEnabled(true);
    if (Input) Input->IsActive = true;
    GameVar::CanOperator = true;
    _CheckNotificationGold();
}

void MapBehaviourScript::_CheckNotificationGold() {
    using Core::Notification::NotificationManager;
    const int gold = NotificationManager::Gold;
    if (gold <= 0) return;
    // Held until the player confirms and the save routine has finished.
    _Pause(true);
    if (auto* con = GUI())
        con->MsgBox("notification_gold", Format0(DataManager::GetMsg("earn_notification_gold"), std::to_string(gold)),
                    GUIController::OK, Engine::Color::White(), 2, true);
    if (DataManager::PlayerData) DataManager::PlayerData->Gold.Add(gold);
    // Cleared once added, so a later NotificationComplete does not pay the same gold twice.
    NotificationManager::Gold = 0;
    PlayEff("coin02", 1);
    _RefreshGold();
}

// Takes about 3.6 seconds in waits: 0.5 + 0.1 + 1 + 0.5 + 1 + 0.5. CanOperator is cleared at the
// start and set at the end; with is_pause the map is paused as well.
Engine::Routine MapBehaviourScript::_SaveGameRoutine(bool is_lvup, bool is_pause) {
    if (is_pause) _Pause(true);
    GameVar::CanOperator = false;
    if (is_lvup) {
        PlayEff("fanfare_e_1", 1);
        if (auto* model = _PlayerChr ? _PlayerChr->GetModel() : nullptr)
            if (auto* anim = model->GetComponent<Engine::Animation>()) {
                anim->Play("equip");
                // Queued so that the pose plays out before the marker falls back to idle.
                anim->PlayQueued("idle");
            }
        if (auto* con = GUI()) {
            Lib::GameObjectUtils::FitScreenGUIGrid(con->AddSprite("lv_up_mask", "lv_up_mask", {0, 0}, 100, false));
            GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
                [](const Core::FuncArgs&) {
                    if (auto* c = GUI(); c && c->ContainsKey("lv_up_mask")) c->Remove("lv_up_mask");
                },
                1.0f));
        }
    }
    co_await Engine::Wait(0.5f);
    ToastBehaviour::Create(DataManager::GetMsg("save_game"), 0.5f);
    // Gives the toast a moment on screen before SaveGame runs, which returns only with its result.
    co_await Engine::Wait(0.1f);
    const bool saved = DataManager::SaveGame();
    co_await Engine::Wait(1);
    ToastBehaviour::Hide();
    co_await Engine::Wait(0.5f);
    // A failed write is told as such, as the stage tells it.
    if (saved)
        ToastBehaviour::Create(DataManager::GetMsg("save_game_complete"), Engine::Color{0, 1, 0, 1}, 0.5f, 1);
    else
        ToastBehaviour::Create(DataManager::GetMsg("save_game_failed"), Engine::Color{1, 0, 0, 1}, 0.5f, 1);
    co_await Engine::Wait(1);
    ToastBehaviour::Hide();
    co_await Engine::Wait(0.5f);
    GameVar::CanOperator = true;
    if (is_pause) _Pause(false);
}

Engine::Routine MapBehaviourScript::_ExitRoutine() {
    // The menu offers to save before leaving: a failed save keeps the player on the map.
    if (!DataManager::SaveGame()) {
        ToastBehaviour::Create(DataManager::GetMsg("save_game_failed"), Engine::Color{1, 0, 0, 1}, 0.5f, 1);
        // The message stays for 1.5 seconds, then the pause set by the menu ends and play goes on.
        co_await Engine::Wait(1.5f);
        ToastBehaviour::Hide();
        _Pause(false);
        co_return;
    }
    co_await Engine::Wait(0.5f);
    if (auto* con = GUI())
        Lib::GameObjectUtils::FitScreenGUIGrid(con->AddSprite("clear_stage_mask", "mask_in", {0, 0}, 100, false));
    // Leaves time for the mask to cover the screen before the title is loaded.
    co_await Engine::Wait(2.5f);
    ChangeSceneBehaviourScript::LoadLevel("title", nullptr);
}

Engine::Routine MapBehaviourScript::_ReviewRoutine() {
    co_await Engine::Wait(1);
    if (auto* con = GUI()) con->HideMsgBox(false);
    // Gives back the control that please_review_ok took before it started this routine.
    GameVar::CanOperator = true;
    if (DataManager::PlayerData) DataManager::PlayerData->Gold.Add(REVIEW_GOLD);
    _RefreshGold();
}
