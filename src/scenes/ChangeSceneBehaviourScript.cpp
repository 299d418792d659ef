/*
 * Runs a scene start as a queue of strings: resource paths are loaded to warm them up, and steps
 * starting with # run commands. Init builds or takes the queue and puts up the mask, and the
 * loading screen if wanted; Update then takes up to six steps per tick. #Init ends its tick and
 * starts the fade-out, and #OnLoaded gives cameras and sound back, calls the sender's Init and
 * OnLoaded and destroys the loader. Between scenes, static members carry the next queue, the level
 * name and a message for the title.
 */
#include "scenes/ChangeSceneBehaviourScript.h"

#include <algorithm>
#include <cstdio>

#include <pugixml.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/timeractions/anim/AlphaAnimation.h"
#include "framework/CameraManager.h"
#include "framework/debug/DLog.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/PathString.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/SpriteText.h"
#include "framework/gui/TextEffect.h"
#include "gamedata/DataManager.h"
#include "gamedata/PreLoadDataCreater.h"
#include "scenes/LoaderSeams.h"
#include "script/host/ScriptEvent.h"

using Core::DataManager;
using Core::GameVar;

std::shared_ptr<ChangeSceneBehaviourScript::StepList> ChangeSceneBehaviourScript::_TempQueue;
std::optional<std::string> ChangeSceneBehaviourScript::_NextLevel;
std::optional<std::string> ChangeSceneBehaviourScript::_TitleMessage;

namespace {

const Engine::Color WHITE{1, 1, 1, 1};

using Engine::Text::UnifyLineEnds;

// Empty lines add no step: a, an empty line and b give two steps. A last line without a line end
// counts too, as end then falls back to the text's size.
void AppendLines(const std::string& text, ChangeSceneBehaviourScript::StepList& queue) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) queue.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

Engine::Camera* GUICamera() { return GameVar::Camera ? GameVar::Camera->GUICam.Get() : nullptr; }
Engine::Camera* MainCamera() { return GameVar::Camera ? GameVar::Camera->MainCam.Get() : nullptr; }

Engine::AudioListener* SoundFacadeListener() {
    auto* sound = Sound::SoundController::GetSoundObject();
    return sound ? sound->GetComponent<Engine::AudioListener>() : nullptr;
}

}  // namespace

// ---- hand-over and step lists

void ChangeSceneBehaviourScript::LoadLevel(const std::string& level, std::shared_ptr<StepList> queue) {
    // Stored before the switch, because the next loader's Init looks here first. A null queue also
    // drops one left from before, and that loader then reads its own preload file.
    _TempQueue = std::move(queue);
    _NextLevel = level;
    // Scenes that are not built yet are not registered: stay rather than tear the scene down.
    if (!Engine::SceneManager::Has(level)) {
        Engine::Log::Warning("scene [" + level + "] is not registered");
        return;
    }
    Engine::SceneManager::LoadLevel(level);
}

void ChangeSceneBehaviourScript::AddPreloadData(const std::string& path, StepList& queue) {
    auto text = Engine::Resources::LoadText(path);
    if (!text) {
        // A missing list is just warned about; queue keeps what it had and loading goes on.
        Engine::Log::Warning("preload list [" + path + "] not found");
        return;
    }
    // Only CR LF pairs are line ends here; a lone CR stays in its line.
    AppendLines(Engine::Text::DropCrOfCrLf(*text), queue);
}

void ChangeSceneBehaviourScript::AddScenePreload(const std::string& path, StepList& queue) {
    auto doc = Engine::Resources::LoadXml(path);
    if (!doc || !doc->document_element()) {
        Engine::Log::Warning("preload file [" + path + "] not found");
        return;
    }
    for (auto child : doc->document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        // A namespace prefix is cut off, so x:preload counts as preload.
        if (auto colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
        if (name != "preload") continue;
        // Tabs go, so tab-indented lines still give plain paths; spaces stay part of the line. An
        // element without text gives an empty string and adds no steps.
        std::string text;
        for (char c : std::string_view(child.text().get()))
            if (c != '\t') text.push_back(c);
        AppendLines(Core::PathString::Replace(UnifyLineEnds(text)), queue);
    }
}

// Pads both numbers to three digits; larger ones are printed in full, and 64 bytes hold even two
// of the longest ints.
std::string ChangeSceneBehaviourScript::CounterText(int loaded, int total) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%03d/%03d", loaded, total);
    return buf;
}

std::optional<std::string> ChangeSceneBehaviourScript::TakeTitleMessage() {
    auto msg = std::move(_TitleMessage);
    // Moving from an optional leaves it engaged, so without the reset a second call would return a
    // message again.
    _TitleMessage.reset();
    return msg;
}

// ---- start

void ChangeSceneBehaviourScript::Init(Scenes::ILoadBase* sender, const std::string& path, bool is_show_eff,
                                      const std::optional<std::string>& preload_data_id) {
    StepList list{"#TextEffet"};
    if (_TempQueue) {
        list.insert(list.end(), _TempQueue->begin(), _TempQueue->end());
        // clear empties the shared list for its other holders too; the reset makes sure that the
        // queue serves one scene start only.
        _TempQueue->clear();
        _TempQueue.reset();
    } else {
        Engine::Log::Info(path);
        AddScenePreload(path, list);
        // Without an id, neither the player's resources nor the battle list are added.
        if (preload_data_id) {
            AddPreloadData(std::string(Core::PathString::DATA_PRELOAD) + *preload_data_id, list);
            if (DataManager::PlayerStatus) {
                Core::PreLoadDataCreater collector;
                collector.AddChr(*DataManager::PlayerStatus);
                // Collected paths that the files already listed are skipped, so they are not
                // loaded twice.
                if (auto paths = collector.GetDataPathList())
                    for (const auto& p : *paths)
                        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
                collector.Dispose();
            }
            AddPreloadData("data/sys/preload_battle", list);
        }
    }
    // The order matters: #Init starts the fade-out and a wait of 0.8 s, and #OnLoaded then hands
    // over and destroys the loader.
    list.push_back("#Init");
    list.push_back("#OnLoaded");
    Init(sender, std::move(list), is_show_eff);
}

// Takes the list as it stands, so the caller has to end it with #Init and #OnLoaded; without
// #OnLoaded the sender would not be called.
void ChangeSceneBehaviourScript::Init(Scenes::ILoadBase* sender, StepList list, bool is_show_eff) {
    _Sender = sender;
    _SenderRef = dynamic_cast<Engine::Component*>(sender);
    // Remembered separately, because an empty _SenderRef can later mean either no component at all
    // or a destroyed one, and _OnLoaded must tell them apart.
    _SenderIsComponent = static_cast<bool>(_SenderRef);
    _Queue = std::move(list);
    _IsShowEff = is_show_eff;
    Engine::Time::SetTimeScale(1);

    transform().SetPosition({0, 0, -1});

    if (auto* mask = Engine::ModelTemplate::Instantiate("eff/black_mask")) {
        _BlackMask = mask;
        mask->transform().SetPosition({0, 0, -1});
        // Fully opaque: the mask's own colour, alpha 1.
        std::vector<Engine::MeshRenderer*> renderers;
        mask->GetComponentsInChildren(renderers);
        for (auto* r : renderers) {
            Engine::Color c = r->GetMaterial().GetColor();
            c.a = 1;
            r->GetMaterial().SetColor(c);
        }
    }
    if (auto* mesh = Engine::ModelTemplate::Instantiate("eff/test_eff_fbx")) {
        _MeshModel = mesh;
        mesh->transform().SetPosition({0, 0, -2});
        mesh->transform().SetParent(&transform());
    }

    _Loaded = 0;
    _StepTimer = START_WAIT;
    _LoadTotal = static_cast<int>(_Queue.size());

    // The facade's listener is off while the loader has its own, so that two are not active
    // together; _OnLoaded turns it on again.
    if (auto* listener = SoundFacadeListener()) listener->SetEnabled(false);
    _Listener = Object().AddComponent<Engine::AudioListener>();

    if (auto* gui = GUICamera()) gui->SetEnabled(false);
    if (auto* main = MainCamera()) {
        // Saved for _OnLoaded. Until then things further than 10 units from the main camera are
        // not drawn.
        _MainCamFar = main->FarClipPlane();
        main->SetFarClipPlane(10);
    }

    // A start without the screen leaves _InfoMsg null and the picture and bar empty; later code
    // tests for that.
    if (!_IsShowEff) return;
    if (GameVar::GUICon) {
        _InfoMsg = GameVar::GUICon->AddText(INFO_MSG, 7, SpriteText::ALIGN_CENTER, {0, -0.15f}, 3, 0.8f,
                                            WHITE, false, "font1");
        if (auto* obj = _InfoMsg ? _InfoMsg->gameObject() : nullptr) {
            obj->SetLayerRecursive(0);
            obj->transform().SetParent(&transform());
        }
    }
    if (auto* gui = Engine::ModelTemplate::Instantiate("gui/loading-ui")) {
        _GUI = gui;
        // Scales with the aspect ratio: 0.83 at 5:3, about 0.89 at 1920 by 1080. The lower bound
        // of 1 keeps a zero height from dividing by zero.
        float s = 0.83f * (float(Engine::Screen::Width()) / float(std::max(1, Engine::Screen::Height()))) / 1.6666666f;
        gui->transform().SetLocalScale({s, s, s});
        if (auto* particle = gui->transform().Find("particle"))
            if (auto* ps = particle->Object().GetComponent<Engine::ParticleSystem>()) {
                ps->Simulate(1);
                ps->Play();
            }
    }
    if (auto* bar = Engine::ModelTemplate::Instantiate("gui/boss_hp_bar")) {
        _Bar_Parent = bar;
        // Like the counter, seen by the main camera while the GUI camera is off.
        bar->SetLayerRecursive(0);
        bar->transform().SetParent(&transform());
        bar->transform().SetLocalPosition({0.07f, -0.12f, 3});
        auto child = [&](const char* name) -> Engine::SceneObject* {
            auto* t = bar->transform().Find(name);
            return t ? &t->Object() : nullptr;
        };
        // The bar's three parts share one material with the loading texture; any other part of
        // the model (its track) keeps its own look.
        std::vector<Engine::MeshRenderer*> renderers;
        for (const char* name : {"center", "right", "left"})
            if (auto* part = child(name)) part->GetComponentsInChildren(renderers);
        if (!renderers.empty()) {
            auto first = renderers.front()->SharedMaterial();
            // A copy, so that changing texture and shader leaves other users of the model's
            // material alone.
            auto mat = first ? std::make_shared<Engine::Material>(*first) : std::make_shared<Engine::Material>("");
            if (Engine::Resources::Exists("tex/load_bar")) mat->SetMainTexture(Engine::Texture::Load("tex/load_bar"));
            mat->SetShader("Transparent/Constant");
            for (auto* r : renderers) r->SetSharedMaterial(mat);
        }
        _Bar_Center = child("center");
        _Bar_Right = child("right");
        _Bar_Left = child("left");
        if (auto* right = _Bar_Right.Get()) {
            // Saved as the full position; the bar starts empty, with this end at x 0 and the
            // center scaled to 0.
            _Bar_RightStartPos = right->transform().LocalPosition();
            right->transform().SetLocalPosition({0, _Bar_RightStartPos.y, _Bar_RightStartPos.z});
        }
        if (auto* center = _Bar_Center.Get()) center->transform().SetLocalScale({0, 1, 1});
    }
}

void ChangeSceneBehaviourScript::Start() {
    // What the previous scene loaded and nothing uses any more goes now, before this one loads.
    Engine::Resources::UnloadUnused();
}

// ---- every frame

void ChangeSceneBehaviourScript::_ShowProgress() {
    // Without the clamp the bar would overshoot its frame at "#Init", where _Loaded = _LoadTotal.
    float f = _LoadTotal > 1 ? float(_Loaded) / float(_LoadTotal - 1) : 1.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    // The center's width and the right end's offset use the same f, so they stay joined: with ten
    // steps and six taken it is 6 / 9, about two thirds.
    if (auto* center = _Bar_Center.Get()) center->transform().SetLocalScale({f, 1, 1});
    if (auto* right = _Bar_Right.Get())
        right->transform().SetLocalPosition({f * _Bar_RightStartPos.x, _Bar_RightStartPos.y, _Bar_RightStartPos.z});
}

void ChangeSceneBehaviourScript::Update() {
    if (_Stopped) return;
    // The fade-out started by #Init runs on this timer, so the loader has to drive it.
    if (GameVar::Timer) GameVar::Timer->Update();
    if (_IsShowEff) _ShowProgress();
    if (_StepTimer > 0) {
        _StepTimer -= Engine::Time::DeltaTime();
        return;
    }
    // Set before the steps run, so that the longer wait set by #Init is not overwritten.
    _StepTimer = TICK_TIME;
    // Twenty steps, the closing ones included, take five ticks: three of six, then #Init, which
    // ends its tick, then #OnLoaded.
    for (int n = 0; n < STEPS_PER_TICK && !_Queue.empty(); ++n) {
        // Moved out and removed first, since the step may clear the queue itself, as #LoadSaveData
        // does on failure.
        std::string step = std::move(_Queue.front());
        _Queue.erase(_Queue.begin());
        ++_Loaded;
        if (_IsShowEff) {
            // One ahead of the steps taken, so with ten steps the counter reads 010/010 at #Init,
            // the ninth.
            _InfoText = CounterText(_Loaded + 1, _LoadTotal);
            if (_InfoMsg) _InfoMsg->SetText(_InfoText);
        }
        if (!_RunStep(step)) break;
    }
}

bool ChangeSceneBehaviourScript::_RunStep(const std::string& step) {
    // The empty check must come first, as front on an empty string is undefined.
    if (step.empty() || step.front() != '#') {
        _LoadResource(step);
        return true;
    }
    std::string name = step;
    std::optional<std::string> arg;
    // Splits at the first colon and stops at a second: #LoadPlayer:c001 gives #LoadPlayer and
    // c001, and #Script:a:b gives just a as the argument.
    if (auto c1 = step.find(':'); c1 != std::string::npos) {
        name = step.substr(0, c1);
        auto c2 = step.find(':', c1 + 1);
        arg = step.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    }

    if (name == "#TextEffet") {
        TextEffect::Create("1234", {0, 0, -6}, 1, WHITE);
    } else if (name == "#InitVars") {
        if (DataManager::StageIndex) DataManager::StageIndex->Set(1);
        DataManager::CurrentStageOnMap = "s01";
        if (DataManager::PlayerData) DataManager::PlayerData->Reset();
        auto vars = Engine::Resources::LoadXml("data/sys/default_var");
        if (!vars) throw Core::GameException("data/sys/default_var not found");
        DataManager::LoadVars(vars->document_element());
    } else if (name == "#MapPosLinkData") {
        if (Scenes::LoaderSeams::BuildMapPosLinkData)
            Scenes::LoaderSeams::BuildMapPosLinkData(arg.value_or(""), &Object());
        else
            Engine::Log::Warning("map position graph [" + arg.value_or("") + "] skipped: no map module");
    } else if (name == "#LoadSaveData") {
        if (!DataManager::LoadGame()) {
            // A slot that cannot be read: no scene to continue into; back to the title, which says why.
            Engine::Log::Warning("save slot " + std::to_string(DataManager::SaveSlot) + " could not be loaded");
            _Queue.clear();
            // Together with the cleared queue this keeps Update idle until the title scene
            // replaces this one.
            _Stopped = true;
            // Static, so the text survives this loader; the title screen fetches it through
            // TakeTitleMessage.
            _TitleMessage = DataManager::GetMsg(LOAD_FAILED_MSG);
            // The sound facade outlives the scene: give it its listener back.
            if (auto* listener = SoundFacadeListener()) listener->SetEnabled(true);
            LoadLevel("title", nullptr);
            return false;
        }
    } else if (name == "#Script") {
        Core::ScriptEvent::ForLoaderStep(arg.value_or(""));
    } else if (name == "#LoadPlayer") {
        DataManager::LoadPlayerStatus(arg.value_or(""));
    } else if (name == "#Init") {
        // Counts as complete, so the bar stands full during the wait that follows.
        _Loaded = _LoadTotal;
        _StepTimer = INIT_WAIT;
        if (_IsShowEff && GameVar::Timer) {
            using Core::TimerActions::Anim::AlphaAnimation;
            auto fade = [](Engine::SceneObject* o) {
                GameVar::Timer->Add(std::make_shared<AlphaAnimation>(1.0f, 0.0f, o, Core::TimerActions::Anim::Transition::EaseInSine,
                                                                     0.4f, 0.2f));
            };
            if (auto* bar = _Bar_Parent.Get()) {
                std::vector<Engine::MeshRenderer*> renderers;
                bar->GetComponentsInChildren(renderers);
                for (auto* r : renderers) fade(r->ObjectPtr());
            }
            if (auto* obj = _InfoMsg ? _InfoMsg->gameObject() : nullptr) fade(obj);
        }
        return false;
    } else if (name == "#OnLoaded") {
        _OnLoaded();
        return false;
    } else {
        // A misspelt command stops here, whereas a missing resource is just logged.
        throw Core::GameException("ChangeSceneBehaviourScript.Update -> queue [" + name + "] unknown");
    }
    return true;
}

void ChangeSceneBehaviourScript::_LoadResource(const std::string& path) {
    // Resolve is tried only for a valid path; either failure ends in the same log entry, and
    // loading goes on.
    auto found = Engine::Resources::IsValidPath(path) ? Engine::Resources::Resolve(path) : std::nullopt;
    if (!found) {
        DDebug::DLog::Trace("[E]" + path);
        Engine::Log::Error("[E]" + path);
        return;
    }
    const std::string& ext = found->extension;
    if (ext == "model") {
        // A child of the loader, so it goes when the loader is destroyed.
        auto* obj = Engine::ModelTemplate::Instantiate(path, &transform());
        if (!obj) return;
        obj->transform().SetPosition({0, 0, -3});
        // Warm-up only: the model must not act or animate.
        for (const auto& owned : obj->Components()) {
            auto* c = owned.get();
            if (dynamic_cast<Engine::MeshRenderer*>(c) || dynamic_cast<Engine::Animation*>(c) ||
                dynamic_cast<Engine::ParticleSystem*>(c))
                continue;
            c->SetEnabled(false);
            break;
        }
        std::vector<Engine::Animation*> anims;
        obj->GetComponentsInChildren(anims);
        for (auto* a : anims) a->SetEnabled(false);
    } else if (ext == "png" || ext == "jpg") {
        auto tex = Engine::Texture::Load(path);
        // Putting the texture on the mesh has it drawn while loading; without the mesh it is just
        // loaded.
        if (auto* mesh = _MeshModel.Get())
            if (auto* r = mesh->GetComponent<Engine::MeshRenderer>()) r->GetMaterial().SetMainTexture(tex);
    } else if (ext == "wav" || ext == "ogg") {
        auto clip = Engine::AudioClip::Load(path);
        // A source per clip, played at volume 0 so nothing is heard; the sources go with the
        // loader's object.
        auto* source = Object().AddComponent<Engine::AudioSource>();
        source->SetClip(clip);
        source->SetVolume(0);
        source->Play();
    }
}

void ChangeSceneBehaviourScript::_OnLoaded() {
    // Cameras and listener are restored before the sender's Init runs, because that may measure or
    // place things with them, as the fighter selection does.
    if (auto* gui = GUICamera()) gui->SetEnabled(true);
    if (auto* main = MainCamera()) main->SetFarClipPlane(_MainCamFar);
    if (_IsShowEff) {
        if (GameVar::Camera) GameVar::Camera->InitPos({0, 0, 0});
        if (auto* gui = _GUI.Get()) Engine::SceneObject::Destroy(gui);
        _IsShowEff = false;
    }
    if (auto* l = _Listener.Get()) Engine::Component::Destroy(l);
    if (auto* listener = SoundFacadeListener()) listener->SetEnabled(true);
    if (auto* mask = _BlackMask.Get()) Engine::SceneObject::Destroy(mask);
    _Stopped = true;
    // The scene may have ended under the loader (its component destroyed): nobody to hand over to.
    Scenes::ILoadBase* sender = _SenderIsComponent && !_SenderRef ? nullptr : _Sender;
    if (sender) {
        sender->Init();
        sender->OnLoaded();
    }
    // Last, as the warm-up models and sound sources go with this object.
    Engine::SceneObject::Destroy(&Object());
}

void ChangeSceneBehaviourScript::OnDestroy() {
    _Queue.clear();
    // The mask and the picture are objects of their own: they go with the loader however it ends.
    if (auto* mask = _BlackMask.Get()) Engine::SceneObject::Destroy(mask);
    if (auto* gui = _GUI.Get()) Engine::SceneObject::Destroy(gui);
    _BlackMask.Reset();
    _GUI.Reset();
    _Sender = nullptr;
    _SenderRef.Reset();
    _MeshModel.Reset();
    _Bar_Parent.Reset();
    _Bar_Center.Reset();
    _Bar_Right.Reset();
    _Bar_Left.Reset();
    _InfoMsg = nullptr;
    // The counter is registered with GUICon by key; a start without the screen did not add it,
    // hence the check.
    if (GameVar::GUICon && GameVar::GUICon->ContainsKey(INFO_MSG)) GameVar::GUICon->Remove(INFO_MSG);
}
