/*
 * Runs the title menu as a small state machine over one animated model. Start hands the scene to
 * the loader, whose Init call creates the input and goes straight on to NotificationComplete,
 * where the model, particles, buttons and slot summaries are set up. A tap reaches _Input_HitGUI,
 * which clears CanOperator, plays a clip and moves _CurrentSession; Update sets CanOperator again
 * once the clip has ended. Choosing a slot leads to _GameStart, which covers the screen and
 * switches scene two seconds later. _IsExistSaveData decides which slots can be continued and
 * which ask before being overwritten.
 */
#include "scenes/TitleBehaviourScript.h"

#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIInputController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/ParticleSystemExtension.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"

namespace {

using Core::DataManager;
using Core::GameVar;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;

const char* const BUTTONS[] = {"newgame_bt_back", "continue_bt_back", "easy_bt",  "normal_bt", "hard_bt",
                               "back_bt",         "slot_bt1",         "slot_bt2", "slot_bt3"};
const Engine::Color BACK_GRAY{40.0f / 255, 40.0f / 255, 40.0f / 255, 1};
const Engine::Color BLACK{0, 0, 0, 1};
constexpr const char* LOADER_MSG_BOX = "title_msg";

// A random pitch within ten percent of normal, so repeated taps do not sound identical.
float ApplyPitch() { return Engine::Random::Range(0.9f, 1.1f); }

// Queues fn on the scene timer, which Update advances; with no timer the call is dropped silently.
void After(float seconds, std::function<void()> fn) {
    if (!GameVar::Timer) return;
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [fn = std::move(fn)](const Core::FuncArgs&) { fn(); }, seconds));
}

void SetButtonEnabled(const std::string& key, bool flag) {
    if (GameVar::GUICon && GameVar::GUICon->ContainsKey(key)) GameVar::GUICon->Get(key)->SetEnabled(flag);
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// GUIInputController, and unique_ptr needs the complete type to delete it.
TitleBehaviourScript::TitleBehaviourScript() = default;
TitleBehaviourScript::~TitleBehaviourScript() = default;

void TitleBehaviourScript::Start() {
    // Keeps Update from running while the loader works; NotificationComplete enables the component
    // again.
    SetEnabled(false);
    GameVar::Init(10, this);
    Sound::SoundController::Init();
    auto* loader = Engine::SceneObject::Create("loader");
    loader->AddComponent<ChangeSceneBehaviourScript>()->Init(this, "data/sys/title", true, std::nullopt);
    // The GUI camera takes the main camera's orthographic size, so both show the same height of
    // the scene.
    if (GameVar::Camera)
        if (auto* gui = GameVar::Camera->GUICam.Get())
            if (auto* main = GameVar::Camera->MainCam.Get()) gui->SetOrthographicSize(main->OrthographicSize());
}

void TitleBehaviourScript::Init() {
    _Input = std::make_unique<Core::GUIInputController>();
    _Input->HitGUI += [this](const std::string& key) { _Input_HitGUI(key); };
    NotificationComplete();
}

void TitleBehaviourScript::OnLoaded() {}

void TitleBehaviourScript::NotificationComplete() {
    SetEnabled(true);
    GameVar::CanOperator = true;
    auto& gui = *GameVar::GUICon;

    _TitleUI = Engine::ModelTemplate::Instantiate("gui/title-ui");
    if (!_TitleUI) throw Core::GameException("TitleBehaviourScript: no model [gui/title-ui]");
    _PlayTitleUIAnim("start");
    // r compares the screen with a 5:3 one. At 16:9 it is about 1.07 and the scale 0.83 * r is
    // about 0.89; at 4:3 it is 0.8 and the scale is 0.83 - 0.7 * 0.2 = 0.69.
    const float r = (static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height())) /
                    1.6666666f;
    const float scale = r > 1 ? 0.83f * r : 0.83f - 0.7f * (1 - r);
    _TitleUI->transform().SetLocalScale({scale, scale, scale});

    _TitleParticle1 = Engine::ModelTemplate::Instantiate("eff/title_smoke1");
    _TitleParticle2 = Engine::ModelTemplate::Instantiate("eff/title_smoke2");
    _TitleParticle3 = Engine::ModelTemplate::Instantiate("eff/title_fire");
    _SetEmission(true, false, false);
    // The second smoke joins a second later. The callback holds a Ref and tests it, as the
    // component may be gone by then.
    After(1.0f, [self = Engine::Ref<Engine::Component>(this)] {
        if (auto* t = static_cast<TitleBehaviourScript*>(self.Get()))
            if (auto* p = t->_TitleParticle2.Get())
                if (auto* ps = p->GetComponentInChildren<Engine::ParticleSystem>())
                    ParticleSystemExtension::emit(*ps, true);
    });

    for (const char* key : BUTTONS) {
        auto* child = Lib::GameObjectUtils::FindChild(*_TitleUI, key);
        if (!child) throw Core::GameException(std::string("TitleBehaviourScript: no button [") + key + "]");
        Lib::GameObjectUtils::AddBtAnim(child);
        gui.AddSprite(key, child, 1, true);
    }
    if (auto* ach = Lib::GameObjectUtils::FindChild(*_TitleUI, "achievement_bt")) ach->SetActive(false);

    _StartCamColor(BACK_GRAY, 0.3f, 0.7f);

    // Must run before the continue button is set below, because each call may clear a slot's flag
    // when its file cannot be read.
    for (int i = 0; i < SLOT_COUNT; ++i) _SetSlotSummary(i);

    // Continue is offered whenever some slot can be read.
    bool any_readable = false;
    for (bool b : _IsExistSaveData) any_readable = any_readable || b;
    SetButtonEnabled("continue_bt_back", any_readable);

    Sound::SoundController::BGMPlay("opening", 1.0f, 0, 1);

    // The loader came back here because a continued game could not be read: say so.
    if (auto msg = ChangeSceneBehaviourScript::TakeTitleMessage())
        gui.MsgBox(LOADER_MSG_BOX, *msg, GUIController::OK, 1);
}

// Fills one slot's picture, level text and readable flag. i counts from 0, while the model's child
// names count from 1, so slot 0 uses slot_pic1 and slot_lv_back1.
void TitleBehaviourScript::_SetSlotSummary(int i) {
    const std::string n = std::to_string(i + 1);
    const bool exists = DataManager::IsSaveSlot(i);
    Engine::Log::Warning(DataManager::GetSavePath(i) + " = " + (exists ? "True" : "False"));
    _IsExistSaveData[static_cast<size_t>(i)] = exists;
    std::optional<std::string> icon, level;
    if (exists) {
        if (auto doc = DataManager::LoadSaveXml(i)) {
            // Only two names among the root's children matter: the key attribute of player names
            // the icon, and Level inside playerData gives the number, so a Level of 7 becomes LV7.
            for (pugi::xml_node child : doc->document_element().children()) {
                const std::string name = child.name();
                if (name == "player") icon = std::string("chr/ico/") + child.attribute("key").as_string();
                else if (name == "playerData")
                    if (auto lv = child.child("Level")) level = std::string("LV") + lv.text().as_string();
            }
        } else {
            // The file is there but did not load, so the slot counts as empty from here on.
            _IsExistSaveData[static_cast<size_t>(i)] = false;
        }
    }
    if (auto* pic = Lib::GameObjectUtils::FindChild(*_TitleUI, "slot_pic" + n)) {
        // A player key k gives tex/chr/ico/k; with no icon the texture stays null and the picture
        // is switched off below.
        std::shared_ptr<const Engine::Texture> tex = icon ? Engine::Texture::Load("tex/" + *icon) : nullptr;
        if (auto* r = pic->GetComponent<Engine::MeshRenderer>()) {
            r->GetMaterial().SetMainTexture(tex);
            r->SetEnabled(tex != nullptr);
        }
    }
    const bool readable = _IsExistSaveData[static_cast<size_t>(i)];
    // A slot that loads but has no Level also shows the dashes, yet still counts as readable.
    const std::string text = readable && level ? *level : "----";
    _SlotText[static_cast<size_t>(i)] = text;
    auto* lv = GameVar::GUICon->AddText("slot_lv" + n, text, SpriteText::ALIGN_CENTER, {0, 0}, 1, 0.3f, {0, 0, 0, 1},
                                        false, "font2");
    if (auto* back = Lib::GameObjectUtils::FindChild(*_TitleUI, "slot_lv_back" + n)) {
        lv->transform()->SetParent(&back->transform(), false);
        lv->transform()->SetLocalPosition({0, 0, 1});
    }
}

void TitleBehaviourScript::Update() {
    if (GameVar::Timer) GameVar::Timer->Update();
    if (_Input) _Input->Update();
    if (GameVar::Camera) GameVar::Camera->Update();
    _UpdateCamColor();
    if (_IsAnimCheck) {
        // A missing model or animation counts as finished, otherwise CanOperator would stay false
        // after the clip was asked for.
        auto* anim = _TitleUI ? _TitleUI->GetComponent<Engine::Animation>() : nullptr;
        if (!anim || !anim->IsPlaying()) {
            _IsAnimCheck = false;
            GameVar::GUICon->Refresh();
            GameVar::CanOperator = true;
            Engine::Log::Info("GUI.Refresh()!");
        }
    }
}

void TitleBehaviourScript::_UpdateCamColor() {
    if (!_IsCamColor) return;
    const float dt = Engine::Time::DeltaTime();
    if (_CamColorDelay > 0) {
        _CamColorDelay -= dt;
        return;
    }
    // A time of 0 gives t = 2, which is clamped below and so jumps to the end colour in one frame.
    // With a time of 0.5 and a timer of 0.25, t is 0.5, halfway.
    float t = _CamColorTimeMax > 0 ? _CamColorTimer / _CamColorTimeMax : 2.0f;
    _CamColorTimer += dt;
    // The test is strict and sets t to exactly 1, so the last write is the end colour and not a
    // value past it.
    if (t > 1) {
        t = 1;
        _IsCamColor = false;
    }
    if (auto* cam = Engine::Camera::Main())
        cam->SetBackgroundColor({_CamStartColor.r + (_CamEndColor.r - _CamStartColor.r) * t,
                                 _CamStartColor.g + (_CamEndColor.g - _CamStartColor.g) * t,
                                 _CamStartColor.b + (_CamEndColor.b - _CamStartColor.b) * t,
                                 _CamStartColor.a + (_CamEndColor.a - _CamStartColor.a) * t});
}

void TitleBehaviourScript::_StartCamColor(Engine::Color to, float time, float delay) {
    auto* cam = Engine::Camera::Main();
    // Starts from the colour shown now, so a fade begun during another one continues without a
    // jump.
    _CamStartColor = cam ? cam->BackgroundColor() : BLACK;
    _CamEndColor = to;
    _CamColorTimer = 0;
    _CamColorTimeMax = time;
    _CamColorDelay = delay < 0 ? 0 : delay;
    _IsCamColor = true;
}

void TitleBehaviourScript::_PlayTitleUIAnim(const std::string& clip) {
    if (auto* anim = _TitleUI ? _TitleUI->GetComponent<Engine::Animation>() : nullptr) anim->Play(clip);
    // Set even when there is no animation, so that Update still gives control back.
    _IsAnimCheck = true;
}

void TitleBehaviourScript::_SetEmission(bool smoke1, bool smoke2, bool fire) {
    const std::pair<Engine::SceneObject*, bool> items[] = {
        {_TitleParticle1.Get(), smoke1}, {_TitleParticle2.Get(), smoke2}, {_TitleParticle3.Get(), fire}};
    for (auto [obj, on] : items)
        if (obj)
            if (auto* ps = obj->GetComponentInChildren<Engine::ParticleSystem>())
                ParticleSystemExtension::emit(*ps, on);
}

void TitleBehaviourScript::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    // Cleared first for every key. Branches that play a clip rely on Update to set it again; those
    // that stay on the same screen set it themselves.
    GameVar::CanOperator = false;
    bool sound = true;
    // slot_bt has seven characters, so the digit sits at index 7: slot_bt2 gives n = 2. Digits
    // outside 1 to 3 fall through to the tests below.
    if (key.rfind("slot_bt", 0) == 0 && key.size() >= 8) {
        const int n = key[7] - '0';
        if (n >= 1 && n <= SLOT_COUNT) {
            _SlotTapped(n);
            return;
        }
    }
    if (key == "newgame_bt_back") {
        // A new game may go into any slot, so slots disabled by an earlier visit to the continue
        // page are enabled again.
        for (int n = 1; n <= SLOT_COUNT; ++n) SetButtonEnabled("slot_bt" + std::to_string(n), true);
        _PlayTitleUIAnim("start-lv");
        _SetEmission(false, true, true);
        _StartCamColor(BLACK, 0.5f, -1);
        _CurrentSession = SessionType::LvSelect;
    } else if (key == "continue_bt_back") {
        for (int n = 1; n <= SLOT_COUNT; ++n)
            SetButtonEnabled("slot_bt" + std::to_string(n), _IsExistSaveData[static_cast<size_t>(n - 1)]);
        _PlayTitleUIAnim("start-slot");
        _SetEmission(false, false, false);
        _StartCamColor(BLACK, 0.5f, -1);
        _CurrentSession = SessionType::ContinueSlot;
    } else if (key == "easy_bt" || key == "normal_bt" || key == "hard_bt") {
        // The level is the part before the underscore: hard_bt gives hard.
        DataManager::SetGameLevel(key.substr(0, key.find('_')));
        _PlayTitleUIAnim("lv-slot");
        _SetEmission(false, false, false);
        _CurrentSession = SessionType::NewSlot;
    } else if (key == "back_bt") {
        // One step back: the level choice and the continue page return to the start page, the
        // new-game slot page returns to the level choice.
        switch (_CurrentSession) {
        case SessionType::ContinueSlot:
        case SessionType::LvSelect:
            _PlayTitleUIAnim(_CurrentSession == SessionType::ContinueSlot ? "slot-start" : "lv-start");
            _SetEmission(true, true, false);
            _StartCamColor(BACK_GRAY, 0.5f, -1);
            _CurrentSession = SessionType::Start;
            break;
        case SessionType::NewSlot:
            _PlayTitleUIAnim("slot-lv");
            _SetEmission(false, false, true);
            _CurrentSession = SessionType::LvSelect;
            break;
        case SessionType::Start:
            // No clip plays here, so control is given back at once and no sound is made.
            GameVar::CanOperator = true;
            sound = false;
            break;
        }
    } else if (key == "override_ok") {
        GameVar::GUICon->HideMsgBox(false);
        After(0.3f, [self = Engine::Ref<Engine::Component>(this)] {
            if (auto* t = static_cast<TitleBehaviourScript*>(self.Get())) t->_GameStart();
        });
        Sound::SoundController::EffPlay("fanfare_e_1b", 0, 0, 0, ApplyPitch());
        return;
    } else if (key == "override_cancel") {
        GameVar::GUICon->HideMsgBox(false);
        GameVar::CanOperator = true;
        Sound::SoundController::EffPlay("cursor11", 0, 0, 0, ApplyPitch());
        return;
    } else if (key == "override_mbox_back" || key == std::string(LOADER_MSG_BOX) + "_mbox_back") {
        GameVar::CanOperator = true;
        return;
    } else if (key == std::string(LOADER_MSG_BOX) + "_ok") {
        GameVar::GUICon->HideMsgBox(false);
        GameVar::CanOperator = true;
    }
    if (sound) Sound::SoundController::EffPlay("apply", 0, 0, 0, ApplyPitch());
}

void TitleBehaviourScript::_SlotTapped(int n) {
    // Stored from 0: slot_bt2 makes SaveSlot 1, and the #LoadSaveData step in _GameStart passes on
    // that same number.
    DataManager::SaveSlot = n - 1;
    const bool readable = _IsExistSaveData[static_cast<size_t>(n - 1)];
    if (_CurrentSession == SessionType::NewSlot) {
        // An occupied slot asks first; override_ok then continues with _GameStart, and
        // override_cancel leaves the player on the slot page.
        if (readable) {
            GameVar::GUICon->MsgBox("override", DataManager::GetMsg("title:override"),
                                    GUIController::OK | GUIController::Cancel, 1);
            GameVar::CanOperator = true;
            Sound::SoundController::EffPlay("apply", 0, 0, 0, ApplyPitch());
            return;
        }
    } else if (!readable) {
        // Nothing to continue here; let the player choose again.
        GameVar::CanOperator = true;
        return;
    }
    _GameStart();
    Sound::SoundController::EffPlay("fanfare_e_1b", 0, 0, 0, ApplyPitch());
}

void TitleBehaviourScript::_GameStart() {
    Sound::SoundController::BGMStop(0, 0.2f);
    auto* mask = GameVar::GUICon->AddSprite("mask", "mask_in", {0, 0}, 100, false);
    Lib::GameObjectUtils::FitScreenGUIGrid(mask);
    // The session is copied into the callback, so it needs nothing from this component when it
    // fires.
    const SessionType session = _CurrentSession;
    After(2.0f, [session] {
        if (session == SessionType::ContinueSlot)
            ChangeSceneBehaviourScript::LoadLevel(
                "map", std::make_shared<ChangeSceneBehaviourScript::StepList>(ChangeSceneBehaviourScript::StepList{
                           "#LoadSaveData:" + std::to_string(DataManager::SaveSlot)}));
        else if (session == SessionType::NewSlot)
            ChangeSceneBehaviourScript::LoadLevel("chr_select", nullptr);
    });
}

void TitleBehaviourScript::OnApplicationPause(bool paused) { Sound::SoundController::Mute(paused); }

void TitleBehaviourScript::OnDestroy() {
    _TitleUI = nullptr;
    _TitleParticle1 = _TitleParticle2 = _TitleParticle3 = nullptr;
    if (_Input) {
        // Handlers go first, as they hold a raw this pointer; the shared game state is released
        // last.
        _Input->HitGUI.Clear();
        _Input->Dispose();
        _Input.reset();
    }
    GameVar::Dispose();
}
