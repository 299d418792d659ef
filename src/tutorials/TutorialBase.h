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

    // ---- shared with the scroll screen
    // The item rise of the reward events: 20 steps up, spinning, then "boss_win" and 1 s.
    static Engine::Routine _RiseItem(Engine::Ref<Engine::SceneObject> item);
    // The practice dummy: an enemy of the status "c000" at the fighter position (x, height,
    // depth) under the stage root. Without the record it is left out, with a log line.
    static void _AddDummy(const std::string& name, Engine::Vector3 pos);

protected:
    // ---- shared conventions
    // Polls the pointer while _CanOperator is set: presses the GUI on the press, hands the
    // released key (none for the game area) to _HitGUI. While the stage's touch control runs
    // too, the registry is left to it: only releases of presses that began off the GUI come
    // through (as none), so one tap never both works a button and passes a lesson.
    void _PollPointer();
    // The tapped key at release: none stands for a tap outside every GUI object.
    virtual void _HitGUI(const std::optional<std::string>& /*key*/) {}
    // Every frame while the pointer is down, before its position is taken.
    virtual void _OnPointerHeld() {}
    // Switches the scene component (GameVar.Mono) off while a step waits for the player.
    static void _SetSceneEnabled(bool enabled);
    // Walks the player to (x, depth), one step per frame; the scene component stays on. Each
    // step adds 0.001 to _WalkSteps (steps, not elapsed time). A walk that gets no nearer for
    // WALK_STALL_TIME of playing time (a target the stage limits keep out of reach) gives up.
    struct WalkSpeeds {
        float NearDist = 0.2f;
        float FarSpeed = 0.008f;
        float NearSpeed = 0.002f;
    };
    static constexpr float WALK_ARRIVE_DIST = 0.02f;
    static constexpr float WALK_STALL_TIME = 3.0f;
    Engine::Routine _WalkTo(Engine::Vector2 target, WalkSpeeds speeds);
    Engine::Routine _WalkTo(Engine::Vector2 target);
    // The reward events' walk: on arrival the player faces the screen's right (-1) and rests
    // `rest` seconds less the step counter, at least 0.
    Engine::Routine _WalkAndRest(Engine::Vector2 target, float rest, WalkSpeeds speeds);
    Engine::Routine _WalkAndRest(Engine::Vector2 target, float rest);

    // The frame around the screen.
    void _ShowBorder();
    void _HideBorder();
    // The tutorial ends: its own object goes.
    void _End();

    // A finger hint at a screen fraction.
    void _ShowFinger(Engine::Vector2 point, const char* clip, float speed = 1);
    void _HideFinger();
    // The finger on what the step asks to tap: a GUI object's middle, or a point of the main
    // camera's world; at the screen fraction `fallback` while that is not on screen.
    void _ShowFingerOn(const char* key, Engine::Vector2 fallback, const char* clip);
    void _ShowFingerOnWorld(Engine::Vector2 world, Engine::Vector2 fallback, const char* clip);
    // Whether the stage's own touch control sees the touches now (its scene component is on).
    static bool _StageSharesTouches();
    // The stage stands still under its pause menu (or the help pages opened from it).
    static bool _StagePausedByPlayer();
    void _ShowFingerAtScreen(Engine::Vector3 screen, Engine::Vector2 fallback, const char* clip);
    // Whether a press at this screen position lands on a GUI object (without pressing it).
    static bool _IsOnGUI(Engine::Vector2 screenPos);

    bool _CanOperator = false;
    // Set while the event has taken the stage's controls from the player (they stay off).
    bool _HoldsStage = false;
    bool _TouchOfThePause = false;  // a touch that came down under the pause menu, till it lifts
    bool _IsMouseDown = false;
    Engine::Vector2 _MouseCurrentPos{};
    int _EventIndex = 0;
    Engine::Ref<TapFinger> _Finger;
    Engine::Ref<ScreenBorder> _Border;
    float _WalkSteps = 0;

private:
    void _SetBand(int shownLength);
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
    // The current press: handled alongside the stage's touch control, and whether it began on
    // a GUI object.
    bool _PressShared = false;
    bool _PressOnGUI = false;
};
