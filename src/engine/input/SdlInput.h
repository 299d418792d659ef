#pragma once

namespace Engine {

// Input from SDL events. The window back end owns SDL's video; this only drains the queue
// (when SDL is up): fingers, the emulated mouse, window size and quit.
class SdlInput {
public:
    static void Init();
    static void Shutdown();
    static void Pump();
};

}  // namespace Engine
