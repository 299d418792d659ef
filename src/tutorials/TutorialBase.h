#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/gui/BehaviourBase.h"

namespace Engine {
class SceneObject;
class MeshRenderer;
}  // namespace Engine
namespace X2D::XGUI {
class GUISpriteText;
}
class TapFinger;
class ScreenBorder;

// Base of the tutorials and reward events that scripts add by name: the caption typed word by
// word at the lower left, and the helpers every tutorial shares (pointer polling, freezing the
// scene, guided walk, hints). Subclasses run Start, Update and OnDestroy of this base first.
class TutorialBase : public BehaviourBase {
public:
    static constexpr const char* TEXT_KEY = "tutorial_text";
    static constexpr int TEXT_LIMIT = 25;
    static constexpr int TEXT_DEPTH = 220;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The part of the caption shown so far (tests and subclasses).
    const std::string& ShownText() const { return _TextTmp2; }
    bool IsTyping() const { return _IsAnim; }
    bool IsSwitch() const { return _IsSW; }
    Engine::SceneObject* TextBack() const { return _TextBack.Get(); }

    // Starts a new caption at once; offsetX is a fraction of the screen width added to the
    // margin. The empty text clears the caption.
    void _SetText(std::string_view text, float offsetX = 0);

protected:
    // ---- shared conventions
    // Polls the pointer while _CanOperator is set: presses the GUI on the press, hands the
    // released key (none for the game area) to _HitGUI.
    void _PollPointer();
    // The tapped key at release: none stands for a tap outside every GUI object.
    virtual void _HitGUI(const std::optional<std::string>& /*key*/) {}
    // Every frame while the pointer is down, before its position is taken.
    virtual void _OnPointerHeld() {}
    // Switches the scene component (GameVar.Mono) off while a step waits for the player.
    static void _SetSceneEnabled(bool enabled);
    // Walks the player to (x, depth), one step per frame; the scene component stays on.
    Engine::Routine _WalkTo(Engine::Vector2 target);
    // The frame around the screen.
    void _ShowBorder();
    void _HideBorder();
    // The tutorial ends: its own object goes.
    void _End();

    bool _CanOperator = false;
    bool _IsMouseDown = false;
    Engine::Vector2 _MouseCurrentPos{};
    int _EventIndex = 0;
    Engine::Ref<TapFinger> _Finger;
    Engine::Ref<ScreenBorder> _Border;

private:
    void _SetBand(size_t shownLength);
    void _PlaceCaption(float offsetX);

    X2D::XGUI::GUISpriteText* _Text = nullptr;
    Engine::Ref<Engine::SceneObject> _TextBack;
    Engine::Ref<Engine::MeshRenderer> _BackRenderer;
    std::string _TextTmp1;
    std::string _TextTmp2;
    float _Timer = 0;
    float _TimeMax = 0;
    bool _IsAnim = false;
    bool _IsSW = false;
};
