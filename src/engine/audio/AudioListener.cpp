/*
 * Forwards the listener volume to Audio, which holds the one value that all listeners share.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace Engine {

float AudioListener::Volume() { return Audio::_ListenerVolume(); }

void AudioListener::SetVolume(float volume) {
    // clamp would let NaN through, since its comparisons are all false.
    if (std::isnan(volume)) return;
    Audio::_SetListenerVolume(std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace Engine
