/*
 * Drains the SDL event queue and passes on what matters: real fingers go straight to Input under
 * small ids, mouse and key events go through the emulator, and size and quit events set Input's
 * state. Input::Sample calls Pump before it reads its own queue, so all events polled here can
 * count in the same frame. Mouse and window coordinates are scaled to pixels first, while finger
 * coordinates are fractions of the screen.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/input/MouseTouchEmulator.h"

namespace Engine {
namespace {

struct State {
    MouseTouchEmulator mouse;
    // An entry lives from finger down to finger up.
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
    // Motion or release of a finger whose press was not seen gets -1, and Pump then feeds nothing
    // for it.
    if (!create) return -1;
    for (int f = 0;; ++f) {
        // While the left button is down it holds 0, so a first real finger gets 1 and a second
        // gets 2. Input is asked as well, because injected touches use ids neither the mouse nor
        // this map knows of.
        bool taken = s.mouse.FingerDown(f) || Input::_FingerInUse(f);
        for (auto& [sdl, ours] : s.fingers) taken = taken || ours == f;
        if (!taken) {
            s.fingers[id] = f;
            return f;
        }
    }
}

Vector2 FingerPosition(const SDL_TouchFingerEvent& e) {
    // SDL gives finger positions as 0..1 from the top left. On a screen 600 high, y = 0.25 becomes
    // 450 from the bottom.
    return {e.x * static_cast<float>(Input::ScreenWidth()), (1.0f - e.y) * static_cast<float>(Input::ScreenHeight())};
}

// Mouse and window events speak window units; the screen is in pixels (not the same on
// high-density displays).
struct Scale {
    float x = 1, y = 1;
};

Scale PixelScale(Uint32 windowId) {
    // Stays at 1:1 whenever the window, its renderer or a usable size cannot be had.
    Scale s;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return s;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer || SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) return s;
    if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
        // A window 800 units wide with 1600 pixels of output gives 2, so a click at 100 lands on
        // pixel 200.
        s.x = static_cast<float>(pw) / static_cast<float>(ww);
        s.y = static_cast<float>(ph) / static_cast<float>(wh);
    }
    return s;
}

// The cast cuts off the fraction: 5 at a scale of 1.5 gives 7.
int ToPixels(int v, float scale) { return static_cast<int>(static_cast<float>(v) * scale); }

bool IsFinger1Key(SDL_Keycode k) {
    return k == SDLK_LSHIFT || k == SDLK_RSHIFT || k == SDLK_LCTRL || k == SDLK_RCTRL;
}

}  // namespace

void SdlInput::Init() {
    // We make touches from the mouse ourselves and want no mouse made from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Forgets held buttons and finger ids from an earlier run.
    S() = State{};
}

void SdlInput::Shutdown() { S() = State{}; }

void SdlInput::Pump() {
    // Without SDL's event subsystem there is no queue to poll.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    auto& s = S();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Input::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Scale sc = PixelScale(e.window.windowID);
                    Input::SetScreenSize(ToPixels(e.window.data1, sc.x), ToPixels(e.window.data2, sc.y));
                }
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    s.mouse.CancelAll();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Skips mouse events that SDL makes from touches, since the finger itself is
                // already fed below.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                MouseTouchEmulator::Button b;
                if (e.button.button == SDL_BUTTON_LEFT) b = MouseTouchEmulator::Button::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseTouchEmulator::Button::Right;
                else break;
                Scale sc = PixelScale(e.button.windowID);
                int x = ToPixels(e.button.x, sc.x), y = ToPixels(e.button.y, sc.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) s.mouse.ButtonDown(b, x, y);
                else s.mouse.ButtonUp(b, x, y);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    Scale sc = PixelScale(e.motion.windowID);
                    s.mouse.Motion(ToPixels(e.motion.x, sc.x), ToPixels(e.motion.y, sc.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!e.key.repeat && IsFinger1Key(e.key.keysym.sym)) {
                    // On a key release this asks whether another Shift or Ctrl is still held:
                    // letting go of Shift with Ctrl down keeps finger 1.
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
                // The id is not free at once: Input reports it in use while the end is queued and
                // while the ended touch is still listed.
                s.fingers.erase(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace Engine
