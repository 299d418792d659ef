#pragma once
#include "engine/input/TouchReplay.h"

namespace Engine {

// Touches from code (tests) or a replay; they reach Input at the next frame's sampling.
class TouchInjector {
public:
    static void Begin(int finger, Vector2 position);
    static void Move(int finger, Vector2 position);
    static void End(int finger, Vector2 position);
    static void Cancel(int finger);

    // Feeds each event in the frame it names (events of frames already past go at the next one).
    // Positions are scaled from the replay's screen to the current one.
    static void Play(TouchReplay replay);
    static void Stop();
    static bool Playing();

    static void _Step(int frame);  // called by Input::Sample
};

}  // namespace Engine
