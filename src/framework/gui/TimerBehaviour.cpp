/*
 * Runs a countdown shown as a GUI text and, when it is over, can notify the script that started
 * it. Init registers the text and Update redraws it, turning it red below one second and yellow
 * once time has run out. After more than a second at zero, _Finish calls a function or resumes the
 * script if the end type asks for it, then destroys the object, and OnDestroy removes the text.
 */
#include "framework/gui/TimerBehaviour.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"

using X2D::XGUI::GUIController;

void TimerBehaviour::Init(float time, std::string end_type, std::string call_func_name,
                          std::weak_ptr<ScriptHost> host) {
    _Timer = time;
    _EndType = std::move(end_type);
    _CallFuncName = std::move(call_func_name);
    _Host = std::move(host);
    auto* gui = Core::GameVar::GUICon.get();
    if (!gui) return;
    gui->AddText(TEXT_KEY, 8, 0, {0, 0.075f}, 10, 1.5f, Engine::Color::White(), false, "font3");
    _Text = gui->Find(TEXT_KEY);
}

std::string TimerBehaviour::FormatTime(float seconds) {
    double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
    // The negated test also turns NaN into 0.
    if (!(ms >= 0)) ms = 0;
    if (ms > 9.2e18) ms = 9.2e18;
    const long long total = static_cast<long long>(ms);
    const long long minutes = total / 60000 % 60, secs = total / 1000 % 60, millis = total % 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", minutes, secs, millis);
    // 83.456 s gives 01:23:456, and the cut to eight characters leaves 01:23:45, hundredths
    // without rounding. Minutes wrap at 60, so an hour reads 00:00:00.
    return std::string(buf).substr(0, 8);
}

X2D::XGUI::GUISpriteText* TimerBehaviour::_GetText() const {
    return dynamic_cast<X2D::XGUI::GUISpriteText*>(_Text.lock().get());
}

void TimerBehaviour::Update() {
    if (_IsDone) return;
    const float dt = Engine::Time::DeltaTime();
    _Timer -= dt;
    auto* text = _GetText();
    auto recolour = [text](Engine::Color c) {
        if (text)
            if (auto* st = text->GetSpriteText()) st->GetMaterial().SetColor(c);
    };
    if (_Timer < 1 && !_IsScarce) {
        _IsScarce = true;
        recolour({1, 0, 0, 1});
    }
    if (_Timer < 0) {
        // The next frame's subtraction takes the timer below zero again, so this branch keeps
        // running and _DeleteTimer grows.
        _Timer = 0;
        if (!_IsEnd) {
            _IsEnd = true;
            recolour({1, 235.0f / 255.0f, 4.0f / 255.0f, 1});
        }
        _DeleteTimer += dt;
        if (_DeleteTimer > 1) _Finish();
    }
    if (text) text->SetText(FormatTime(_Timer));
}

void TimerBehaviour::_Finish() {
    // Set first so that a later Update cannot notify the script twice.
    _IsDone = true;
    const bool call = _EndType == END_TYPE_CALL, resume = _EndType == END_TYPE_RESUME;
    if (call || resume) {
        // The host that started the countdown, not whatever script is current now.
        if (auto host = _Host.lock()) {
            // "call" without a function name calls nothing.
            if (call) {
                if (!_CallFuncName.empty()) host->ExecScriptFunction(_CallFuncName);
            } else {
                host->ResumeScript();
            }
        } else {
            Engine::Log::Warning("TimerBehaviour: the script that started the countdown is gone");
        }
    }
    Engine::SceneObject::Destroy(&Object());
}

void TimerBehaviour::OnDestroy() {
    // Another countdown may have taken over the key, so the text is removed only if it is still
    // this one's.
    if (auto* gui = Core::GameVar::GUICon.get())
        if (auto text = _Text.lock(); text && gui->Find(TEXT_KEY) == text) gui->Remove(TEXT_KEY);
    _Text.reset();
}
