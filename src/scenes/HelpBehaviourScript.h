#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/timeractions/TimerAction.h"

namespace Core {
class GUIInputController;
}
namespace X2D::XGUI {
class GUISprite;
}

// Paged help over the running screen: backdrop, one picture and one line per page, sliding page
// turns, a counter and a back button. The caller stops its own frame work and passes a callback
// that restarts it; meanwhile this runs the scene's timer.
class HelpBehaviourScript : public Engine::Component {
public:
    using HidedHandler = std::function<void()>;

    // The scene object "help" with the screen on it, showing the pages "data/sys/help/" + name.
    static HelpBehaviourScript* Create(const std::string& name, HidedHandler hide_callback);

    HelpBehaviourScript();
    ~HelpBehaviourScript() override;
    void Update() override;
    void OnDestroy() override;
    void OnLoaded();
    // The key handler of its input (taps arrive here).
    void _Input_HitGUI(const std::string& key);

    int Index() const { return _Index; }
    int PageMax() const { return _PageMax; }
    const std::vector<std::string>& TextList() const { return _TextList; }
    const std::vector<std::string>& ImageList() const { return _ImageList; }

private:
    static constexpr float TURN_TIME = 0.2f;

    void _Init(const std::string& name, HidedHandler hide_callback);
    void _SetPage(int d);
    Engine::Routine _PageTurn(int d);
    void _SetButtonsEnabled(bool flag);
    void _Slide(Engine::Vector3 move);

    std::unique_ptr<Core::GUIInputController> _Input;
    std::vector<std::string> _TextList;
    std::vector<std::string> _ImageList;
    int _Index = 0;
    int _PageMax = 0;
    X2D::XGUI::GUISprite* _ImgSprite = nullptr;
    HidedHandler _HihdedCallBack;
    // The slides of the running turn, so that its jump is never overwritten by their last step.
    std::vector<std::shared_ptr<Core::TimerActions::TimerAction>> _Slides;
};
