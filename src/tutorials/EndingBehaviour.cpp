/*
 * Plays the ending scene with the player's fighter in it, scrolls the closing text and reports
 * when all is over. Start sets up the mask, the text, the models and the music; Update moves the
 * text in step with the clip and, once the clip has run out, starts _EndSequence. _IsCheckEnd is
 * true only between those two points, so the sequence is started once. The mask and text are
 * registry entries under fixed keys and are removed by key at the end.
 */
#include "tutorials/EndingBehaviour.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/GUISpriteText.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

using Engine::Vector3;

// closed is run by _EndSequence alone; if the object is destroyed before that point, the callback
// is not called.
EndingBehaviour* EndingBehaviour::Create(std::function<void()> closed) {
    auto* ending = Engine::SceneObject::Create(OBJECT_NAME)->AddComponent<EndingBehaviour>();
    ending->OnClosed = std::move(closed);
    return ending;
}

// Null before Start has found an animation and a clip name; Update takes null as the end of the
// scene.
Engine::AnimationState* EndingBehaviour::AnimState() const {
    return _Anim && !_ClipName.empty() ? _Anim->GetState(_ClipName) : nullptr;
}

void EndingBehaviour::Start() {
    _IsCheckEnd = true;
    // The registry must exist by now, since Start uses it without a check.
    auto& gui = *Core::GameVar::GUICon;

    auto* mask = gui.AddSprite(MASK_KEY, "black_mask", {0, 0}, 10, false);
    // Both clips are slowed to a fifth here: "hide" plays now, and "show" is played later by
    // _EndSequence.
    if (mask->GameObject)
        if (auto* anim = mask->GameObject->GetComponentInChildren<Engine::Animation>())
            for (const char* clip : {"hide", "show"})
                if (auto* st = anim->GetState(clip)) st->SetSpeed(0.2f);
    mask->PlayAnim("hide");

    const Vector3 at = X2D::XGUI::GUIController::ScreenToGUI({0.1f * static_cast<float>(Engine::Screen::Width()), 0, 0});
    _Text = gui.AddText(TEXT_KEY, Core::DataManager::GetMsg("ending"), -1, {at.x, at.y}, 101, 1,
                        Engine::Color{1, 1, 1, 1}, false, "font1");
    // Kept as the fixed start of the scroll, so Update can work out each position afresh instead
    // of adding up small steps.
    _TextPos = _Text->transform()->LocalPosition();

    // With no fighter on the stage, the stored player status supplies the model path.
    std::shared_ptr<Chraracter::ChrStatus> status =
        Core::GameVar::Player ? Core::GameVar::Player->Status : Core::DataManager::PlayerStatus;
    Engine::Transform* self = &Object().transform();
    Engine::SceneObject* chr =
        Engine::ModelTemplate::Instantiate("model/chr/" + (status ? status->ModelPath.value_or("") : ""), self);
    Engine::SceneObject* scene = Engine::ModelTemplate::Instantiate("model/event/ending", self);
    if (scene) {
        scene->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        scene->transform().SetPosition({0, -0.16f, 0});
        _Anim = scene->GetComponentInChildren<Engine::Animation>();
        if (_Anim) {
            // The model format names clips by file, which cannot hold the space; a model
            // without "Take 001" is followed by the clip it plays.
            if (_Anim->GetState(CLIP)) _ClipName = CLIP;
            else if (!_Anim->DefaultClip().empty()) _ClipName = _Anim->DefaultClip();
        }
        Engine::Transform* slot = nullptr;
        // Only direct children of the scene are searched, and the first match is used.
        for (auto* child : scene->transform().Children())
            if (child->Object().Name() == "chr_root") {
                slot = child;
                break;
            }
        if (slot && chr) {
            // The slot's first child makes way only when a fighter model was loaded to replace it.
            // Resetting the local position and scale below then lets the fighter follow the slot.
            if (!slot->Children().empty()) Engine::SceneObject::Destroy(&slot->Children().front()->Object());
            chr->transform().SetParent(slot, false);
            chr->transform().SetLocalPosition({0, 0, 0});
            chr->transform().SetLocalScale({1, 1, 1});
        }
    }

    Sound::SoundController::BGMPlay(std::string("ending"), 0, 0, 1);
}

void EndingBehaviour::Update() {
    if (!_IsCheckEnd) return;
    auto* st = AnimState();
    // Without the clip there is nothing to wait for: close rather than leave the script hanging.
    const float length = st ? st->Length() : 0;
    const float time = st ? st->Time() : 0;
    if (_Text && _Text->transform() && length > 0) {
        // At 5 s of a 20 s clip p is 0.25, so the text has covered a quarter of the way to
        // TEXT_END_Y. The length test above keeps this from dividing by zero.
        const float p = time / length;
        _Text->transform()->SetLocalPosition({_TextPos.x, _TextPos.y + (TEXT_END_Y - _TextPos.y) * p, _TextPos.z});
    }
    if (!st || time >= length) {
        // Cleared before the routine starts; otherwise each frame of its 2 s wait would start
        // another one.
        _IsCheckEnd = false;
        StartRoutine(_EndSequence());
    }
}

Engine::Routine EndingBehaviour::_EndSequence() {
    if (auto& gui = Core::GameVar::GUICon)
        if (auto* mask = gui->ContainsKey(MASK_KEY) ? gui->Get<X2D::XGUI::GUISprite>(MASK_KEY) : nullptr)
            mask->PlayAnim("show");
    Sound::SoundController::BGMStop(0, 1);
    co_await Engine::Wait(2);

    // Looked up again after the wait, and each key is tested, because the registry or its entries
    // may have gone in the meantime.
    if (auto& gui = Core::GameVar::GUICon) {
        if (gui->ContainsKey(MASK_KEY)) gui->Remove(MASK_KEY);
        if (gui->ContainsKey(TEXT_KEY)) gui->Remove(TEXT_KEY);
    }
    _Text = nullptr;
    Engine::SceneObject::Destroy(&Object());
    // The callback comes last, after the GUI entries are removed. Moving it to a local first means
    // the call does not rely on a member of the object being destroyed.
    if (auto closed = std::move(OnClosed)) closed();
}

void EndingBehaviour::OnDestroy() {
    _Anim = nullptr;
    _Text = nullptr;
}
