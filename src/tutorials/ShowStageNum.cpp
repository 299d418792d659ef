/*
 * Runs the stage number banner as one routine over two sprites, a word on the upper row and a
 * number on the lower one, which cross the screen in opposite directions. The moves are tweens run
 * by the shared timer, so the routine's waits have to be long enough for them to finish. The
 * routine ends by destroying its own object, and OnDestroy then removes both sprites, so they also
 * go when the banner is cut short.
 */
#include "tutorials/ShowStageNum.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/PosAnimation.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/SpriteText.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Player.h"

using Engine::Vector3;
using namespace Core::TimerActions;

namespace {

// Takes fractions of the screen; values outside 0 to 1 lie beyond its edge, so -0.2 and 1.2 are
// hidden places to start from or leave to.
Vector3 GuiPoint(float fx, float fy) {
    const Vector3 p = X2D::XGUI::GUIController::ScreenToGUI(
        {fx * static_cast<float>(Engine::Screen::Width()), fy * static_cast<float>(Engine::Screen::Height()), 0});
    return {p.x, p.y, 1};
}

// Gets an object ready to flash later: the clip is added but stopped, and the blend colour starts
// with alpha 0.
void Flashable(Engine::SceneObject& obj) {
    auto* anim = obj.GetComponent<Engine::Animation>();
    if (!anim) anim = obj.AddComponent<Engine::Animation>();
    anim->AddClip("mot/flash", "flash");
    anim->Stop();
    std::vector<Engine::MeshRenderer*> renderers;
    obj.GetComponentsInChildren(renderers);
    for (auto* r : renderers) {
        auto& m = r->GetMaterial();
        m.SetShader("Transparent/ConstantColor");
        m.SetColor("_BlendColor", Engine::Color{1, 1, 1, 0});
    }
}

// Without a target or a timer nothing moves, but the routine's waits run on and the banner still
// ends.
void Tween(Engine::SceneObject* target, Vector3 from, Vector3 to) {
    if (!target || !Core::GameVar::Timer) return;
    Core::GameVar::Timer->Add(std::make_shared<Anim::PosAnimation>(from, to, target, Anim::Transition::EaseInCubic,
                                                                   0.3f, 0.0f));
}

}  // namespace

std::string ShowStageNum::PaddedNumber(int stageIndex) {
    const std::string digits = std::to_string(stageIndex);
    const int len = static_cast<int>(digits.size());
    const int twice = CELLS - len;  // k = twice / 2, a half to the even neighbour
    int k = twice / 2;
    if (twice % 2 != 0 && k % 2 != 0) k += 1;
    // "7" leaves 8 cells and gets 4 blanks. "12" leaves 7, whose half 3.5 goes to 4, and the step
    // for even lengths brings it down to 3.
    if (len % 2 == 0) k -= 1;
    // Nine digits give k = 0 and ten give -1; without the test a negative count would turn into a
    // huge size.
    return (k > 0 ? std::string(static_cast<size_t>(k), '/') : std::string()) + digits;
}

void ShowStageNum::Start() { StartRoutine(_Banner()); }

Engine::Routine ShowStageNum::_Banner() {
    // s is where a sprite starts, e where it rests and h where it leaves.
    Vector3 s1 = GuiPoint(-0.2f, 0.6f), e1 = GuiPoint(0.5f, 0.6f), h1 = GuiPoint(1.2f, 0.6f);
    Vector3 s2 = GuiPoint(1.2f, 0.4f), e2 = GuiPoint(0.5f, 0.4f), h2 = GuiPoint(-0.2f, 0.4f);

    const int index = Core::DataManager::StageIndex ? Core::DataManager::StageIndex->Get() : 0;
    const std::string text = PaddedNumber(index);
    const bool even = std::to_string(index).size() % 2 == 0;

    auto* number = SpriteText::Create("SpriteText", CELLS, Core::XLayer::GUI, -1, 3, Engine::Color{1, 1, 1, 1},
                                      "font5", std::nullopt, 11, 0, 0.8f, 47);
    _StageIndexText = number;
    number->SetText(text);
    float b = 0;
    // Half the width of the number's mesh, or 0 without a mesh. All three points get the same
    // shift, so the path keeps its shape.
    if (auto* r = number->Renderer(); r && r->GetMesh()) b = r->GetMesh()->GetBounds().extents.x;
    if (even) b -= 0.01f;
    s2.x += b;
    e2.x += b;
    h2.x += b;

    auto& gui = *Core::GameVar::GUICon;
    _StageTxt = gui.AddSprite(TXT_KEY, "stage_txt", {s1.x, s1.y}, 1, false);
    Engine::SceneObject* word = _StageTxt->GameObject.Get();
    Engine::SceneObject* num = &number->Object();
    num->transform().SetPosition(s2);
    if (word) Flashable(*word);
    Flashable(*num);

    Tween(word, s1, e1);
    Tween(num, s2, e2);
    Sound::SoundController::EffPlay(std::string("fanfare_e_1b"), 0, 0, 0, 1);
    // As long as the tween, so the mask appears once both sprites have arrived.
    co_await Engine::Wait(0.3f);

    Engine::Ref<Engine::SceneObject> mask = Engine::ModelTemplate::Instantiate("eff/black_mask");
    if (mask) {
        Vector3 at{};
        if (auto& player = Core::GameVar::Player)
            if (auto obj = player->GetGameObject()) at = obj->transform().Position();
        mask->transform().SetPosition({at.x, at.y, at.z - 0.001f});
        // The timer removes the mask after 0.8 seconds, apart from the routine. The callback holds
        // a Ref and tests it, as the mask may already be gone.
        if (Core::GameVar::Timer)
            Core::GameVar::Timer->Add(std::make_shared<DelegateTimerAction>(
                [mask](const Core::FuncArgs&) {
                    if (mask) Engine::SceneObject::Destroy(mask.Get());
                },
                0.8f));
    }
    co_await Engine::Wait(0.1f);

    for (Engine::SceneObject* o : {word, num})
        if (o)
            if (auto* anim = o->GetComponent<Engine::Animation>()) anim->Play("flash");
    co_await Engine::Wait(1);

    Tween(word, e1, h1);
    Tween(num, e2, h2);
    // Longer than the 0.3 second tween, so both sprites are out before they are destroyed.
    co_await Engine::Wait(0.5f);

    Engine::SceneObject::Destroy(&Object());
}

void ShowStageNum::OnDestroy() {
    auto& gui = Core::GameVar::GUICon;
    // _StageTxt is tested but not followed, and the sprite is removed by key only if the GUI still
    // has it.
    if (_StageTxt && gui && gui->ContainsKey(TXT_KEY)) gui->Remove(TXT_KEY);
    _StageTxt = nullptr;
    if (_StageIndexText) Engine::SceneObject::Destroy(&_StageIndexText->Object());
    _StageIndexText = nullptr;
}
