/*
 * Feeds Input with touches that come from direct calls or from a recorded replay. Play only stores
 * the replay; _Step, run by Input::Sample just before it drains its queue, feeds the events that
 * are due. Both ways go through Feed, which remembers each finger's position so that Cancel needs
 * none.
 */
#include "engine/input/TouchInjector.h"

#include <map>

namespace Engine {
namespace {

struct State {
    TouchReplay replay;
    // Index of the first event not fed yet.
    size_t next = 0;
    bool playing = false;
    std::map<int, Vector2> last;  // finger -> last position fed (for Cancel)
};

State& S() {
    static State s;
    return s;
}

void Feed(int finger, TouchPhase what, Vector2 position) {
    S().last[finger] = position;
    Input::_Feed(finger, what, position);
}

}  // namespace

void TouchInjector::Begin(int finger, Vector2 position) { Feed(finger, TouchPhase::Began, position); }
void TouchInjector::Move(int finger, Vector2 position) { Feed(finger, TouchPhase::Moved, position); }
void TouchInjector::End(int finger, Vector2 position) { Feed(finger, TouchPhase::Ended, position); }
void TouchInjector::Cancel(int finger) { Feed(finger, TouchPhase::Canceled, S().last[finger]); }

void TouchInjector::Play(TouchReplay replay) {
    auto& s = S();
    s.replay = std::move(replay);
    s.next = 0;
    // An empty replay never counts as playing.
    s.playing = !s.replay.events.empty();
}

void TouchInjector::Stop() {
    auto& s = S();
    s.replay = {};
    s.next = 0;
    s.playing = false;
    s.last.clear();
}

bool TouchInjector::Playing() { return S().playing; }

void TouchInjector::_Step(int frame) {
    auto& s = S();
    if (!s.playing) return;
    float sx = 1, sy = 1;
    if (s.replay.screenWidth > 0 && s.replay.screenHeight > 0) {
        // A replay recorded 800 wide and played on 1600 doubles x, so 100 becomes 200.
        sx = static_cast<float>(Input::ScreenWidth()) / static_cast<float>(s.replay.screenWidth);
        sy = static_cast<float>(Input::ScreenHeight()) / static_cast<float>(s.replay.screenHeight);
    }
    auto& events = s.replay.events;
    // Stops at the first event of a later frame, so events must be sorted by frame, as Parse makes
    // sure.
    while (s.next < events.size() && events[s.next].frame <= frame) {
        const auto& e = events[s.next++];
        Feed(e.finger, e.phase, {e.position.x * sx, e.position.y * sy});
    }
    // Playing turns false in the step that feeds the last event, before any frame code has seen
    // it.
    if (s.next >= events.size()) s.playing = false;
}

}  // namespace Engine
