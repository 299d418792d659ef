#pragma once
#include <cstdint>
#include <string>

namespace Engine {

enum class Backend { Null, Software, Window };

struct RuntimeOptions {
    Backend video = Backend::Null;
    bool audio = false;        // real audio device (falls back to null)
    bool recordAudio = false;  // the null back end keeps a record of what played (tests)
    bool realHttp = false;     // libcurl (otherwise the fake transport)
    std::string contentRoot = "content";
    std::string dataDir;       // empty: the platform's own folder
    float fixedStep = 0;       // 0: measured frame time
    uint32_t seed = 0;         // 0: from the clock
    int width = 1136;
    int height = 640;
};

// Picks the back ends and wires every engine module into the frame.
class Runtime {
public:
    static void Init(const RuntimeOptions& options);
    static void Shutdown();
    static const RuntimeOptions& Options();
    static bool Initialized();
};

}  // namespace Engine
