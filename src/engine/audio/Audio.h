#pragma once
#include <string>
#include <vector>

namespace Engine {

struct RuntimeOptions;
class AudioBackend;

// What the null back end heard (tests).
struct AudioEvent {
    enum class Kind { Play, Stop, Loop, End };
    Kind kind;
    std::string clip;  // logical path
    float pitch;
    float gain;
    bool loop;
    int frame;  // Time::FrameCount() when it happened
};

// The sound module: picks the back end and advances it once a frame.
class Audio {
public:
    // OpenAL when options.audio is set and a device opens; otherwise the null back end.
    static void Init(const RuntimeOptions& options);
    static void Shutdown();
    static bool IsNull();

    // Null back end started with RuntimeOptions::recordAudio only: what played since Init or
    // the last ClearEvents.
    static const std::vector<AudioEvent>& Events();
    static void ClearEvents();

    // Engine: the current back end (a null one when the module was never started).
    static AudioBackend& _Backend();
    // Changes whenever the back end is replaced, so sources know their voices are gone.
    static int _Generation();
    static float _ListenerVolume();
    static void _SetListenerVolume(float v);
};

}  // namespace Engine
