/*
 * Turns raw finger events, which can arrive at any moment, into one stable list of touches per
 * frame. SDL and the injector queue events through _Feed. Sample, which Init registers as the
 * input phase, first lets both sources add what is due, then drains the queue into the touch list
 * that the getters read. Events that would hide a phase from the frame stay queued for the next
 * one. The state is a single static without a lock, so feeding, sampling and reading belong on one
 * thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"

namespace Engine {
namespace {

struct RawEvent {
    int finger;
    TouchPhase what;
    Vector2 position;
};

struct State {
    std::vector<Touch> touches;
    std::deque<RawEvent> pending;
    // Sample's scratch, kept so a frame allocates nothing once they have grown.
    std::vector<Vector2> previous;
    std::vector<int> settled;  // fingers that began or ended this frame
    std::deque<RawEvent> later;
    bool quit = false;
    bool sdl = false;
};

State& S() {
    static State s;
    return s;
}

// The pointer goes into the touch vector, so it is good only until a touch is added or erased.
Touch* FindTouch(int finger) {
    for (auto& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("Input.GetTouch: no touch " + std::to_string(index));
    return S().touches[static_cast<size_t>(index)];
}

// A reference to the live list: the next Sample rewrites it in place, so copy what must outlast
// the frame.
const std::vector<Touch>& Input::Touches() { return S().touches; }

bool Input::QuitRequested() { return S().quit; }
void Input::RequestQuit() { S().quit = true; }

int Input::ScreenWidth() { return Screen::Width(); }
int Input::ScreenHeight() { return Screen::Height(); }

void Input::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) Screen::_SetSize(width, height);
}

void Input::Init(const RuntimeOptions& options) {
    auto& s = S();
    s.touches.clear();
    s.pending.clear();
    s.quit = false;
    // Also drops a replay started before Init, so Play has to come after it.
    TouchInjector::Stop();
    s.sdl = options.video == Backend::Window;
    if (s.sdl) SdlInput::Init();
    World::AddPhase(FramePhase::Input, [] { Sample(); });
}

void Input::Shutdown() {
    auto& s = S();
    if (s.sdl) SdlInput::Shutdown();
    s.sdl = false;
    s.touches.clear();
    s.pending.clear();
    TouchInjector::Stop();
}

void Input::_Feed(int fingerId, TouchPhase what, Vector2 position) {
    if (fingerId < 0 || what == TouchPhase::Stationary) return;
    S().pending.push_back({fingerId, what, position});
}

// The queue counts too: a finger fed since the last Sample has no touch yet, and its id must not
// be given out twice.
bool Input::_FingerInUse(int fingerId) {
    if (FindTouch(fingerId)) return true;
    for (auto& e : S().pending)
        if (e.finger == fingerId) return true;
    return false;
}

void Input::Sample() {
    auto& s = S();
    if (s.sdl) SdlInput::Pump();
    // Input runs before time advances: this is the frame about to start.
    TouchInjector::_Step(Time::FrameCount() + 1);

    // Ended touches were kept for one whole frame so it could see them. They go before `previous`
    // is filled, because from here on previous[i] belongs to touches[i].
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    auto& previous = s.previous;
    previous.clear();
    for (auto& t : s.touches) {
        previous.push_back(t.position);
        t.phase = TouchPhase::Stationary;
    }

    auto& settled = s.settled;
    auto& later = s.later;
    settled.clear();
    later.clear();
    for (auto& e : s.pending) {
        // With Began, Moved and Ended queued for one finger, Began settles it now and the other
        // two wait in order. The next frame applies both and shows Ended with the full delta.
        if (std::find(settled.begin(), settled.end(), e.finger) != settled.end()) {
            later.push_back(e);
            continue;
        }
        Touch* t = FindTouch(e.finger);
        switch (e.what) {
            case TouchPhase::Began:
                if (t) {  // the end of the earlier touch was lost: carry on with it
                    t->position = e.position;
                } else {
                    s.touches.push_back({e.finger, e.position, {}, TouchPhase::Began});
                    previous.push_back(e.position);
                    settled.push_back(e.finger);
                }
                break;
            case TouchPhase::Moved:
                // A move or end for a finger without a touch is dropped.
                if (t) t->position = e.position;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (t) {
                    t->position = e.position;
                    t->phase = e.what;
                    settled.push_back(e.finger);
                }
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    // What waited becomes the queue for the next frame, ahead of anything fed after this.
    s.pending.swap(later);

    for (size_t i = 0; i < s.touches.size(); ++i) {
        auto& t = s.touches[i];
        if (t.phase == TouchPhase::Began) {
            t.deltaPosition = {};
            continue;
        }
        t.deltaPosition = t.position - previous[i];
        // A finger that went from 10 to 14 and back to 10 within the frame has a zero delta and
        // stays Stationary. Ended and Canceled keep their phase but still get a delta.
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2{}) t.phase = TouchPhase::Moved;
    }
}

}  // namespace Engine
