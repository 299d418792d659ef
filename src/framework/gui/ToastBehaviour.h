#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/TimerAction.h"
#include "framework/timeractions/anim/Transition.h"

namespace X2D::XGUI {
class GUISprite;
class XGUIObj;
class GUISpriteText;
}  // namespace X2D::XGUI

// A short message on a half-transparent band that slides up from the bottom edge and stays
// until Hide, which takes the oldest toast shown.
class ToastBehaviour : public Engine::Component {
public:
    // The band's object; `time` is the length of the slide in and of the slide out.
    static Engine::SceneObject* Create(std::string_view text, float time);
    static Engine::SceneObject* Create(std::string_view text, Engine::Color color, float time, float scale);
    // The toast itself for T = ToastBehaviour, else the band's object as T.
    template <class T>
    static T* Create(std::string_view text, float time) {
        return _As<T>(Create(text, time));
    }
    template <class T>
    static T* Create(std::string_view text, Engine::Color color, float time, float scale) {
        return _As<T>(Create(text, color, time, scale));
    }
    // Slides the oldest shown toast out and destroys it afterwards.
    static void Hide();
    static bool IsShow() { return _IsShow; }
    static int QueueCount() { return static_cast<int>(_Queue.size()); }
    static void _Reset();  // test fixtures

    X2D::XGUI::GUISpriteText* GetText() const;
    Engine::SceneObject* GetSpriteGameObject() const;

    void Update() override;
    void OnDestroy() override;

private:
    template <class T>
    static T* _As(Engine::SceneObject* band) {
        if constexpr (std::is_same_v<T, ToastBehaviour>) {
            return _Last;
        } else {
            return dynamic_cast<T*>(band);
        }
    }
    void _Show(std::string_view text, Engine::Color color, float time, float scale);

    static std::deque<ToastBehaviour*> _Queue;
    static bool _IsShow;
    static ToastBehaviour* _Last;  // the toast the latest Create made

    std::string _TextKey;
    std::string _SpriteKey;
    // Held weakly: the registry owns them and may be gone first.
    std::weak_ptr<X2D::XGUI::XGUIObj> _Text;
    std::weak_ptr<X2D::XGUI::XGUIObj> _Sprite;
    Engine::Vector3 _GoalPos;
    Engine::Vector3 _StartPos;
    std::unique_ptr<Core::TimerActions::TimerAction> _TimerAction;
    Core::TimerActions::Anim::Transition::TransitionFunc _Transition;
    bool _IsHide = false;
};
