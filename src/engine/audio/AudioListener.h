#pragma once
#include "engine/core/Component.h"

namespace Engine {

// The scene's one ear. Its volume scales every source.
class AudioListener : public Component {
public:
    static float Volume();
    // Clamped to [0, 1]; NaN is ignored.
    static void SetVolume(float volume);
};

}  // namespace Engine
