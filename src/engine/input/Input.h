#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct RuntimeOptions;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as seen by the frame that sampled it.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the lower left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Touches of the current frame. Back ends (SDL events, the injector) feed raw finger
// events; Sample() turns them into per-frame phases at the start of every frame.
class Input {
public:
    static int TouchCount();
    // Throws std::out_of_range outside [0, TouchCount()).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // The window was closed (or the program was asked to stop).
    static bool QuitRequested();
    static void RequestQuit();

    // The screen's size in pixels (Engine::Screen): positions are flipped and replays scaled
    // with it. Back ends report window size changes through SetScreenSize.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    static void Init(const RuntimeOptions& options);
    static void Shutdown();
    // FramePhase::Input: applies the events that arrived since the last frame.
    static void Sample();

    // Raw finger event from a back end, applied at the next Sample(). `what` is Began, Moved,
    // Ended or Canceled (Stationary is ignored). At most one Began or end per finger takes
    // effect in a frame; later events of that finger wait for the next frame, so a touch is
    // always seen in its Began frame. Moves within a frame merge.
    static void _Feed(int fingerId, TouchPhase what, Vector2 position);
    // Fingers whose events are queued or which are down (back ends pick free ids with it).
    static bool _FingerInUse(int fingerId);
};

}  // namespace Engine
