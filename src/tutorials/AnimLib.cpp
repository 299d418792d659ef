/*
 * Plays two timed presentations with sprites kept under fixed keys in the shared GUI registry. The
 * arrow is removed by a timer, while the new-skill show is a routine on the sender that waits
 * between its steps. That show first presents the icon with a large glow, then sets up the
 * player's skills again, refreshes the button and glows over it. Calls into the stage go through
 * two replaceable function objects.
 */
#include "tutorials/AnimLib.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "stage/GameBehaviourScript.h"
#include "stage/fighters/Player.h"

using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;

namespace Animations {

// The stage scene's own operations; tests stand in their own.
decltype(AnimLib::_RefreshSkillButton) AnimLib::_RefreshSkillButton =
    [](Engine::Component& game, const std::optional<std::string>& skill_key, const std::optional<std::string>& clip) {
        // A game component of another class fails the cast, and the call does nothing.
        if (auto* stage = dynamic_cast<GameBehaviourScript*>(&game)) stage->RefreshSkillButton(skill_key, clip);
    };
decltype(AnimLib::_RecoveryCoolTime) AnimLib::_RecoveryCoolTime = [](Engine::Component& game) {
    if (auto* stage = dynamic_cast<GameBehaviourScript*>(&game)) stage->RecoveryCoolTime();
};

namespace {

constexpr const char* NEXT_KEY = "go_next";
constexpr const char* ICON_KEY = "get_skill_icon";
constexpr const char* EFF_KEY = "get_eff";

void RemoveIfPresent(const char* key) {
    auto& gui = Core::GameVar::GUICon;
    // Covers both a registry that is already gone and a key that was never added or has been
    // removed.
    if (gui && gui->ContainsKey(key)) gui->Remove(key);
}

Vector2 GuiPoint(float screenX, float screenY) {
    const Vector3 p = GUIController::ScreenToGUI({screenX, screenY, 0});
    return {p.x, p.y};
}

float ScreenW() { return static_cast<float>(Engine::Screen::Width()); }
float ScreenH() { return static_cast<float>(Engine::Screen::Height()); }

void SetScale(GUISprite* sprite, float s) {
    if (sprite && sprite->GameObject) sprite->GameObject->transform().SetLocalScale({s, s, s});
}

}  // namespace

void AnimLib::ShowNextStage(const std::string& dir) {
    auto& gui = Core::GameVar::GUICon;
    if (!gui) return;
    const bool left = dir == "L";
    const Vector2 pos = left ? Vector2{0.16f, 0.03f} : Vector2{-0.16f, 0.03f};
    // An arrow still on show holds the same key, so it goes before the new one is added.
    RemoveIfPresent(NEXT_KEY);
    auto* arrow = gui->AddSprite(NEXT_KEY, "go_next", pos, 0, false);
    if (arrow && arrow->GameObject) arrow->GameObject->transform().SetLocalScale({left ? -1.0f : 1.0f, 1, 1});
    // Each timer takes only its own arrow: a later call's arrow stays its full time.
    std::weak_ptr<X2D::XGUI::XGUIObj> made = gui->Find(NEXT_KEY);
    if (Core::GameVar::Timer)
        Core::GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
            [made](const Core::FuncArgs&) {
                auto& g = Core::GameVar::GUICon;
                auto mine = made.lock();
                // With calls at 0 s and 2 s, the first timer fires at 3 s, finds that the
                // registered arrow is not its own and leaves it; the second timer removes it at 5
                // s.
                if (g && mine && g->Find(NEXT_KEY) == mine) g->Remove(NEXT_KEY);
            },
            NEXT_STAGE_TIME));
}

void AnimLib::ShowGetSkill(Engine::Component* sender, Engine::Component* game, const std::string& skill_key,
                           Core::FuncDelegate on_complete, int skill_index) {
    // The sender hosts the routine, so without one nothing is shown and on_complete is not run.
    if (!sender) return;
    sender->StartRoutine(_GetSkillRoutine(Engine::Ref<Engine::Component>(game), skill_key, std::move(on_complete),
                                          skill_index));
}

Engine::Routine AnimLib::_GetSkillRoutine(Engine::Ref<Engine::Component> game, std::string skill_key,
                                          Core::FuncDelegate on_complete, int skill_index) {
    // The registry is read afresh after every wait: the scene may have ended meanwhile.
    auto* gui = Core::GameVar::GUICon.get();
    if (!gui) co_return;
    const Vector2 centre = GuiPoint(ScreenW() / 2, ScreenH() / 2);

    auto* icon = gui->AddSprite(ICON_KEY, "skill_icon", centre, 2, false);
    if (icon && icon->GameObject) {
        if (auto* r = icon->GameObject->GetComponentInChildren<Engine::MeshRenderer>())
            r->GetMaterial().SetMainTexture(Engine::Texture::Load("tex/skill/icon/" + skill_key));
        // The clip runs at a fifth of its speed, set before it is started below.
        if (auto* anim = icon->GameObject->GetComponentInChildren<Engine::Animation>())
            if (auto* st = (*anim)["over"]) st->SetSpeed(0.2f);
        icon->PlayAnim("over");
    }

    Engine::Ref<Engine::SceneObject> mask = Engine::ModelTemplate::Instantiate("eff/black_mask");
    if (mask) {
        // Without a player object the mask stays at the origin, apart from the small z offset.
        Vector3 at{};
        if (auto& player = Core::GameVar::Player)
            if (auto obj = player->GetGameObject()) at = obj->transform().Position();
        mask->transform().SetPosition({at.x, at.y, at.z - 0.001f});
    }

    auto* eff = gui->AddSprite(EFF_KEY, "get_eff", centre, 1, false);
    for (int i = 0; i < 10; ++i) {
        // The glow grows from 0 to 0.4 * 0.1 * 9 = 0.36 in ten steps. The loop after the 5 s hold
        // runs from 0.4 down to 0.04, and then the sprite is removed.
        SetScale(eff, 0.4f * 0.1f * static_cast<float>(i));
        co_await Engine::Wait(0.01f);
    }
    co_await Engine::Wait(5);
    for (int i = 0; i < 10; ++i) {
        SetScale(eff, 0.4f * 0.1f * static_cast<float>(10 - i));
        co_await Engine::Wait(0.01f);
    }

    RemoveIfPresent(ICON_KEY);
    RemoveIfPresent(EFF_KEY);
    if (mask) Engine::SceneObject::Destroy(mask.Get());
    co_await Engine::Wait(1);

    // Fetched again because the scene may have ended during the waits; in that case the show stops
    // here and the skills are not set up again.
    gui = Core::GameVar::GUICon.get();
    if (!gui) co_return;
    // Index 0 lands at 0.07 of the screen width, 1 at 0.19 and 2 at 0.31, all at a tenth of the
    // height.
    Vector2 at = GuiPoint((0.12f * static_cast<float>(skill_index) + 0.07f) * ScreenW(), 0.1f * ScreenH());
    // Slot 4 does not follow the row's spacing: its x is taken from the screen's width with a
    // fixed offset, while y stays as computed above.
    if (skill_index == 4) at.x = GuiPoint(ScreenW(), ScreenH() + 1).x + 0.048f;
    eff = gui->AddSprite(EFF_KEY, "get_eff", at, -1, false);

    if (auto& player = Core::GameVar::Player) player->InitSkillAndAction();
    // game is a Ref, so a stage destroyed during the waits is skipped here and at the end.
    if (game && _RefreshSkillButton) _RefreshSkillButton(*game, skill_key, std::string("over"));

    for (int i = 0; i < 10; ++i) {
        // The same grow and shrink at a quarter of the size: 0 up to 0.09, a 1 s hold, then 0.1
        // down to 0.01.
        SetScale(eff, 0.1f * 0.1f * static_cast<float>(i));
        co_await Engine::Wait(0.01f);
    }
    co_await Engine::Wait(1);
    for (int i = 0; i < 10; ++i) {
        SetScale(eff, 0.1f * 0.1f * static_cast<float>(10 - i));
        co_await Engine::Wait(0.01f);
    }

    RemoveIfPresent(EFF_KEY);
    if (game && _RecoveryCoolTime) _RecoveryCoolTime(*game);
    if (Core::GameVar::Timer && on_complete)
        Core::GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(std::move(on_complete), 0.0f));
}

}  // namespace Animations
