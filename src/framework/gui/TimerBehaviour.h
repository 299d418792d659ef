#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace X2D::XGUI {
class XGUIObj;
class GUISpriteText;
}  // namespace X2D::XGUI

// The countdown a script starts with "add_timer": red under a second, yellow at zero for one
// more second, then it resumes or calls the script that started it and goes.
class TimerBehaviour : public Engine::Component {
public:
    static constexpr const char* END_TYPE_RESUME = "resume";
    static constexpr const char* END_TYPE_CALL = "call";
    static constexpr const char* TEXT_KEY = "timer_txt";

    // What the countdown needs of the script host whose "add_timer" made it.
    class ScriptHost {
    public:
        virtual ~ScriptHost() = default;
        // Starts a script function with no arguments (dropped while one is running).
        virtual void ExecScriptFunction(const std::string& name) = 0;
        // Answers the pending host call with no value.
        virtual void ResumeScript() = 0;
    };

    void Init(float time, std::string end_type, std::string call_func_name = "",
              std::weak_ptr<ScriptHost> host = {});

    void Update() override;
    void OnDestroy() override;

    // "{0:D2}:{1:D2}:{2:D2}" of minutes, seconds and milliseconds, cut to the 8 slots.
    static std::string FormatTime(float seconds);

    float _Timer = 0;
    float _DeleteTimer = 0;
    std::string _EndType;
    std::string _CallFuncName;
    bool _IsScarce = false;
    bool _IsEnd = false;

private:
    void _Finish();
    X2D::XGUI::GUISpriteText* _GetText() const;

    std::weak_ptr<X2D::XGUI::XGUIObj> _Text;
    std::weak_ptr<ScriptHost> _Host;
    bool _IsDone = false;
};
