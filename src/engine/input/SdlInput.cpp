#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/input/MouseTouchEmulator.h"

namespace Engine {
namespace {

struct State {
    MouseTouchEmulator mouse;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> our small id
};

State& S() {
    static State s;
    return s;
}

// Real fingers take the lowest ids the mouse and other fingers leave free.
int FingerFor(SDL_FingerID id, bool create) {
    auto& s = S();
    if (auto it = s.fingers.find(id); it != s.fingers.end()) return it->second;
    if (!create) return -1;
    for (int f = 0;; ++f) {
        bool taken = s.mouse.FingerDown(f) || Input::_FingerInUse(f);
        for (auto& [sdl, ours] : s.fingers) taken = taken || ours == f;
        if (!taken) {
            s.fingers[id] = f;
            return f;
        }
    }
}

Vector2 FingerPosition(const SDL_TouchFingerEvent& e) {
    return {e.x * static_cast<float>(Input::ScreenWidth()), (1.0f - e.y) * static_cast<float>(Input::ScreenHeight())};
}

bool IsFinger1Key(SDL_Keycode k) {
    return k == SDLK_LSHIFT || k == SDLK_RSHIFT || k == SDLK_LCTRL || k == SDLK_RCTRL;
}

}  // namespace

void SdlInput::Init() {
    // We make touches from the mouse ourselves and want no mouse made from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    S() = State{};
}

void SdlInput::Shutdown() { S() = State{}; }

void SdlInput::Pump() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    auto& s = S();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Input::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Input::SetScreenSize(e.window.data1, e.window.data2);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    s.mouse.CancelAll();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                MouseTouchEmulator::Button b;
                if (e.button.button == SDL_BUTTON_LEFT) b = MouseTouchEmulator::Button::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseTouchEmulator::Button::Right;
                else break;
                if (e.type == SDL_MOUSEBUTTONDOWN) s.mouse.ButtonDown(b, e.button.x, e.button.y);
                else s.mouse.ButtonUp(b, e.button.x, e.button.y);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) s.mouse.Motion(e.motion.x, e.motion.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!e.key.repeat && IsFinger1Key(e.key.keysym.sym)) {
                    bool held = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL)) != 0;
                    s.mouse.Key(e.type == SDL_KEYDOWN || held);
                }
                break;
            case SDL_FINGERDOWN:
                Input::_Feed(FingerFor(e.tfinger.fingerId, true), TouchPhase::Began, FingerPosition(e.tfinger));
                break;
            case SDL_FINGERMOTION: {
                int f = FingerFor(e.tfinger.fingerId, false);
                if (f >= 0) Input::_Feed(f, TouchPhase::Moved, FingerPosition(e.tfinger));
                break;
            }
            case SDL_FINGERUP: {
                int f = FingerFor(e.tfinger.fingerId, false);
                if (f >= 0) Input::_Feed(f, TouchPhase::Ended, FingerPosition(e.tfinger));
                s.fingers.erase(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace Engine
